// The image store: 256 slots of pictures with their sprite frames, swapped
// per scene by the reload protocol, uploaded to display surfaces.
#pragma once

#include <cstdint>

struct Surface;

struct SpriteFrame {
  int32_t left, top, width, height;
  int32_t drawOffsetX, drawOffsetY;
  int32_t logicalWidth, logicalHeight;
  int32_t reserved;
};

struct Image {
  char* name;           // the path loaded from, or "Untitled"
  int32_t width;
  int32_t height;
  int32_t depth;        // bits per pixel of pixels
  int32_t bytesPerPixel;
  int releaseMark;      // set by BeginImageReload until asked for again
  int dither;           // convert with error diffusion
  Surface* surface;     // the display copy, or null
  uint8_t* pixels;      // rows top first; 24-bit pixels as R, G, B
  uint8_t* palette;     // 768 bytes, or null
  int32_t colourKey;    // a pixel of the image's own format
  int32_t frameCount;
  int32_t frameRoom;
  SpriteFrame* frames;
};

constexpr int ImageTableSize = 256;
extern Image* imageTable[ImageTableSize];
extern int reloadPending;

Image* FindImage(const char* path);
Image* NewImage(int width, int height, int depth);
Image* LoadImageQor(const char* path, int dither);
int LoadImageFile(const char* path, Image* image);
// For a loaded picture the game draws sprite frames from: a fatal error
// names it when it has none (a GFX file without its frame table), rather
// than the screen staying empty.
void RequireFrames(Image* image);
void FreeImage(Image* image);
void CreateImageSurface(Image* image);
void UploadImage(Image* image);
void UploadAllImages();
void ReleaseAllSurfaces();
void CopyImageRect(Image* dst, int dx, int dy, Image* src, int sx, int sy, int width, int height);
void AddSpriteFrame(Image* image, int x, int y, int width, int height);
// A frame that does not exist reads as an empty one (0 x 0), which draws
// nothing.
SpriteFrame* GetSpriteFrame(Image* image, int index);
void BeginImageReload();
void EndImageReload(int createSurfaces);
void ConvertPixels(void* dst, int dstDepth, int dstPitch, const void* src, int srcDepth,
                   int srcPitch, int width, int height, const uint8_t* palette, int dither);
uint32_t ColourToPixel(int dstDepth, int32_t colour, int srcDepth, const uint8_t* palette);
void DrawHBar(int x, int y, int length, Image* image, int firstFrame);
void DrawVBar(int x, int y, int length, Image* image, int firstFrame, int frameStep);
// Frees every image (tests, shutdown).
void FreeAllImages();

// The largest pictures the store takes: sides up to 4096 pixels, depths 1
// to 32 bits, and at most 8 MiB of pixels. The game's largest sheets are
// about 1000 x 640 pixels of 24 bits (under 2 MiB); the limits leave room
// for larger art without letting a small damaged file decode into tens of
// megabytes.
constexpr int MaxImageSide = 4096;
constexpr long MaxImageBytes = 8L << 20;
// True (-1) when width x height pixels of depth bits are within those limits.
int ImageSizeAllowed(int width, int height, int depth);
