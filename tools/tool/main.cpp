// vantrel-tool: command-line tools for people who make pictures and worlds
// for the game. Each group of commands lives in a file of its own.
#include <cstdio>
#include <cstring>

int ImageCommand(int argc, char** argv);  // image_cmd.cpp
int WorldCommand(int argc, char** argv);  // world_cmd.cpp

static void Usage() {
  std::fprintf(stderr,
               "usage: vantrel-tool image info FILE\n"
               "       vantrel-tool image to-png FILE OUT.png [--outline]\n"
               "       vantrel-tool image from-png IN.png OUT.gfx [--frames TABLE] [--key R,G,B]\n"
               "       vantrel-tool world to-text FILE.wld [OUT.txt]\n"
               "       vantrel-tool world from-text FILE.txt OUT.wld\n"
               "       vantrel-tool world sheet FILE.wld OUT.png [--game DIR] [--full]\n");
}

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  if (std::strcmp(argv[1], "image") == 0) return ImageCommand(argc - 2, argv + 2);
  if (std::strcmp(argv[1], "world") == 0) return WorldCommand(argc - 2, argv + 2);
  Usage();
  return 2;
}
