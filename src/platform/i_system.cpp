// The system interface: back-end selection, and everything both back ends
// share (files and the directory search work on the real file system).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/i_local.h"

namespace {

// The back end chosen by I_SelectBackend.
int backend = PlatformSDL;

// The listing of the one directory search that runs at a time.
std::vector<PlatformFileEntry> listing;
size_t listingNext = 0;

// Latin-1 letters in lower case (ASCII and the accented ones).
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return (unsigned char)(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (unsigned char)(c + 32);
  return c;
}

}  // namespace

void I_SelectBackend(int which) { backend = which == PlatformNull ? PlatformNull : PlatformSDL; }
int I_Backend() { return backend; }

// ---- Text conversions ------------------------------------------------------

std::string I_Latin1ToUtf8(const char* text) {
  std::string out;
  if (!text) return out;
  for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
    if (*p < 0x80) {
      out += (char)*p;
    } else {
      out += (char)(0xC0 | (*p >> 6));
      out += (char)(0x80 | (*p & 0x3F));
    }
  }
  return out;
}

bool I_Utf8ToLatin1(const char* text, std::string* out) {
  out->clear();
  const unsigned char* p = (const unsigned char*)text;
  while (*p) {
    uint32_t c;
    int extra;
    if (*p < 0x80) {
      c = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      c = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      c = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      c = *p & 0x07;
      extra = 3;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
      c = (c << 6) | (*p & 0x3F);
    }
    if (c > 0xFF) return false;
    *out += (char)c;
  }
  return true;
}

// ---- Messages, window, time ------------------------------------------------

bool I_CreateWindow(const char* title, bool windowed) {
  return backend == PlatformNull ? Null_CreateWindow(title, windowed)
                                 : Sdl_CreateWindow(title, windowed);
}

void I_DestroyWindow() {
  if (backend == PlatformNull)
    Null_DestroyWindow();
  else
    Sdl_DestroyWindow();
}

bool I_PeekMessage(PlatformMessage* msg) {
  return backend == PlatformNull ? Null_PeekMessage(msg) : Sdl_PeekMessage(msg);
}

void I_WaitMessage(PlatformMessage* msg) {
  if (backend == PlatformNull)
    Null_WaitMessage(msg);
  else
    Sdl_WaitMessage(msg);
}

void I_PostQuitMessage(int code) {
  if (backend == PlatformNull)
    Null_PostQuitMessage(code);
  else
    Sdl_PostQuitMessage(code);
}

bool I_GetCursorPos(int* x, int* y) {
  return backend == PlatformNull ? Null_GetCursorPos(x, y) : Sdl_GetCursorPos(x, y);
}

int I_KeyToChar(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  return backend == PlatformNull ? Null_KeyToChar(virtualKey) : Sdl_KeyToChar(virtualKey);
}

uint32_t I_GetTicks() { return backend == PlatformNull ? Null_GetTicks() : Sdl_GetTicks(); }

void I_MessageBox(const char* text, const char* title) {
  if (backend == PlatformNull)
    Null_MessageBox(text, title);
  else
    Sdl_MessageBox(text, title);
}

void I_DebugOutput(const char* text) {
  if (!text) return;
  std::fputs(I_Latin1ToUtf8(text).c_str(), stderr);
  std::fflush(stderr);
}

// ---- Directory search ------------------------------------------------------

// Wildcard match of a Latin-1 name: * any run, ? any one character, letters
// compared without regard to case.
static bool MatchPattern(const unsigned char* pattern, const unsigned char* name) {
  const unsigned char* starP = nullptr;
  const unsigned char* starN = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starP = ++pattern;
      starN = name;
    } else if (*pattern == '?' || (*pattern && FoldCase(*pattern) == FoldCase(*name))) {
      ++pattern;
      ++name;
    } else if (starP) {
      pattern = starP;
      name = ++starN;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

bool I_MatchName(const char* pattern, const char* name) {
  return MatchPattern((const unsigned char*)pattern, (const unsigned char*)name);
}

// Adds the matching names of one folder on disk to the listing; a name
// already listed (from the data folder) is replaced by this folder's.
static void ListFolder(const std::string& folder, const std::string& mask) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (struct dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    std::string latin;
    // A name that does not fit into Latin-1 cannot be opened by the game.
    if (!I_Utf8ToLatin1(d->d_name, &latin)) continue;
    if (latin.size() >= sizeof(PlatformFileEntry::name)) continue;
    if (!I_MatchName(mask.c_str(), latin.c_str())) continue;
    PlatformFileEntry e{};
    std::string full = folder + "/" + d->d_name;
    struct stat st;
    e.isDirectory = (stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? -1 : 0;
    std::memcpy(e.name, latin.c_str(), latin.size() + 1);
    auto same = std::find_if(listing.begin(), listing.end(), [&](const PlatformFileEntry& old) {
      return std::strcmp(old.name, e.name) == 0;
    });
    if (same != listing.end())
      *same = e;
    else
      listing.push_back(e);
  }
  closedir(dir);
}

bool I_ListFirstFile(const char* pattern, PlatformFileEntry* entry) {
  listing.clear();
  listingNext = 0;
  if (!pattern || !entry) return false;
  std::string path = pattern;
  std::string folder, mask;
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    folder = ".";
    mask = path;
  } else {
    folder = path.substr(0, slash);
    if (folder.empty()) folder = "/";
    mask = path.substr(slash + 1);
  }
  // The game's folders are listed from the data folder and then from the
  // player's, whose files take the place of the shipped ones.
  std::string players;
  ListFolder(I_RealFolders(folder.c_str(), &players), mask);
  if (!players.empty()) ListFolder(players, mask);
  if (listing.empty()) return false;
  // The file system gives no order; list by name so that every run agrees.
  std::sort(listing.begin(), listing.end(), [](const PlatformFileEntry& a, const PlatformFileEntry& b) {
    const unsigned char* p = (const unsigned char*)a.name;
    const unsigned char* q = (const unsigned char*)b.name;
    while (*p && FoldCase(*p) == FoldCase(*q)) ++p, ++q;
    if (FoldCase(*p) != FoldCase(*q)) return FoldCase(*p) < FoldCase(*q);
    return std::strcmp(a.name, b.name) < 0;
  });
  return I_ListNextFile(entry);
}

bool I_ListNextFile(PlatformFileEntry* entry) {
  if (!entry || listingNext >= listing.size()) return false;
  *entry = listing[listingNext++];
  return true;
}

// ---- Files -----------------------------------------------------------------

std::FILE* I_OpenFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  bool writing = std::strpbrk(mode, "wa+") != nullptr;
  return std::fopen(I_RealPath(path, writing).c_str(), mode);
}

bool I_CommitFile(std::FILE* file, const char* tempPath, const char* path) {
  if (!file) return false;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  if (ok && fsync(fileno(file)) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  std::string temp = I_RealPath(tempPath, true);
  if (ok && std::rename(temp.c_str(), I_RealPath(path, true).c_str()) != 0) ok = false;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

bool I_RemoveFile(const char* path) {
  if (!path) return false;
  return std::remove(I_RealPath(path, true).c_str()) == 0;
}
