// libFuzzer harness: the GFX reader on any bytes.
#include <cstdlib>
#include <cstring>

#include "data/gfx.h"
#include "data/image.h"
#include "fuzz_support.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetFuzzInput(data, size);
  if (!TestGFX(FuzzInputPath)) return 0;
  Image image{};
  if (LoadGFX(FuzzInputPath, &image)) {
    // A loaded picture is whole: every pixel and frame can be read.
    if (!ImageSizeAllowed(image.width, image.height, image.depth) || !image.pixels) __builtin_trap();
    size_t bytes = (size_t)image.width * image.height * image.bytesPerPixel;
    // The first and the last byte are there (the address sanitizer checks).
    unsigned sum = image.pixels[0] + image.pixels[bytes - 1];
    if (image.palette) sum += image.palette[767];
    for (int i = 0; i < image.frameCount; i++) {
      const SpriteFrame& f = image.frames[i];
      if (f.left < 0 || f.top < 0 || f.width < 0 || f.height < 0 || f.left + f.width > image.width ||
          f.top + f.height > image.height)
        __builtin_trap();
    }
    if (fuzzFatalErrors) __builtin_trap();
    (void)sum;
  } else if (!fuzzFatalErrors || !errorText[0]) {
    __builtin_trap();  // a refused picture always says why
  }
  std::free(image.pixels);
  std::free(image.palette);
  std::free(image.frames);
  return 0;
}
