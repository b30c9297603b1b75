// The present's pixel work (see i_present.h): the letterbox and the
// nearest-neighbour map, the colour tables, the search for changed runs and
// the conversion of 16-bit pixels to the window's 32-bit ones.
#include "platform/i_present.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

PresentViewport I_PictureViewport(int pictureWidth, int pictureHeight, int windowWidth,
                                  int windowHeight) {
  // The same single-precision steps as the renderer's logical size, so that
  // the bars and the scale come out to the same pixel.
  PresentViewport v;
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return v;
  float want = (float)pictureWidth / (float)pictureHeight;
  float real = (float)windowWidth / (float)windowHeight;
  if (std::fabs((double)(want - real)) < 0.0001) {
    v.scale = (float)windowWidth / (float)pictureWidth;
    v.width = windowWidth;
    v.height = windowHeight;
  } else if (want > real) {
    // Taller than the picture: bars above and below.
    v.scale = (float)windowWidth / (float)pictureWidth;
    v.width = windowWidth;
    v.height = (int)std::floor((double)((float)pictureHeight * v.scale));
    v.y = (windowHeight - v.height) / 2;
  } else {
    // Wider: bars left and right.
    v.scale = (float)windowHeight / (float)pictureHeight;
    v.height = windowHeight;
    v.width = (int)std::floor((double)((float)pictureWidth * v.scale));
    v.x = (windowWidth - v.width) / 2;
  }
  return v;
}

void I_WindowToPicture(const PresentViewport& v, int windowX, int windowY, int* x, int* y) {
  *x = (int)((float)(windowX - v.x) / v.scale);
  *y = (int)((float)(windowY - v.y) / v.scale);
}

namespace {

// Which source pixel each of count destination pixels shows when size
// source pixels are stretched over them: the stretching copy's fixed-point
// walk, starting in the middle of the first pixel.
void StretchMap(int size, int count, std::vector<int>* map, std::vector<int>* first) {
  map->assign((size_t)count, 0);
  first->assign((size_t)size + 1, count);
  if (count <= 0 || size <= 0) return;
  uint64_t step = ((uint64_t)size << 16) / (uint64_t)count;
  uint64_t pos = step / 2;
  for (int i = 0; i < count; ++i, pos += step) {
    int s = (int)(pos >> 16);
    if (s >= size) s = size - 1;
    (*map)[(size_t)i] = s;
  }
  // Walk back so that every source pixel names the first destination pixel
  // that shows it or a later source pixel.
  for (int i = count - 1; i >= 0; --i) (*first)[(size_t)(*map)[(size_t)i]] = i;
  for (int s = size - 1; s >= 0; --s)
    if ((*first)[(size_t)s] > (*first)[(size_t)s + 1])
      (*first)[(size_t)s] = (*first)[(size_t)s + 1];
}

}  // namespace

void I_MapPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight,
                  PresentMap* map) {
  *map = PresentMap{};
  map->windowWidth = windowWidth;
  map->windowHeight = windowHeight;
  map->pictureWidth = pictureWidth;
  map->pictureHeight = pictureHeight;
  PresentViewport v = I_PictureViewport(pictureWidth, pictureHeight, windowWidth, windowHeight);
  // The copy covers the viewport's picture size in window pixels, cut to
  // whole pixels, and never leaves the viewport.
  float w = (float)v.width / v.scale * v.scale;
  float h = (float)v.height / v.scale * v.scale;
  map->left = v.x;
  map->top = v.y;
  map->width = std::min((int)w, windowWidth - v.x);
  map->height = std::min((int)h, windowHeight - v.y);
  if (map->width < 0) map->width = 0;
  if (map->height < 0) map->height = 0;
  map->unscaled = map->width == pictureWidth && map->height == pictureHeight;
  StretchMap(pictureWidth, map->width, &map->column, &map->firstColumn);
  StretchMap(pictureHeight, map->height, &map->row, &map->firstRow);
  map->doubled = map->width == 2 * pictureWidth;
  for (int i = 0; map->doubled && i < map->width; ++i)
    if (map->column[(size_t)i] != i / 2) map->doubled = false;
}

void I_MakeColourTable(uint32_t pictureFormat, uint32_t windowFormat, bool stretched,
                       uint32_t* table) {
  if (!stretched) {
    // SDL's own conversion, all 65536 values at once.
    std::vector<uint16_t> all(65536);
    for (int i = 0; i < 65536; ++i) all[(size_t)i] = (uint16_t)i;
    if (SDL_ConvertPixels(256, 256, pictureFormat, all.data(), 512, windowFormat, table, 1024) ==
        0)
      return;
  }
  SDL_PixelFormat* format = SDL_AllocFormat(windowFormat);
  if (!format) {
    std::memset(table, 0, 65536 * sizeof(uint32_t));
    return;
  }
  // The stretching copy widens each channel to 8 bits as value * 255 / max;
  // the window's value of a colour is its three channels' values together.
  bool fiveFiveFive = pictureFormat == SDL_PIXELFORMAT_RGB555;
  const int greenMax = fiveFiveFive ? 31 : 63;
  uint32_t red[32], green[64], blue[32];
  for (int v = 0; v < 32; ++v) {
    red[v] = SDL_MapRGB(format, (Uint8)(v * 255 / 31), 0, 0);
    blue[v] = SDL_MapRGB(format, 0, 0, (Uint8)(v * 255 / 31));
  }
  for (int v = 0; v <= greenMax; ++v)
    green[v] = SDL_MapRGB(format, 0, (Uint8)(v * 255 / greenMax), 0);
  for (int i = 0; i < 65536; ++i) {
    if (fiveFiveFive)
      table[i] = red[(i >> 10) & 31] | green[(i >> 5) & 31] | blue[i & 31];
    else
      table[i] = red[(i >> 11) & 31] | green[(i >> 5) & 63] | blue[i & 31];
  }
  SDL_FreeFormat(format);
}

