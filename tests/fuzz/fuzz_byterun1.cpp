// libFuzzer harness: ByteRun1 with the output length taken from the first
// two bytes; the rest is the packed stream, in a buffer of exactly its size.
#include <cstring>
#include <vector>

#include "data/ilbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int length = data[0] | (data[1] << 8);
  std::vector<uint8_t> source(data + 2, data + size);
  std::vector<uint8_t> out(length, 0xEE), again(length, 0x11);
  int used = UnpackByteRun1(out.data(), source.data(), length, (int)source.size());
  if (used < 0 || used > (int)source.size()) __builtin_trap();
  // Every output byte is written, whatever was there before (a stream that
  // ends early leaves zeros).
  if (UnpackByteRun1(again.data(), source.data(), length, (int)source.size()) != used) __builtin_trap();
  if (out != again) __builtin_trap();
  if (length > 0 && used == 0 && !source.empty()) __builtin_trap();
  return 0;
}
