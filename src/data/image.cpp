// The image store (minimal bodies, being filled in).
#include "data/image.h"

Image* imageTable[ImageTableSize];
int reloadPending = 0;

Image* FindImage(const char*) { return nullptr; }
Image* NewImage(int, int, int) { return nullptr; }
Image* LoadImageQor(const char*, int) { return nullptr; }
int LoadImageFile(const char*, Image*) { return 0; }
void FreeImage(Image*) {}
void CreateImageSurface(Image*) {}
void UploadImage(Image*) {}
void UploadAllImages() {}
void ReleaseAllSurfaces() {}
void CopyImageRect(Image*, int, int, Image*, int, int, int, int) {}
void AddSpriteFrame(Image*, int, int, int, int) {}
SpriteFrame* GetSpriteFrame(Image*, int) { return nullptr; }
void BeginImageReload() {}
void EndImageReload(int) {}
void ConvertPixels(void*, int, int, const void*, int, int, int, int, const uint8_t*, int) {}
uint32_t ColourToPixel(int, int32_t, int, const uint8_t*) { return 0; }
void DrawHBar(int, int, int, Image*, int) {}
void DrawVBar(int, int, int, Image*, int, int) {}
void FreeAllImages() {}

int ImageSizeAllowed(int width, int height, int depth) {
  if (width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide) return 0;
  if (depth < 1 || depth > 32) return 0;
  long bytes = (long)width * height * ((depth + 7) / 8);
  return bytes <= MaxImageBytes ? -1 : 0;
}
