// The largest pictures the image store and its readers take. Kept apart
// from the store so that the picture readers stand on their own (our tools
// and the fuzzing harnesses link them without the display).
#include "data/image.h"

int ImageSizeAllowed(int width, int height, int depth) {
  if (width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide) return 0;
  if (depth < 1 || depth > 32) return 0;
  long bytes = (long)width * height * ((depth + 7) / 8);
  return bytes <= MaxImageBytes ? -1 : 0;
}
