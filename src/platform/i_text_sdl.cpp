// Text in a named installed font, drawn onto a platform surface: the font
// that fontconfig finds as the best match for the face name, rendered by
// SDL_ttf without anti-aliasing, in white, with a transparent background.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/i_local.h"
#include "platform/i_video.h"

namespace {

// One opened font, kept for the rest of the run.
struct CachedFont {
  std::string face;
  int height;
  TTF_Font* font;  // null when no font could be opened for this face
};

std::vector<CachedFont> fontCache;
// SDL_ttf is started (or failed to start: -1 failed, 1 running, 0 not tried).
int ttfState = 0;
// The missing font has been reported once.
bool missingReported = false;
// fontconfig's configuration was loaded (by the first search).
bool fontconfigLoaded = false;

void ReportMissing(const char* face) {
  if (missingReported) return;
  missingReported = true;
  std::fprintf(stderr, "Vantrel: no font found for \"%s\"; the editor's labels are not shown\n",
               face);
}

// The file (and face index inside it) that fontconfig matches best.
bool FindFontFile(const char* face, std::string* file, int* index) {
  fontconfigLoaded = true;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) {
    *file = reinterpret_cast<const char*>(path);
    int i = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &i) != FcResultMatch) i = 0;
    *index = i;
  }
  FcPatternDestroy(match);
  return found;
}

TTF_Font* GetFont(const char* face, int height) {
  for (const CachedFont& cached : fontCache)
    if (cached.height == height && cached.face == face) return cached.font;

  TTF_Font* font = nullptr;
  if (ttfState == 0) ttfState = TTF_Init() == 0 ? 1 : -1;
  if (ttfState == 1) {
    std::string file;
    int index = 0;
    if (FindFontFile(face, &file, &index)) {
      // SDL_ttf sizes are points at 72 dpi: one point is one pixel.
      font = TTF_OpenFontIndex(file.c_str(), height, index);
      if (font) TTF_SetFontHinting(font, TTF_HINTING_MONO);
    }
  }
  if (!font) ReportMissing(face);
  fontCache.push_back(CachedFont{face, height, font});
  return font;
}

}  // namespace

void I_DrawText(PlatformSurface* dst, const char* text, int x, int y, const char* face,
                int height) {
  if (!dst || !dst->pixels || dst->lost || !text || !text[0] || !face || height <= 0) return;
  TTF_Font* font = GetFont(face, height);
  if (!font) return;

  std::string utf8 = I_Latin1ToUtf8(text);
  SDL_Color white = {255, 255, 255, 255};
  // Solid rendering: an 8-bit surface whose pixel 0 is the background.
  SDL_Surface* glyphs = TTF_RenderUTF8_Solid(font, utf8.c_str(), white);
  if (!glyphs) return;

  SDL_Surface* target = dst->pixels;
  uint32_t colour = SDL_MapRGB(target->format, 255, 255, 255);
  int bytesPerPixel = target->format->BytesPerPixel;
  bool locked = SDL_MUSTLOCK(target) ? SDL_LockSurface(target) == 0 : true;
  bool sourceLocked = SDL_MUSTLOCK(glyphs) ? SDL_LockSurface(glyphs) == 0 : true;
  if (locked && sourceLocked && glyphs->format->BytesPerPixel == 1 && bytesPerPixel == 2) {
    for (int row = 0; row < glyphs->h; row++) {
      int ty = y + row;
      if (ty < 0 || ty >= target->h) continue;
      const uint8_t* src = static_cast<const uint8_t*>(glyphs->pixels) + row * glyphs->pitch;
      uint16_t* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(target->pixels) +
                                                  ty * target->pitch);
      for (int col = 0; col < glyphs->w; col++) {
        int tx = x + col;
        if (tx < 0 || tx >= target->w) continue;
        if (src[col] != 0) out[tx] = (uint16_t)colour;
      }
    }
  }
  if (sourceLocked && SDL_MUSTLOCK(glyphs)) SDL_UnlockSurface(glyphs);
  if (locked && SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_FreeSurface(glyphs);
}

void I_CloseFonts() {
  for (CachedFont& cached : fontCache)
    if (cached.font) TTF_CloseFont(cached.font);
  fontCache.clear();
  fontCache.shrink_to_fit();
  if (ttfState == 1) TTF_Quit();
  ttfState = 0;
  if (fontconfigLoaded) FcFini();
  fontconfigLoaded = false;
  missingReported = false;
}
