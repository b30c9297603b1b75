// The image store: 256 slots of pictures kept in their file's format, each
// with an optional display copy in an off-screen surface and an optional
// table of sprite frames. Scenes swap their pictures with the reload
// protocol: BeginImageReload, LoadImageQor for every picture wanted,
// EndImageReload.
#include "data/image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "data/files.h"
#include "data/gfx.h"
#include "data/ilbm.h"
#include "display/display.h"
#include "display/draw.h"
#include "platform/i_system.h"
#include "shell/shell.h"

// The slots, searched in order by FindImage.
Image* imageTable[ImageTableSize];
// Raised between BeginImageReload and EndImageReload: LoadImageQor then
// only lists the pictures and EndImageReload reads them.
int reloadPending = 0;

// A null text is copied as an empty one. The caller owns the copy and gets null when memory runs
// out.
static char* CopyText(const char* text) {
  if (!text) text = "";
  size_t n = std::strlen(text) + 1;
  char* copy = (char*)std::malloc(n);
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// Finds the lowest empty slot but does not reserve it; the caller has to fill it before anyone
// asks again.
static int FreeSlot() {
  for (int i = 0; i < ImageTableSize; i++)
    if (!imageTable[i]) return i;
  return -1;
}

// The comparison is exact, including upper and lower case, and the lowest matching slot wins.
Image* FindImage(const char* path) {
  if (!path) return nullptr;
  for (int i = 0; i < ImageTableSize; i++)
    if (imageTable[i] && imageTable[i]->name && std::strcmp(imageTable[i]->name, path) == 0)
      return imageTable[i];
  return nullptr;
}

// Gives a black picture without palette, frames or surface. The slot is filled last, so a failed
// allocation leaves nothing in the table. Pictures made here share one name, so FindImage tells
// them apart from loaded ones but not from each other.
Image* NewImage(int width, int height, int depth) {
  int slot = FreeSlot();
  if (slot < 0) {
    std::snprintf(errorText, sizeof errorText, "NewImage() - Out of Images");
    FatalError();
    return nullptr;
  }
  if (!ImageSizeAllowed(width, height, depth)) {
    std::snprintf(errorText, sizeof errorText, "NewImage() - Unsupported picture size %d x %d, %d bits",
                  width, height, depth);
    FatalError();
    return nullptr;
  }
  Image* image = (Image*)std::calloc(1, sizeof(Image));
  if (!image) return nullptr;
  image->name = CopyText("Untitled");
  image->width = width;
  image->height = height;
  image->depth = depth;
  image->bytesPerPixel = (depth + 7) / 8;
  image->pixels = (uint8_t*)std::calloc((size_t)width * height * image->bytesPerPixel, 1);
  if (!image->name || !image->pixels) {
    std::free(image->name);
    std::free(image->pixels);
    std::free(image);
    return nullptr;
  }
  imageTable[slot] = image;
  return image;
}

// The path is the key: a second request for the same path gets the same Image without reading the
// file again. There is no count of users, so one FreeImage ends it for all of them. A changed
// dither setting shows only at the next upload.
Image* LoadImageQor(const char* path, int dither) {
  if (!path) return nullptr;
  Image* image = FindImage(path);
  if (image) {
    // Clearing the mark keeps the picture, pixels and surface included, through the coming
    // EndImageReload.
    if (reloadPending) image->releaseMark = 0;
    image->dither = dither;
    return image;
  }
  int slot = FreeSlot();
  if (slot < 0) {
    std::snprintf(errorText, sizeof errorText, "LoadImageQor() - Out of Images");
    FatalError();
    return nullptr;
  }
  image = (Image*)std::calloc(1, sizeof(Image));
  if (!image) return nullptr;
  image->dither = dither;
  image->name = CopyText(path);
  if (!image->name) {
    std::free(image);
    return nullptr;
  }
  imageTable[slot] = image;
  // During a reload the caller gets an entry without pixels. The pointer stays good, and
  // EndImageReload recognises the entry by its null pixels and fills it.
  if (reloadPending) return image;
  return LoadImageFile(path, image) ? image : nullptr;
}

// Each test and each reader opens the file anew, which also switches the byte order: big-endian
// for ILBM, little-endian for GFX.
int LoadImageFile(const char* path, Image* image) {
  if (!path || !image) return 0;
  if (TestILBM(path)) return LoadILBM(path, image) ? -1 : 0;
  if (TestGFX(path)) return LoadGFX(path, image) ? -1 : 0;
  // A file that opens but is neither (an empty or a damaged one) is named
  // as the readers name theirs, rather than shown as nothing. (One that
  // does not open was named by the tests already.)
  if (FileExists(path)) {
    std::snprintf(errorText, sizeof errorText,
                  "LoadImageFile() - '%s' is neither an ILBM nor a GFX picture", path);
    FatalError();
  }
  return 0;
}

// A picture without pixels is passed over, so only one that did load is reported for lacking
// frames.
void RequireFrames(Image* image) {
  if (!image || !image->pixels || image->frameCount > 0) return;
  std::snprintf(errorText, sizeof errorText, "LoadImageFile() - '%s' holds no sprite frames",
                image->name ? image->name : "");
  FatalError();
}

// The slot is emptied first, so the table never keeps a dead pointer. Pointers held elsewhere,
// also those to the picture's frames, are invalid afterwards.
void FreeImage(Image* image) {
  if (!image) return;
  for (int i = 0; i < ImageTableSize; i++)
    if (imageTable[i] == image) imageTable[i] = nullptr;
  if (image->surface) FreeSurface(image->surface);
  std::free(image->name);
  std::free(image->pixels);
  std::free(image->palette);
  std::free(image->frames);
  std::free(image);
}

// Also ends a reload that was begun but not finished.
void FreeAllImages() {
  for (int i = 0; i < ImageTableSize; i++)
    if (imageTable[i]) FreeImage(imageTable[i]);
  reloadPending = 0;
}

// Does nothing when a surface exists already, so it may be called repeatedly; UploadImage is the
// way to refresh one.
void CreateImageSurface(Image* image) {
  if (!image || image->surface) return;
  // A picture that never loaded has nothing to show.
  if (!image->pixels || image->width <= 0 || image->height <= 0) return;
  // Without a display (not set up, or shut down by a fatal error) no
  // surface is made.
  if (!DisplayReady()) return;
  Surface* surface = NewSurface(image->width, image->height);
  if (!surface) {
    char text[300];
    std::snprintf(text, sizeof text, "CreateImageSurface() - No surface for '%s'\n",
                  image->name ? image->name : "");
    I_DebugOutput(text);
    return;
  }
  image->surface = surface;
  // The key colour goes through the same conversion and palette as the pixels, but without
  // dithering, so that it is expressed in the display's depth as the surface's pixels are.
  SetSurfaceKey(surface,
                (int)ColourToPixel(screenDepth, image->colourKey, image->depth, image->palette));
  UploadImage(image);
}

void UploadImage(Image* image) {
  if (!image || !image->surface || !image->pixels) return;
  uint16_t* dst = LockSurface(image->surface, 0, 0, image->width, image->height);
  if (!dst) return;
  // Pitches are counted in pixels, not bytes. The stored picture has no padding, so its pitch is
  // its width.
  ConvertPixels(dst, screenDepth, SurfacePitch(image->surface), image->pixels, image->depth,
                image->width, image->width, image->height, image->palette, image->dither);
  UnlockSurface(image->surface);
}

void UploadAllImages() {
  for (int i = 0; i < ImageTableSize; i++)
    if (imageTable[i] && imageTable[i]->surface) UploadImage(imageTable[i]);
}

// Only the display copies go; the pixels stay, so CreateImageSurface can build them again without
// the files.
void ReleaseAllSurfaces() {
  for (int i = 0; i < ImageTableSize; i++) {
    Image* image = imageTable[i];
    if (image && image->surface) {
      FreeSurface(image->surface);
      image->surface = nullptr;
    }
  }
}

// Changes the stored pixels only. A destination that has a surface shows the change after the next
// UploadImage.
void CopyImageRect(Image* dst, int dx, int dy, Image* src, int sx, int sy, int width, int height) {
  if (!dst || !src || !dst->pixels || !src->pixels) return;
  // Both rectangles are kept inside their pictures.
  if (dx < 0) width += dx, sx -= dx, dx = 0;
  // Cutting one rectangle moves the other by the same amount: sx -3, dx 10 and width 20 become sx
  // 0, dx 13 and width 17. The destination was handled first and can only grow here, so neither
  // start is negative afterwards.
  if (sx < 0) width += sx, dx -= sx, sx = 0;
  if (dy < 0) height += dy, sy -= dy, dy = 0;
  if (sy < 0) height += sy, dy -= sy, sy = 0;
  if (width > dst->width - dx) width = dst->width - dx;
  if (width > src->width - sx) width = src->width - sx;
  if (height > dst->height - dy) height = dst->height - dy;
  if (height > src->height - sy) height = src->height - sy;
  // A start beyond the right or lower edge has made the size negative by now, so this must come
  // before the pointers are formed.
  if (width <= 0 || height <= 0) return;
  uint8_t* to = dst->pixels + ((size_t)dy * dst->width + dx) * dst->bytesPerPixel;
  const uint8_t* from = src->pixels + ((size_t)sy * src->width + sx) * src->bytesPerPixel;
  ConvertPixels(to, dst->depth, dst->width, from, src->depth, src->width, width, height,
                src->palette, 0);
}

// Room grows by 32 frames at a time. A loaded table of 40 frames with no room is enlarged to 72,
// and after this call holds 41 with room for 31. Growing may move the table, which invalidates
// pointers from GetSpriteFrame. The rectangle is stored unchecked, unlike those LoadGFX reads.
void AddSpriteFrame(Image* image, int x, int y, int width, int height) {
  if (!image) return;
  if (!image->frames || image->frameRoom <= 0) {
    int room = image->frames ? image->frameCount + 32 : 32;
    SpriteFrame* grown =
        (SpriteFrame*)std::realloc(image->frames, (size_t)room * sizeof(SpriteFrame));
    // When the table cannot grow, the old one stays valid and the frame is not added.
    if (!grown) return;
    if (!image->frames) image->frameCount = 0;
    image->frames = grown;
    image->frameRoom = 32;
  }
  // The frame starts with no drawing offset and a logical size equal to its own.
  image->frames[image->frameCount] = SpriteFrame{x, y, width, height, 0, 0, width, height, 0};
  image->frameCount++;
  image->frameRoom--;
}

// Never answers null. The empty frame is shared and wiped at every bad request, so nothing written
// into it lasts.
SpriteFrame* GetSpriteFrame(Image* image, int index) {
  // A frame that does not exist reads as an empty one, which draws nothing.
  static SpriteFrame none;
  if (!image || !image->frames || index < 0 || index >= image->frameCount) {
    none = SpriteFrame{};
    return &none;
  }
  return &image->frames[index];
}

// Marks every picture for release but frees none. Those asked for again before EndImageReload lose
// the mark, while new ones take further slots, so old and new pictures together must fit in the
// table.
void BeginImageReload() {
  reloadPending = -1;
  for (int i = 0; i < ImageTableSize; i++)
    if (imageTable[i]) imageTable[i]->releaseMark = -1;
}

void EndImageReload(int createSurfaces) {
  // Must be cleared before anything is read, so that LoadImageQor loads at once again.
  reloadPending = 0;
  bool releasedShown = false;
  for (int i = 0; i < ImageTableSize; i++) {
    Image* image = imageTable[i];
    if (image && image->releaseMark) {
      if (image->surface) releasedShown = true;
      // The old pictures are freed before the new ones are read, so the pixels of both scenes need
      // not fit in memory together.
      FreeImage(image);
    }
  }
  for (int i = 0; i < ImageTableSize; i++) {
    Image* image = imageTable[i];
    // Kept pictures have pixels and are not read again. One that fails to load stays in the table
    // without pixels, and CreateImageSurface passes it over.
    if (image && !image->pixels) LoadImageFile(image->name, image);
  }
  // Once a released picture had a surface, those of the kept pictures are dropped too. They come
  // back below only when the caller asked for surfaces.
  if (releasedShown) ReleaseAllSurfaces();
  if (createSurfaces) {
    for (int i = 0; i < ImageTableSize; i++)
      if (imageTable[i] && !imageTable[i]->surface) CreateImageSurface(imageTable[i]);
  }
}

// ---- Pixel conversion ------------------------------------------------------

static inline uint32_t Pack(int depth, int r, int g, int b) {
  // Red 255, green 128, blue 64 give 0x7E08 at depth 15, with five bits each, and 0xFC08 at depth
  // 16, where green has six. Any other depth gives 0x00RRGGBB.
  if (depth == 15) return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
  if (depth == 16) return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
  return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

// Writes four bytes for depth 32 and two for any other, so 24-bit targets must not come through
// here. Copying bytes lets the target lie at any alignment.
static inline void Put(uint8_t* p, int depth, uint32_t v) {
  if (depth == 32) {
    std::memcpy(p, &v, 4);
  } else {
    uint16_t w = (uint16_t)v;
    std::memcpy(p, &w, 2);
  }
}

// Error diffusion from 24 bits to 15 or 16 bits, rows in serpentine order.
static void DitherPixels(uint8_t* dst, int dstDepth, int dstPitch, const uint8_t* src, int srcPitch,
                         int w, int h) {
  const size_t dstRow = (size_t)dstPitch * 2;
  const size_t srcRow = (size_t)srcPitch * 3;
  // Values are 12 bits wide here, a colour byte times 16. Six green bits are the top ones under
  // 0xFC0, five are those under 0xF80, and the shift brings them down to the bottom.
  const int greenShift = dstDepth == 16 ? 6 : 7;
  const int greenMask = dstDepth == 16 ? 0xFC0 : 0xF80;
  // Two rows of w + 2 pixels (a guard pixel at each end), three channels,
  // in sixteenths of a colour step.
  std::vector<int> rowA((size_t)(w + 2) * 3, 0), rowB((size_t)(w + 2) * 3, 0);
  int* cur = rowA.data();
  int* next = rowB.data();
  // Loads a row of the source and clears the guards. The guards take the errors pushed past either
  // edge, so the inner loop needs no edge test.
  auto fill = [&](int* row, int y) {
    const uint8_t* s = src + srcRow * y;
    row[0] = row[1] = row[2] = 0;
    for (int x = 0; x < w; x++)
      for (int c = 0; c < 3; c++) row[(x + 1) * 3 + c] = s[x * 3 + c] * 16;
    int* guard = row + (size_t)(w + 1) * 3;
    guard[0] = guard[1] = guard[2] = 0;
  };
  fill(cur, 0);
  for (int y = 0; y < h; y++) {
    // The row below; past the last row its errors are simply dropped.
    if (y + 1 < h)
      fill(next, y + 1);
    else
      std::memset(next, 0, (size_t)(w + 2) * 3 * sizeof(int));
    // Even rows run left to right and odd rows right to left; ahead and back below follow this
    // direction.
    int dir = (y & 1) ? -1 : 1;
    int x = (y & 1) ? w - 1 : 0;
    uint8_t* out = dst + dstRow * y;
    for (int n = 0; n < w; n++, x += dir) {
      int* p = cur + (size_t)(x + 1) * 3;
      int v[3];
      int err[3];
      for (int c = 0; c < 3; c++) {
        // Collected errors can push a value out of range, so it is held between 0 and 255 * 16. A
        // red of 100 is 1600; the mask keeps 1536, the pixel gets 12, and the lost 64 is stored as
        // 4 sixteenths.
        v[c] = p[c] < 0 ? 0 : (p[c] > 0xFF0 ? 0xFF0 : p[c]);
        int mask = c == 1 ? greenMask : 0xF80;
        err[c] = (v[c] - (v[c] & mask)) >> 4;
      }
      int r = v[0] >> 7, b = v[2] >> 7, g = v[1] >> greenShift;
      uint16_t word = dstDepth == 16 ? (uint16_t)((r << 11) | (g << 5) | b)
                                     : (uint16_t)((r << 10) | (g << 5) | b);
      std::memcpy(out + (size_t)x * 2, &word, 2);
      int* ahead = cur + (size_t)(x + 1 + dir) * 3;
      int* below = next + (size_t)(x + 1) * 3;
      int* belowBack = next + (size_t)(x + 1 - dir) * 3;
      int* belowAhead = next + (size_t)(x + 1 + dir) * 3;
      for (int c = 0; c < 3; c++) {
        // The weights 5, 5, 3 and 3 add up to 16, so the whole loss is passed on: for an error of
        // 4 the neighbours get 20, 20, 12 and 12, together 64.
        ahead[c] += 5 * err[c];
        below[c] += 5 * err[c];
        belowBack[c] += 3 * err[c];
        belowAhead[c] += 3 * err[c];
      }
    }
    // The row below, with its errors already added, becomes the current one; the other buffer is
    // refilled at the top of the loop.
    std::swap(cur, next);
  }
}

// Converts a block between depths. Pitches are in pixels of their own side, and nothing is
// clipped, so the caller must keep the block inside both buffers. The order of the cases matters:
// dithering is tried first, then the plain copy, then the conversions.
void ConvertPixels(void* dst, int dstDepth, int dstPitch, const void* src, int srcDepth,
                   int srcPitch, int width, int height, const uint8_t* palette, int dither) {
  if (!dst || !src || width <= 0 || height <= 0) return;
  uint8_t* d = (uint8_t*)dst;
  const uint8_t* s = (const uint8_t*)src;
  const int dstBytes = (dstDepth + 7) / 8;
  const int srcBytes = (srcDepth + 7) / 8;
  const size_t dstRow = (size_t)dstPitch * dstBytes;
  const size_t srcRow = (size_t)srcPitch * srcBytes;
  const bool toDisplay = dstDepth == 15 || dstDepth == 16;
  if (dither && srcDepth == 24 && toDisplay) {
    DitherPixels(d, dstDepth, dstPitch, s, srcPitch, width, height);
    return;
  }
  // Equal depths are copied as they stand. For indexed pictures that means the indices, without
  // regard to the palettes.
  if (dstDepth == srcDepth) {
    for (int y = 0; y < height; y++)
      std::memcpy(d + dstRow * y, s + srcRow * y, (size_t)width * dstBytes);
    return;
  }
  if (srcDepth == 24 && (toDisplay || dstDepth == 32)) {
    for (int y = 0; y < height; y++) {
      const uint8_t* from = s + srcRow * y;
      uint8_t* to = d + dstRow * y;
      for (int x = 0; x < width; x++, from += 3, to += dstBytes)
        Put(to, dstDepth, Pack(dstDepth, from[0], from[1], from[2]));
    }
    return;
  }
  // Indexed pictures go through their palette, so that 8-bit pictures show
  // on the display too.
  if (srcDepth >= 1 && srcDepth <= 8 && palette && (toDisplay || dstDepth == 32 || dstDepth == 24)) {
    for (int y = 0; y < height; y++) {
      const uint8_t* from = s + srcRow * y;
      uint8_t* to = d + dstRow * y;
      for (int x = 0; x < width; x++, to += dstBytes) {
        // An index of up to 255 reaches at most byte 767, so the palette must have all 768 bytes.
        const uint8_t* rgb = palette + from[x] * 3;
        if (dstDepth == 24)
          to[0] = rgb[0], to[1] = rgb[1], to[2] = rgb[2];
        else
          Put(to, dstDepth, Pack(dstDepth, rgb[0], rgb[1], rgb[2]));
      }
    }
    return;
  }
  // Any other pair leaves the destination as it is.
}

// Converts one colour as a picture of a single pixel. The low byte comes first: it is the index of
// an indexed colour or the red of a 24-bit one, so 0x0000FF at depth 24 becomes 0xF800 at depth
// 16. A pair of depths that ConvertPixels does not handle gives 0.
uint32_t ColourToPixel(int dstDepth, int32_t colour, int srcDepth, const uint8_t* palette) {
  uint8_t source[4];
  uint32_t c = (uint32_t)colour;
  source[0] = (uint8_t)c, source[1] = (uint8_t)(c >> 8), source[2] = (uint8_t)(c >> 16),
  source[3] = (uint8_t)(c >> 24);
  uint8_t result[4] = {0, 0, 0, 0};
  // Both buffers hold four bytes, so deeper pixels are refused before the conversion.
  if ((dstDepth + 7) / 8 > 4 || (srcDepth + 7) / 8 > 4) return 0;
  ConvertPixels(result, dstDepth, 1, source, srcDepth, 1, 1, 1, palette, 0);
  return (uint32_t)result[0] | ((uint32_t)result[1] << 8) | ((uint32_t)result[2] << 16) |
         ((uint32_t)result[3] << 24);
}

// ---- Three-slice bars --------------------------------------------------------

static bool HasFrames(Image* image, int first, int last) {
  // The surface is required as well as the frames, because the bars are drawn from it.
  return image && image->surface && image->frames && first >= 0 && last < image->frameCount &&
         first <= last;
}

// Uses three consecutive frames: left end, middle, right end. The ends are drawn whole even when
// the length is less than both together; they then overlap and the middle is left out.
void DrawHBar(int x, int y, int length, Image* image, int firstFrame) {
  if (length <= 0 || !HasFrames(image, firstFrame, firstFrame + 2)) return;
  const SpriteFrame& left = image->frames[firstFrame];
  const SpriteFrame& middle = image->frames[firstFrame + 1];
  const SpriteFrame& right = image->frames[firstFrame + 2];
  BlitKeyed(x, y, image->surface, left.left, left.top, left.width, left.height);
  BlitKeyed(x + length - right.width, y, image->surface, right.left, right.top, right.width,
            right.height);
  int span = length - left.width - right.width;
  int pen = x + left.width;
  // Without this a middle of no width would never shorten the span, and the loop would not end.
  if (middle.width <= 0) return;
  while (span > 0) {
    // The last piece is cut to fit: a length of 100 with ends of 10 leaves 80, drawn with a middle
    // of 32 as 32, 32 and 16.
    int piece = span < middle.width ? span : middle.width;
    BlitKeyed(pen, y, image->surface, middle.left, middle.top, piece, middle.height);
    pen += piece;
    span -= piece;
  }
}

void DrawVBar(int x, int y, int length, Image* image, int firstFrame, int frameStep) {
  if (length <= 0) return;
  // The frames lie frameStep apart, so first frame 4 with step 3 uses 4, 7 and 10. Each is checked
  // by itself, which also covers a step that is not positive.
  int first = firstFrame, mid = firstFrame + frameStep, last = firstFrame + 2 * frameStep;
  if (!HasFrames(image, first, first) || !HasFrames(image, mid, mid) ||
      !HasFrames(image, last, last))
    return;
  const SpriteFrame& top = image->frames[first];
  const SpriteFrame& middle = image->frames[mid];
  const SpriteFrame& bottom = image->frames[last];
  BlitKeyed(x, y, image->surface, top.left, top.top, top.width, top.height);
  BlitKeyed(x, y + length - bottom.height, image->surface, bottom.left, bottom.top, bottom.width,
            bottom.height);
  int span = length - top.height - bottom.height;
  int pen = y + top.height;
  if (middle.height <= 0) return;
  while (span > 0) {
    // A shortened last piece keeps the upper part of the middle frame, since only its height is
    // reduced.
    int piece = span < middle.height ? span : middle.height;
    BlitKeyed(x, pen, image->surface, middle.left, middle.top, middle.width, piece);
    pen += piece;
    span -= piece;
  }
}
