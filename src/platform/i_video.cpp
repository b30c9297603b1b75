// The video interface over SDL surfaces. Fills, copies, colour keys and
// locks are SDL's own on surfaces in the display's 16-bit format; the back
// ends differ only in how a flip reaches the screen.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/i_local.h"
#include "platform/i_video.h"

namespace {

// The flip chain; the two records stay put, the flip swaps their pixels.
PlatformSurface frontBuffer = {};
PlatformSurface backBuffer = {};
// A display mode is set.
bool modeSet = false;
// The display's pixel format.
uint32_t displayFormat = SDL_PIXELFORMAT_RGB565;
int displayWidth = 0;
int displayHeight = 0;
// Every off-screen surface alive, for the null back end's simulated loss.
std::vector<PlatformSurface*> liveSurfaces;

SDL_Surface* MakeSurface(int width, int height, uint32_t format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, format);
  if (!s) return nullptr;
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_SetSurfaceRLE(s, 0);
  return s;
}

void FreeBuffers() {
  if (frontBuffer.pixels) SDL_FreeSurface(frontBuffer.pixels);
  if (backBuffer.pixels) SDL_FreeSurface(backBuffer.pixels);
  frontBuffer = PlatformSurface{};
  backBuffer = PlatformSurface{};
}

// Clips a copy to both surfaces (a safety net: the drawing code clips to the
// screen already, but a sprite frame could name pixels outside its sheet).
bool ClipCopy(SDL_Surface* dst, int* dx, int* dy, SDL_Surface* src, int* sx, int* sy, int* w,
              int* h) {
  if (*sx < 0) { *w += *sx; *dx -= *sx; *sx = 0; }
  if (*sy < 0) { *h += *sy; *dy -= *sy; *sy = 0; }
  if (*dx < 0) { *w += *dx; *sx -= *dx; *dx = 0; }
  if (*dy < 0) { *h += *dy; *sy -= *dy; *dy = 0; }
  if (*sx + *w > src->w) *w = src->w - *sx;
  if (*sy + *h > src->h) *h = src->h - *sy;
  if (*dx + *w > dst->w) *w = dst->w - *dx;
  if (*dy + *h > dst->h) *h = dst->h - *dy;
  return *w > 0 && *h > 0;
}

// The pixel loops of fills and copies between 16-bit surfaces. They use
// ordinary stores, which leave the back buffer in the cache for the blits
// that follow (SDL's own copies and fills of large areas bypass the cache).

void FillPixels(uint8_t* row, int pitch, int width, int height, uint16_t colour) {
  for (int y = 0; y < height; ++y, row += pitch) std::fill_n((uint16_t*)row, width, colour);
}

void CopyPixels(uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int width,
                int height) {
  for (int y = 0; y < height; ++y, to += toPitch, from += fromPitch)
    std::memcpy(to, from, (size_t)width * 2);
}

// Copies every pixel that is not the key.
void CopyKeyedPixels(uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int width,
                     int height, uint16_t key) {
  for (int y = 0; y < height; ++y, to += toPitch, from += fromPitch) {
    uint16_t* d = (uint16_t*)to;
    const uint16_t* s = (const uint16_t*)from;
    int x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time: keep the destination where the source is the key.
    const __m128i keys = _mm_set1_epi16((short)key);
    for (; x + 8 <= width; x += 8) {
      __m128i src = _mm_loadu_si128((const __m128i*)(s + x));
      __m128i keep = _mm_cmpeq_epi16(src, keys);
      int bits = _mm_movemask_epi8(keep);
      if (bits == 0xFFFF) continue;  // all transparent
      if (bits == 0) {
        _mm_storeu_si128((__m128i*)(d + x), src);
        continue;
      }
      __m128i dst = _mm_loadu_si128((const __m128i*)(d + x));
      _mm_storeu_si128((__m128i*)(d + x),
                       _mm_or_si128(_mm_and_si128(keep, dst), _mm_andnot_si128(keep, src)));
    }
#endif
    for (; x < width; ++x)
      if (s[x] != key) d[x] = s[x];
  }
}

uint8_t* PixelAt(SDL_Surface* s, int x, int y) {
  return (uint8_t*)s->pixels + (size_t)y * s->pitch + (size_t)x * 2;
}

}  // namespace

