// The system interface: back-end selection, and everything both back ends
// share (files and the directory search work on the real file system).
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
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
  if (!text || (backend == PlatformNull && Null_Quiet())) return;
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

namespace {

// A file being written by I_OpenReplacement.
struct Replacement {
  std::FILE* file;
  std::string temp;    // the temporary file (on disk, UTF-8)
  std::string target;  // the file it replaces (a symbolic link followed)
  std::string name;    // the path as the game named it (Latin-1), for messages
  bool failed;         // a write failed: the commit is refused
};
std::vector<Replacement> replacements;
// Numbers the temporary files of this run.
unsigned replacementSerial = 0;

// The last failure, as I_FileError tells it.
std::string fileError;

// Injected faults: per step, the runs to let pass and the error to fail
// with (0: none), and how often the step ran.
int faultSkip[FileStepCount];
int faultError[FileStepCount];
int stepRuns[FileStepCount];

// Counts a run of the step; true (with errno set) when it is to fail.
bool StepFails(int step) {
  stepRuns[step]++;
  if (faultError[step] == 0) return false;
  if (faultSkip[step] > 0) {
    faultSkip[step]--;
    return false;
  }
  errno = faultError[step];
  faultError[step] = 0;
  return true;
}

void SetFileError(const char* doing, const std::string& name, int error) {
  fileError = std::string(doing) + " " + name + ": " + std::strerror(error);
}

Replacement* FindReplacement(std::FILE* file) {
  for (Replacement& r : replacements)
    if (r.file == file) return &r;
  return nullptr;
}

void ForgetReplacement(std::FILE* file) {
  for (size_t i = 0; i < replacements.size(); i++)
    if (replacements[i].file == file) {
      replacements.erase(replacements.begin() + (long)i);
      return;
    }
}

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path finally names: a symbolic link is followed (also one
// that points to a file not yet made), so that saving replaces the file
// the link points to and the link stays.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < 40; depth++) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer((size_t)st.st_size + 256);
    ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size() - 1);
    if (n <= 0) return current;
    std::string link(buffer.data(), (size_t)n);
    if (link[0] == '/')
      current = link;
    else
      current = FolderOf(current) + "/" + link;
  }
  return current;
}

// The part of a temporary file's name after the file's own name: the
// process and a serial number, so that no two saves share one.
constexpr const char* TempMark = ".tmp-";

// Syncs a folder, so that a rename inside it reaches the disk. File
// systems that cannot sync a folder (EINVAL) are taken as done.
bool SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES;  // a folder we may write but not read
  bool failed = StepFails(FileStepSyncFolder) || fsync(fd) != 0;
  int error = errno;
  close(fd);
  if (failed && error != EINVAL && error != ENOTSUP) {
    errno = error;
    return false;
  }
  return true;
}

}  // namespace

std::FILE* I_OpenFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  bool writing = std::strpbrk(mode, "wa+") != nullptr;
  std::string native = I_RealPath(path, writing);
  if (writing) return std::fopen(native.c_str(), mode);
  // Opened without waiting, so that a pipe cannot block; only a plain file
  // is read.
  int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

long long I_FileSize(std::FILE* file) {
  if (!file) return -1;
  int fd = fileno(file);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return (long long)st.st_size;
  // A stream without a file (a buffer in memory, for tests) is measured.
  long at = std::ftell(file);
  if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return end;
}

bool I_RemoveFile(const char* path) {
  if (!path) return false;
  return std::remove(I_RealPath(path, true).c_str()) == 0;
}

bool I_WriteFile(std::FILE* file, const void* bytes, size_t count) {
  if (!file) return false;
  Replacement* r = FindReplacement(file);
  bool ok;
  if (r && StepFails(FileStepWrite)) {
    ok = false;
  } else {
    ok = count == 0 || std::fwrite(bytes, 1, count, file) == count;
  }
  if (!ok && r) {
    if (!r->failed) SetFileError("writing", r->name, errno ? errno : EIO);
    r->failed = true;
  }
  return ok;
}

