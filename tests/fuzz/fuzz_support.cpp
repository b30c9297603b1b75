#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/language.h"
#include "data/namedlist.h"
#include "data/world.h"
#include "platform/i_system.h"
#include "shell/shell.h"

namespace {

std::string scratch;

void RemoveScratch() {
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

void FuzzSetUp() {
  if (!scratch.empty()) return;
  I_SelectBackend(PlatformNull);
  I_NullSetQuiet(true);
  if (TextTable.count == 0) InitTextTable();
  // A folder in memory where there is one: every input is a file.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/vantrel-fuzz-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!mkdtemp(name.data())) std::abort();
  scratch = name.data();
  for (const char* folder : {"Worlds", "Languages", "Graphics"})
    std::filesystem::create_directories(scratch + "/" + folder);
  // The game's names lead there (the working folder stays, so that
  // libFuzzer's own relative paths keep working).
  I_SetFolders(scratch.c_str(), scratch.c_str());
  std::atexit(RemoveScratch);
}

void FuzzWriteInput(const char* path, const uint8_t* data, size_t size) {
  FuzzSetUp();
  errorText[0] = 0;
  // Refusals are told in Log.txt; a fuzzer meets millions of them.
  unlink(FuzzPath("Log.txt").c_str());
  I_NullReset();
  std::FILE* f = std::fopen(FuzzPath(path).c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

bool FuzzRefusedWithMessage() {
  // Every message ends inside errorText.
  if (std::memchr(errorText, 0, sizeof errorText) == nullptr) __builtin_trap();
  if (errorText[0]) return true;
  return access(FuzzPath("Log.txt").c_str(), F_OK) == 0;
}

std::string FuzzPath(const char* name) { return scratch + "/" + name; }

bool FuzzSameWorld(const World& a, const World& b) {
  return std::strcmp(a.name ? a.name : "", b.name ? b.name : "") == 0 && a.number == b.number &&
         a.gemFrameCount == b.gemFrameCount && a.levelCount == b.levelCount &&
         std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}