uint32_t I_FormatForDepth(int depth) {
  return depth == 15 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
}

uint32_t I_CurrentFormat() { return displayFormat; }

bool I_SetVideoMode(int width, int height, int depth) {
  if (depth != 15 && depth != 16) return false;
  uint32_t format = I_FormatForDepth(depth);
  bool ok;
  if (I_Backend() == PlatformNull)
    ok = Null_SetVideoMode(width, height, depth, &format);
  else
    ok = Sdl_SetVideoMode(width, height, format);
  if (!ok) return false;
  FreeBuffers();
  frontBuffer.pixels = MakeSurface(width, height, format);
  backBuffer.pixels = MakeSurface(width, height, format);
  if (!frontBuffer.pixels || !backBuffer.pixels) {
    FreeBuffers();
    return false;
  }
  displayFormat = format;
  displayWidth = width;
  displayHeight = height;
  modeSet = true;
  return true;
}

void I_GetPixelMasks(uint32_t* red, uint32_t* green, uint32_t* blue) {
  int bpp;
  uint32_t r = 0, g = 0, b = 0, a = 0;
  SDL_PixelFormatEnumToMasks(displayFormat, &bpp, &r, &g, &b, &a);
  if (red) *red = r;
  if (green) *green = g;
  if (blue) *blue = b;
}

int I_GetRefreshRate() {
  return I_Backend() == PlatformNull ? Null_GetRefreshRate() : Sdl_GetRefreshRate();
}

void I_CloseVideo() {
  FreeBuffers();
  modeSet = false;
  if (I_Backend() != PlatformNull) Sdl_CloseVideo();
}

PlatformSurface* I_FrontBuffer() { return modeSet ? &frontBuffer : nullptr; }
PlatformSurface* I_BackBuffer() { return modeSet ? &backBuffer : nullptr; }

void I_Flip() {
  if (!modeSet) return;
  if (I_Backend() == PlatformNull)
    Null_Flipped();
  else
    Sdl_Present(backBuffer.pixels);
  // The shown picture becomes the front buffer; the old front picture is
  // the one drawn over next, as in a real two-buffer flip chain.
  std::swap(frontBuffer.pixels, backBuffer.pixels);
}

void I_SetFlipPacing(bool on) {
  if (I_Backend() != PlatformNull) Sdl_SetPacing(on);
}

const char* I_PresentName() { return I_Backend() == PlatformNull ? "none" : Sdl_PresentName(); }

PlatformSurface* I_CreateSurface(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* s = MakeSurface(width, height, displayFormat);
  if (!s) return nullptr;
  PlatformSurface* surface = new PlatformSurface{};
  surface->pixels = s;
  liveSurfaces.push_back(surface);
  return surface;
}

void I_FreeSurface(PlatformSurface* surface) {
  if (!surface || surface == &frontBuffer || surface == &backBuffer) return;
  if (surface->pixels) SDL_FreeSurface(surface->pixels);
  liveSurfaces.erase(std::remove(liveSurfaces.begin(), liveSurfaces.end(), surface),
                     liveSurfaces.end());
  delete surface;
}

int I_RestoreSurface(PlatformSurface* surface) {
  if (!surface) return VideoFailed;
  surface->lost = 0;
  return VideoOk;
}

int I_FillRect(PlatformSurface* dst, int x, int y, int width, int height, uint32_t colour) {
  if (!dst || !dst->pixels) return VideoFailed;
  if (dst->lost) return VideoSurfaceLost;
  SDL_Rect r = {x, y, width, height};
  SDL_Rect whole = {0, 0, dst->pixels->w, dst->pixels->h};
  SDL_Rect inside;
  if (!SDL_IntersectRect(&r, &whole, &inside)) return VideoOk;
  if (dst->pixels->format->BytesPerPixel != 2)
    return SDL_FillRect(dst->pixels, &inside, colour) == 0 ? VideoOk : VideoFailed;
  FillPixels(PixelAt(dst->pixels, inside.x, inside.y), dst->pixels->pitch, inside.w, inside.h,
             (uint16_t)colour);
  return VideoOk;
}

