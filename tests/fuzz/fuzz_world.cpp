// libFuzzer harness: a world file on any bytes. A world the game lists is
// whole (its levels counted, its name kept as the files keep strings), is
// written back byte for byte when it is exact, and survives the text form;
// a file the game leaves out is named in the report.
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/namedlist.h"
#include "data/world.h"
#include "fuzz_support.h"
#include "support/data_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  data_test::ResetLists();
  FuzzWriteInput("Worlds/Fuzz.wld", data, size);
  World* world = LoadWorld("Worlds/Fuzz.wld");
  if (!world) {
    if (WorldList.count != 0 || !FuzzRefusedWithMessage()) __builtin_trap();
    return 0;
  }
  if (WorldList.count != 1 || WorldList.entries[0].data != world) __builtin_trap();
  if (!world->name || std::strlen(world->name) > 259 || WorldList.entries[0].value != world->number)
    __builtin_trap();
  int counted = world->levelCount;
  CountLevels(world);
  if (counted != world->levelCount || counted < 0 || counted > 64) __builtin_trap();

  // The bytes the game would write: the input itself when it held nothing
  // past the gem frame count and a name the files keep whole.
  std::string bytes;
  if (!WorldFileBytes(world, &bytes)) __builtin_trap();
  World strict{};
  std::string why;
  if (ReadWorldFile("Worlds/Fuzz.wld", &strict, &why) && std::strlen(strict.name) <= 259 &&
      bytes != std::string((const char*)data, size))
    __builtin_trap();
  std::free(strict.name);

  // Saved and loaded again, the world is the same.
  if (!SaveWorld(world)) __builtin_trap();
  World again{};
  if (!ReadWorldFile("Worlds/Fuzz.wld", &again, &why) || !FuzzSameWorld(*world, again)) __builtin_trap();
  std::free(again.name);

  // The text form gives back the same world.
  std::string text;
  if (!WorldToText(world, &text)) __builtin_trap();
  World fromText{};
  if (!WorldFromText(text, &fromText, &why) || !FuzzSameWorld(*world, fromText)) __builtin_trap();
  std::free(fromText.name);
  return 0;
}
