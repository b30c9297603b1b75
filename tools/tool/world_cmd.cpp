// vantrel-tool world to-text / from-text: turns a world file into its
// readable text form and back, byte for byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/world.h"
#include "levels.h"

namespace {

// Binary mode keeps line ends as they are in the text, with no newline translation on Windows.
bool WriteText(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered bytes may only reach the disk at close, so a failed fclose counts as a failed write.
  // It stands left of the && so the file is closed even after a short write.
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}

// Zeroed memory leaves name and path null, so FreeWorld works on a world that was never filled.
// Cells start at -1 because 0 would otherwise be their default.
World* NewBlankWorld() {
  World* world = (World*)std::calloc(1, sizeof(World));
  if (world)
    for (int i = 0; i < WorldLevels * LevelCells; i++) world->cells[i] = -1;
  return world;
}

// Name and path are released with free, so whatever sets them must use the malloc family, not new.
void FreeWorld(World* world) {
  if (!world) return;
  std::free(world->name);
  std::free(world->path);
  std::free(world);
}

int ToText(const char* in, const char* out) {
  World* world = NewBlankWorld();
  if (!world) return 1;
  std::string error;
  if (!ReadWorldFile(in, world, &error)) {
    std::fprintf(stderr, "vantrel-tool: %s: %s\n", in, error.c_str());
    FreeWorld(world);
    return 1;
  }
  std::string text;
  WorldToText(world, &text);
  FreeWorld(world);
  // A null out, from a command line without OUT.txt, sends the text to stdout.
  if (!out) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (!WriteText(out, text)) {
    std::fprintf(stderr, "vantrel-tool: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

int FromText(const char* in, const char* out) {
  std::string text;
  if (!ReadFileBytes(in, &text)) {
    std::fprintf(stderr, "vantrel-tool: cannot read %s\n", in);
    return 1;
  }
  World* world = NewBlankWorld();
  if (!world) return 1;
  std::string error;
  if (!WorldFromText(text, world, &error)) {
    std::fprintf(stderr, "vantrel-tool: %s: %s\n", in, error.c_str());
    FreeWorld(world);
    return 1;
  }
  // The result is kept so the world is freed once, on both paths.
  bool ok = WriteWorldFile(world, out);
  FreeWorld(world);
  if (!ok) {
    std::fprintf(stderr, "vantrel-tool: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

}  // namespace

int WorldSheet(int argc, char** argv);  // sheet_cmd.cpp

// argv[0] is the subcommand, so "to-text a.wld" arrives with argc 2. Bad usage returns 2, while a
// failed conversion returns 1.
int WorldCommand(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "sheet") == 0) return WorldSheet(argc - 1, argv + 1);
  if (argc >= 2 && argc <= 3 && std::strcmp(argv[0], "to-text") == 0)
    return ToText(argv[1], argc == 3 ? argv[2] : nullptr);
  if (argc == 3 && std::strcmp(argv[0], "from-text") == 0) return FromText(argv[1], argv[2]);
  std::fprintf(stderr,
               "usage: vantrel-tool world to-text FILE.wld [OUT.txt]\n"
               "       vantrel-tool world from-text FILE.txt OUT.wld\n"
               "       vantrel-tool world sheet FILE.wld OUT.png [--game DIR] [--full]\n");
  return 2;
}
