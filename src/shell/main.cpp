// Entry point: reads the command line, finds the game's folders and starts
// the game full screen, or in a window with --windowed or VANTREL_WINDOWED=1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/i_system.h"
#include "shell/shell.h"

#ifndef VANTREL_VERSION
// Turns the command line and environment into shell options and two folder paths, then hands over
// to GameMain, whose result becomes the exit code. Arguments are read from left to right and a
// later folder option replaces an earlier one. Help and version end the program at once with 0, a
// bad argument with 2. Folders are resolved before the game starts, and a failure there is
// reported without stopping it.
#define VANTREL_VERSION "0"
#endif

namespace {

void PrintUsage(std::FILE* out) {
  std::fputs(
      "Usage: vantrel [OPTION]...\n"
      "A puzzle game: steer a marble over blocks that vanish behind it.\n"
      "\n"
      "  --windowed    play in a window instead of full screen\n"
      "  --data DIR    read the game's data (Graphics, Sounds, Worlds, Languages)\n"
      "                from DIR\n"
      "  --home DIR    keep the saved games, the log and the editor's worlds in DIR\n"
      "  --help        show this help and exit\n"
      "  --version     show the version and exit\n"
      "\n"
      "Saved games go to $XDG_DATA_HOME/vantrel, by default ~/.local/share/vantrel.\n"
      "VANTREL_DATA and VANTREL_HOME name the two folders like the options do;\n"
      "VANTREL_WINDOWED=1 plays in a window.\n",
      out);
}

// The value of an option given as "--name VALUE" or "--name=VALUE": null
// when the argument is another option.
const char* OptionValue(const char* name, int argc, char** argv, int* i) {
  size_t length = std::strlen(name);
  const char* arg = argv[*i];
  // Only the beginning is compared here. "--database" passes for "--data", but its next character
  // is neither '=' nor the end, so it is refused below.
  if (std::strncmp(arg, name, length) != 0) return nullptr;
  if (arg[length] == '=') return arg + length + 1;
  if (arg[length] != 0) return nullptr;
  // An empty string, unlike null, tells the caller that the option matched but its value is
  // absent.
  if (*i + 1 >= argc) return "";
  // Moves the caller's index too, so its loop does not read the value as an option.
  return argv[++*i];
}

}  // namespace

int main(int argc, char** argv) {
  ShellOptions options;
  options.backend = PlatformSDL;
  options.windowed = false;
  const char* data = nullptr;
  const char* home = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = nullptr;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::printf("Vantrel %s\n", VANTREL_VERSION);
      return 0;
    }
    if (std::strcmp(arg, "--windowed") == 0) {
      options.windowed = true;
    } else if ((value = OptionValue("--data", argc, argv, &i))) {
      data = value;
    } else if ((value = OptionValue("--home", argc, argv, &i))) {
      home = value;
    } else {
      std::fprintf(stderr, "vantrel: unknown option '%s'\n", arg);
      PrintUsage(stderr);
      return 2;
    }
    // Catches "--data" as the last argument as well as "--data=". The message can still use arg,
    // which points to the option even when the index has moved on.
    if (value && !*value) {
      std::fprintf(stderr, "vantrel: %s needs a folder\n", arg);
      PrintUsage(stderr);
      return 2;
    }
  }
  const char* env = std::getenv("VANTREL_WINDOWED");
  // The variable can only switch the window on; any value but "1" leaves the command line's
  // choice.
  if (env && std::strcmp(env, "1") == 0) options.windowed = true;
  std::string error;
  if (!I_FindFolders(argv[0], data, home, &error))
    std::fprintf(stderr, "Vantrel: the folder for saved games cannot be made (%s); progress will not be kept.\n",
                 error.c_str());
  return GameMain(options);
}
