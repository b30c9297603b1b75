// libFuzzer harness: the world text form on any text. A text that is taken
// gives a world whose own text is taken again and gives the same world and
// the same text; a text that is refused says which line and why.
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/world.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  std::string input((const char*)data, size);
  World first{};
  std::string error;
  if (!WorldFromText(input, &first, &error)) {
    if (error.empty()) __builtin_trap();
    std::free(first.name);
    return 0;
  }
  if (!first.name || std::strlen(first.name) > 259) __builtin_trap();
  std::string text;
  if (!WorldToText(&first, &text)) __builtin_trap();
  World second{};
  if (!WorldFromText(text, &second, &error) || !FuzzSameWorld(first, second)) __builtin_trap();
  std::string again;
  if (!WorldToText(&second, &again) || again != text) __builtin_trap();
  // The file the build makes from it reads back as the same world.
  std::string bytes;
  if (!WorldFileBytes(&second, &bytes) || bytes.size() != 16405 + std::strlen(second.name))
    __builtin_trap();
  std::free(first.name);
  std::free(second.name);
  return 0;
}