std::FILE* I_OpenReplacement(const char* path) {
  if (!path || !path[0]) return nullptr;
  std::string target = FollowLinks(I_RealPath(path, true));
  std::FILE* file = nullptr;
  std::string temp;
  for (int attempt = 0; attempt < 100 && !file; attempt++) {
    temp = target + TempMark + std::to_string((long)getpid()) + "-" +
           std::to_string(++replacementSerial);
    if (StepFails(FileStepOpen)) break;
    // Made new (never an old file opened again), readable as the user's
    // files are; the old file's permissions are given at the commit.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    file = fdopen(fd, "wb");
    if (!file) {
      int error = errno;
      close(fd);
      unlink(temp.c_str());
      errno = error;
      break;
    }
  }
  if (!file) {
    SetFileError("creating a new file for", path, errno ? errno : EIO);
    return nullptr;
  }
  replacements.push_back(Replacement{file, temp, target, path, false});
  return file;
}

bool I_IsReplacement(std::FILE* file) { return file && FindReplacement(file); }

bool I_CommitReplacement(std::FILE* file) {
  Replacement* found = FindReplacement(file);
  if (!found) {
    if (file) std::fclose(file);
    fileError = "saving: not a file being saved";
    return false;
  }
  Replacement r = *found;
  ForgetReplacement(file);
  const char* doing = nullptr;
  int error = 0;
  auto fail = [&](const char* what) {
    if (!doing) {
      doing = what;
      error = errno ? errno : EIO;
    }
  };
  if (r.failed) {
    doing = "";  // the write's own message stands
  }
  errno = 0;
  if (!doing && (StepFails(FileStepFlush) || std::fflush(file) != 0 || std::ferror(file)))
    fail("writing");
  if (!doing && (StepFails(FileStepSync) || fsync(fileno(file)) != 0)) fail("syncing");
  if (!doing) {
    // The new file gets the old one's permissions.
    struct stat st;
    if (stat(r.target.c_str(), &st) == 0) fchmod(fileno(file), st.st_mode & 07777);
  }
  if (std::fclose(file) != 0) fail("writing");
  if (!doing && (StepFails(FileStepRename) || std::rename(r.temp.c_str(), r.target.c_str()) != 0))
    fail("replacing");
  if (doing) {
    unlink(r.temp.c_str());
    if (doing[0]) SetFileError(doing, r.name, error);
    return false;
  }
  if (!SyncFolder(FolderOf(r.target))) {
    SetFileError("syncing the folder of", r.name, errno ? errno : EIO);
    return false;
  }
  return true;
}

void I_AbandonReplacement(std::FILE* file) {
  Replacement* found = FindReplacement(file);
  if (!found) {
    if (file) std::fclose(file);
    return;
  }
  std::string temp = found->temp;
  ForgetReplacement(file);
  std::fclose(file);
  unlink(temp.c_str());
}

void I_RemoveStaleReplacements(const char* path) {
  if (!path || !path[0]) return;
  // Saves go to the player's folder: that is where they leave anything.
  std::string native = I_Latin1ToUtf8(path);
  if (native[0] != '/' && I_HomeFolder()[0]) native = std::string(I_HomeFolder()) + "/" + native;
  std::string target = FollowLinks(native);
  std::string folder = FolderOf(target);
  size_t slash = target.find_last_of('/');
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  std::string prefix = base + TempMark;
  while (struct dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    // Older saves used one fixed name: "<file>.tmp".
    if (name == base + ".tmp") {
      stale.push_back(name);
      continue;
    }
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<file>.tmp-<process>-<serial>": kept while that process lives.
    const char* p = name.c_str() + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '-' || pid <= 0) continue;
    if (kill((pid_t)pid, 0) == 0 || errno == EPERM) continue;
    stale.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : stale) unlink((folder + "/" + name).c_str());
}

const char* I_FileError() { return fileError.c_str(); }

void I_InjectFileFault(int step, int skip, int error) {
  if (step < 0 || step >= FileStepCount) return;
  faultSkip[step] = skip < 0 ? 0 : skip;
  faultError[step] = error > 0 ? error : 0;
}

void I_ClearFileFaults() {
  for (int i = 0; i < FileStepCount; i++) faultSkip[i] = faultError[i] = stepRuns[i] = 0;
}

int I_FileStepCount(int step) {
  if (step < 0 || step >= FileStepCount) return 0;
  return stepRuns[step];
}
