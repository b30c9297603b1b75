// Where the game's files live: the data folder that came with the game and
// the player's own folder, and the mapping of the game's relative names
// ("Graphics/Fonts.gfx", "Worlds/Garden.wld", "Games.bin") onto them.
#include <sys/stat.h>
#include <unistd.h>
#include <pwd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/i_local.h"

// Where an installed game keeps its data: relative to the folder of the
// binary, and the folder the build was configured to install into.
#ifndef VANTREL_DATA_RELATIVE
#define VANTREL_DATA_RELATIVE "../share/vantrel"
#endif
#ifndef VANTREL_DATA_INSTALLED
#define VANTREL_DATA_INSTALLED "/usr/local/share/vantrel"
#endif

namespace {

// The data folder (read only) and the player's folder; both empty until
// chosen, when names are taken relative to the current folder.
std::string dataFolder;
std::string homeFolder;

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder as the system names it without links and dots, or as given
// when it cannot be resolved.
std::string Resolved(const std::string& path) {
  char real[PATH_MAX];
  if (!path.empty() && realpath(path.c_str(), real)) return real;
  return path;
}

// Makes a folder and every missing folder above it (private to the user,
// as folders of saved data should be). False, with errno set, on failure.
bool MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return true;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  if (mkdir(path.c_str(), 0700) == 0) return true;
  if (errno == EEXIST && !IsFolder(path)) errno = ENOTDIR;
  return errno == EEXIST;
}

// The folder that holds the running binary, or "" when it is not known.
std::string ProgramFolder(const char* program) {
  std::string file;
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) {
    buffer[n] = 0;
    file = buffer;
  } else if (program && std::strchr(program, '/')) {
    file = Resolved(program);
  } else if (program && *program) {
    // Started by name: the first folder on the search path that has it.
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
      size_t end = folders.find(':', start);
      if (end == std::string::npos) end = folders.size();
      std::string candidate = folders.substr(start, end - start) + "/" + program;
      if (end > start && access(candidate.c_str(), X_OK) == 0) {
        file = Resolved(candidate);
        break;
      }
      start = end + 1;
    }
  }
  size_t slash = file.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : file.substr(0, slash);
}

// A folder that holds the game's data has its pictures.
bool HoldsGameData(const std::string& folder) { return IsFolder(folder + "/Graphics"); }

std::string FindDataFolder(const char* program, const char* option) {
  if (option && *option) return option;
  const char* variable = std::getenv("VANTREL_DATA");
  if (variable && *variable) return variable;
  std::string binary = ProgramFolder(program);
  if (!binary.empty()) {
    // Run from the build: the data is assembled beside the binary.
    if (HoldsGameData(binary)) return binary;
    std::string relative = binary + "/" + VANTREL_DATA_RELATIVE;
    if (HoldsGameData(relative)) return relative;
  }
  if (HoldsGameData(VANTREL_DATA_INSTALLED)) return VANTREL_DATA_INSTALLED;
  return ".";
}

std::string FindHomeFolder(const std::string& data, const char* option) {
  if (option && *option) return option;
  const char* variable = std::getenv("VANTREL_HOME");
  if (variable && *variable) return variable;
  // A game folder that has always kept its own saves goes on doing so.
  if (access(data.c_str(), W_OK) == 0 && IsFile(data + "/Games.bin")) return data;
  // The player's data folder of the desktop's base directories; a relative
  // setting is not valid there and is passed over.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/vantrel";
  const char* home = std::getenv("HOME");
  std::string base = home && *home ? home : "";
  if (base.empty()) {
    struct passwd* user = getpwuid(getuid());
    if (user && user->pw_dir) base = user->pw_dir;
  }
  if (base.empty()) return data;
  return base + "/.local/share/vantrel";
}

}  // namespace

bool I_FindFolders(const char* program, const char* data, const char* home, std::string* error) {
  std::string foundData = Resolved(FindDataFolder(program, data));
  std::string foundHome = FindHomeFolder(foundData, home);
  bool made = MakeFolders(foundHome);
  if (!made && error) *error = foundHome + ": " + std::strerror(errno);
  I_SetFolders(foundData.c_str(), Resolved(foundHome).c_str());
  return made;
}

void I_SetFolders(const char* data, const char* home) {
  dataFolder = data ? data : "";
  homeFolder = home ? home : "";
  if (homeFolder.empty()) homeFolder = dataFolder;
  if (dataFolder.empty()) dataFolder = homeFolder;
}

const char* I_DataFolder() { return dataFolder.c_str(); }
const char* I_HomeFolder() { return homeFolder.c_str(); }

std::string I_RealPath(const char* name, bool forWriting) {
  std::string path = I_Latin1ToUtf8(name);
  if (path.empty() || path[0] == '/' || homeFolder.empty()) return path;
  std::string own = homeFolder + "/" + path;
  if (forWriting) {
    // The player's folder gets the sub-folders its files need (Worlds/).
    size_t slash = own.find_last_of('/');
    if (slash > homeFolder.size()) MakeFolders(own.substr(0, slash));
    return own;
  }
  if (homeFolder == dataFolder || access(own.c_str(), F_OK) == 0) return own;
  return dataFolder + "/" + path;
}

std::string I_RealFolders(const char* folder, std::string* second) {
  second->clear();
  std::string path = I_Latin1ToUtf8(folder);
  if (path.empty() || path[0] == '/' || homeFolder.empty()) return path;
  if (homeFolder != dataFolder) *second = homeFolder + "/" + path;
  return dataFolder + "/" + path;
}
