/*
 * Drives the program's shell inside the test process, one main-loop pass per call. Start moves to
 * the scratch folder, resets the null platform, calls StartUp and counts the run as live when that
 * answers 0. Pass steps only a live run, and once the loop ends it keeps the exit code for
 * ExitCode; the start-up wait and Stop are loops over Pass.
 */
#include "support/shell_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/namedlist.h"
#include "data/savegame.h"
#include "platform/i_system.h"
#include "shell/shell.h"

namespace shell_test {

namespace {
bool running = false;
int exitCode = -100;
}  // namespace

namespace {
std::string originalFolder;
std::string scratchFolder;
void RemoveScratch() {
  // Leaves the folder before deleting it, and deletes nothing if that fails.
  if (chdir(originalFolder.c_str()) == 0)
    std::system(("rm -rf '" + scratchFolder + "'").c_str());
}
}  // namespace

void UseScratchFolder() {
  if (!scratchFolder.empty()) return;
  char here[4096];
  if (!getcwd(here, sizeof here)) return;
  originalFolder = here;
  scratchFolder = originalFolder + "/scratch_" + std::to_string(getpid());
  mkdir(scratchFolder.c_str(), 0755);
  if (chdir(scratchFolder.c_str()) != 0) return;
  // Registered only once the process is inside the folder.
  std::atexit(RemoveScratch);
}

int Start(void (*load)(), int hz) {
  UseScratchFolder();
  I_SelectBackend(PlatformNull);
  I_NullReset();
  I_NullSetRefreshRate(hz);
  gamesFilePath = "shell_test_Games.bin";
  ShellOptions options;
  options.backend = PlatformNull;
  options.windowed = false;
  // The loader lambda captures nothing, so it reads load through this static, which each Start
  // sets anew.
  static void (*current)() = nullptr;
  current = load;
  options.loadData = [] {
    if (current) current();
  };
  exitCode = -100;
  int rc = StartUp(options);
  running = rc == 0;
  return rc;
}

int StartWholeGame() {
  // A fresh list's selection is entry 0.
  for (NamedList* list : {&GameList, &WorldList, &LevelList, &LanguageList}) {
    Clear(list);
    list->selected = 0;
  }
  I_SelectBackend(PlatformNull);
  I_NullReset();
  I_NullSetRefreshRate(60);
  gamesFilePath = "Games.bin";
  ShellOptions options;
  options.backend = PlatformNull;
  options.windowed = true;
  return StartUp(options);
}

void FinishStartupFrames() {
  while (running && startupFrames >= 0) Pass();
}

bool Pass() {
  if (!running) return false;
  int code = 0;
  if (!RunLoopOnce(&code)) {
    running = false;
    exitCode = code;
  }
  return running;
}

int ExitCode() { return exitCode; }

void Stop() {
  if (!running) return;
  I_NullPushMessage(MsgDestroy, 0);
  // The destroy message takes effect through further passes; the cap of 1000 keeps a loop that
  // never ends from hanging the test.
  for (int i = 0; i < 1000 && Pass(); ++i) {
  }
  running = false;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace shell_test
