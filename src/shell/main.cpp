// Entry point: starts the game full screen, or in a window with --windowed
// or VANTREL_WINDOWED=1.
#include <cstdlib>
#include <cstring>

#include "platform/i_system.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  ShellOptions options;
  options.backend = PlatformSDL;
  options.windowed = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--windowed") == 0) options.windowed = true;
  const char* env = std::getenv("VANTREL_WINDOWED");
  if (env && std::strcmp(env, "1") == 0) options.windowed = true;
  return GameMain(options);
}
