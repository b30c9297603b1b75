// libFuzzer harness: the ILBM reader on any bytes.
#include <cstdlib>

#include "data/ilbm.h"
#include "data/image.h"
#include "fuzz_support.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWriteInput("input.iff", data, size);
  if (!TestILBM("input.iff")) return 0;
  Image image{};
  if (LoadILBM("input.iff", &image)) {
    if (!ImageSizeAllowed(image.width, image.height, image.depth) || !image.pixels) __builtin_trap();
    size_t bytes = (size_t)image.width * image.height * image.bytesPerPixel;
    // The first and the last byte are there (the address sanitizer checks).
    unsigned sum = image.pixels[0] + image.pixels[bytes - 1];
    if (image.palette) sum += image.palette[767];
    // Kept, so that the reads are made.
    asm volatile("" : : "r"(sum));
    // Bits above the plane count stay clear.
    if (image.depth < 8)
      for (size_t i = 0; i < bytes; i++)
        if (image.pixels[i] >> image.depth) __builtin_trap();
    if (errorText[0] || image.frameCount) __builtin_trap();
  } else if (!FuzzRefusedWithMessage()) {
    __builtin_trap();
  }
  std::free(image.pixels);
  std::free(image.palette);
  return 0;
}