int I_Blit(PlatformSurface* dst, int dx, int dy, PlatformSurface* src, int sx, int sy, int width,
           int height, bool keyed) {
  if (!dst || !src || !dst->pixels || !src->pixels) return VideoFailed;
  if (dst->lost || src->lost) return VideoSurfaceLost;
  if (!ClipCopy(dst->pixels, &dx, &dy, src->pixels, &sx, &sy, &width, &height)) return VideoOk;
  // The key is used only for keyed copies.
  bool useKey = keyed && src->keyed;
  SDL_Surface* d = dst->pixels;
  SDL_Surface* s = src->pixels;
  if (d->format->format != s->format->format || d->format->BytesPerPixel != 2) {
    // Surfaces of another format (never made by the game): SDL converts.
    SDL_SetColorKey(s, useKey ? SDL_TRUE : SDL_FALSE, src->key);
    SDL_Rect from = {sx, sy, width, height};
    SDL_Rect to = {dx, dy, width, height};
    int rc = SDL_LowerBlit(s, &from, d, &to);
    if (src->keyed) SDL_SetColorKey(s, SDL_TRUE, src->key);
    return rc == 0 ? VideoOk : VideoFailed;
  }
  std::vector<uint16_t> scratch;
  const uint8_t* from = PixelAt(s, sx, sy);
  int fromPitch = s->pitch;
  if (src == dst) {
    // Overlapping copy within one surface: through a scratch copy.
    scratch.resize((size_t)width * height);
    CopyPixels((uint8_t*)scratch.data(), width * 2, from, fromPitch, width, height);
    from = (const uint8_t*)scratch.data();
    fromPitch = width * 2;
  }
  if (useKey)
    CopyKeyedPixels(PixelAt(d, dx, dy), d->pitch, from, fromPitch, width, height,
                    (uint16_t)src->key);
  else
    CopyPixels(PixelAt(d, dx, dy), d->pitch, from, fromPitch, width, height);
  return VideoOk;
}

void I_SetColorKey(PlatformSurface* surface, uint32_t colour) {
  if (!surface || !surface->pixels) return;
  surface->keyed = 1;
  surface->key = colour & 0xFFFF;
  SDL_SetColorKey(surface->pixels, SDL_TRUE, surface->key);
}

void* I_LockSurface(PlatformSurface* surface, int x, int y, int width, int height,
                    int* pitchBytes) {
  if (!surface || !surface->pixels) return nullptr;
  SDL_Surface* s = surface->pixels;
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > s->w || y + height > s->h)
    return nullptr;
  if (SDL_LockSurface(s) != 0) return nullptr;
  if (pitchBytes) *pitchBytes = s->pitch;
  return (uint8_t*)s->pixels + (size_t)y * s->pitch + (size_t)x * 2;
}

void I_UnlockSurface(PlatformSurface* surface) {
  if (!surface || !surface->pixels) return;
  SDL_UnlockSurface(surface->pixels);
}

int I_SurfacePitch(PlatformSurface* surface) {
  return surface && surface->pixels ? surface->pixels->pitch : 0;
}
int I_SurfaceWidth(PlatformSurface* surface) {
  return surface && surface->pixels ? surface->pixels->w : 0;
}
int I_SurfaceHeight(PlatformSurface* surface) {
  return surface && surface->pixels ? surface->pixels->h : 0;
}

bool I_SaveScreenshot(const char* path) {
  if (!modeSet || !frontBuffer.pixels || !path) return false;
  SDL_Surface* s = frontBuffer.pixels;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", s->w, s->h);
  std::string row((size_t)s->w * 3, '\0');
  bool ok = true;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h && ok; ++y) {
    const uint16_t* p = (const uint16_t*)((const uint8_t*)s->pixels + (size_t)y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      uint8_t r, g, b;
      SDL_GetRGB(p[x], s->format, &r, &g, &b);
      row[(size_t)x * 3] = (char)r;
      row[(size_t)x * 3 + 1] = (char)g;
      row[(size_t)x * 3 + 2] = (char)b;
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  SDL_UnlockSurface(s);
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

void I_NullLoseSurfaces() {
  frontBuffer.lost = 1;
  backBuffer.lost = 1;
  for (PlatformSurface* s : liveSurfaces) s->lost = 1;
}
