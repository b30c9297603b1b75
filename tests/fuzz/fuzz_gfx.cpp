// libFuzzer harness: the GFX reader on any bytes. A picture it takes is
// whole and every field of its frames is inside the limits; one it refuses
// says why.
#include <cstdlib>
#include <initializer_list>

#include "data/gfx.h"
#include "data/image.h"
#include "fuzz_support.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWriteInput("input.gfx", data, size);
  if (!TestGFX("input.gfx")) return 0;
  Image image{};
  if (LoadGFX("input.gfx", &image)) {
    if (!ImageSizeAllowed(image.width, image.height, image.depth) || !image.pixels) __builtin_trap();
    size_t bytes = (size_t)image.width * image.height * image.bytesPerPixel;
    // The first and the last byte are there (the address sanitizer checks).
    unsigned sum = image.pixels[0] + image.pixels[bytes - 1];
    if (image.palette) sum += image.palette[767];
    // Kept, so that the reads are made.
    asm volatile("" : : "r"(sum));
    for (int i = 0; i < image.frameCount; i++) {
      const SpriteFrame& f = image.frames[i];
      if (f.left < 0 || f.top < 0 || f.width < 0 || f.height < 0 || f.left + f.width > image.width ||
          f.top + f.height > image.height)
        __builtin_trap();
      for (int32_t v : {f.drawOffsetX, f.drawOffsetY, f.logicalWidth, f.logicalHeight})
        if (v < -MaxImageSide || v > MaxImageSide) __builtin_trap();
    }
    if (errorText[0]) __builtin_trap();
  } else if (!FuzzRefusedWithMessage()) {
    __builtin_trap();  // a refused picture always says why
  }
  std::free(image.pixels);
  std::free(image.palette);
  std::free(image.frames);
  return 0;
}