namespace {

// Whether 8 pixels (16 bytes) differ.
inline bool BlockDiffers(const uint16_t* a, const uint16_t* b) {
#if defined(__SSE2__)
  __m128i x = _mm_loadu_si128((const __m128i*)a);
  __m128i y = _mm_loadu_si128((const __m128i*)b);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF;
#else
  return std::memcmp(a, b, 16) != 0;
#endif
}

// Whether 32 pixels (64 bytes) differ anywhere.
inline bool QuadDiffers(const uint16_t* a, const uint16_t* b) {
#if defined(__SSE2__)
  __m128i e = _mm_and_si128(
      _mm_and_si128(
          _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)a), _mm_loadu_si128((const __m128i*)b)),
          _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(a + 8)),
                         _mm_loadu_si128((const __m128i*)(b + 8)))),
      _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(a + 16)),
                                   _mm_loadu_si128((const __m128i*)(b + 16))),
                    _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(a + 24)),
                                   _mm_loadu_si128((const __m128i*)(b + 24)))));
  return _mm_movemask_epi8(e) != 0xFFFF;
#else
  return std::memcmp(a, b, 64) != 0;
#endif
}

}  // namespace

void I_FindChanges(const uint16_t* picture, int picturePitch, uint16_t* shown, int width,
                   int height, std::vector<PresentSpan>* spans) {
  spans->clear();
  constexpr int Block = 8;  // pixels compared at a time
  constexpr int Join = 4;   // runs with fewer quiet blocks between them become one
  const int blocks = width / Block;
  for (int y = 0; y < height; ++y) {
    const uint16_t* p = (const uint16_t*)((const uint8_t*)picture + (size_t)y * picturePitch);
    uint16_t* s = shown + (size_t)y * width;
    // Most rows of a frame are as they were.
    if (std::memcmp(p, s, (size_t)width * 2) == 0) continue;
    int runStart = -1, runEnd = -1;
    // Closes the run: listed, and copied into the picture last shown.
    auto close = [&](int last) {
      spans->push_back({y, runStart * Block, last});
      std::memcpy(s + runStart * Block, p + runStart * Block,
                  (size_t)(last - runStart * Block + 1) * 2);
      runStart = -1;
    };
    for (int b = 0; b < blocks; ++b) {
      // Four quiet blocks are passed over at once.
      if ((b & 3) == 0 && b + 4 <= blocks && !QuadDiffers(p + b * Block, s + b * Block)) {
        b += 3;
        continue;
      }
      if (!BlockDiffers(p + b * Block, s + b * Block)) continue;
      if (runStart >= 0 && b - runEnd > Join) close(runEnd * Block + Block - 1);
      if (runStart < 0) runStart = b;
      runEnd = b;
    }
    int last = runStart >= 0 ? runEnd * Block + Block - 1 : -1;
    // Pixels past the last whole block.
    for (int x = blocks * Block; x < width; ++x)
      if (p[x] != s[x]) {
        if (runStart < 0) runStart = x / Block;
        last = x;
      }
    if (runStart >= 0) close(last);
  }
}

namespace {

// One picture row, columns first to last, into one window row.
void ShowRow(const PresentMap& map, const uint32_t* table, const uint16_t* src, int first, int last,
             uint32_t* out) {
  int from = map.firstColumn[(size_t)first];
  int to = map.firstColumn[(size_t)last + 1];
  if (map.doubled) {
    // Two equal window pixels for every picture pixel: one 64-bit store.
    for (int x = first; x <= last; ++x) {
      uint64_t c = table[src[x]];
      c |= c << 32;
      std::memcpy(out + 2 * x, &c, 8);
    }
    return;
  }
  const int* column = map.column.data();
  for (int i = from; i < to; ++i) out[i] = table[src[column[i]]];
}

}  // namespace

void I_ShowSpans(const PresentMap& map, const uint32_t* table, const uint16_t* picture,
                 int picturePitch, const std::vector<PresentSpan>& spans, uint8_t* window,
                 int windowPitch) {
  if (map.width <= 0 || map.height <= 0) return;
  for (const PresentSpan& span : spans) {
    int top = map.firstRow[(size_t)span.row];
    int bottom = map.firstRow[(size_t)span.row + 1];
    if (top >= bottom) continue;  // a row the shrunken picture leaves out
    const uint16_t* src =
        (const uint16_t*)((const uint8_t*)picture + (size_t)span.row * picturePitch);
    uint8_t* rowStart = window + (size_t)(map.top + top) * windowPitch + (size_t)map.left * 4;
    ShowRow(map, table, src, span.first, span.last, (uint32_t*)rowStart);
    // The window rows below that show the same picture row: copies.
    int from = map.firstColumn[(size_t)span.first];
    int to = map.firstColumn[(size_t)span.last + 1];
    for (int y = top + 1; y < bottom; ++y)
      std::memcpy(rowStart + (size_t)(y - top) * windowPitch + (size_t)from * 4,
                  rowStart + (size_t)from * 4, (size_t)(to - from) * 4);
  }
}

void I_ConvertRows(const uint32_t* table, const uint16_t* picture, int picturePitch, int width,
                   int first, int last, uint8_t* out, int outPitch) {
  for (int y = first; y < last; ++y) {
    const uint16_t* src = (const uint16_t*)((const uint8_t*)picture + (size_t)y * picturePitch);
    uint32_t* dst = (uint32_t*)(out + (size_t)(y - first) * outPitch);
    for (int x = 0; x < width; ++x) dst[x] = table[src[x]];
  }
}
