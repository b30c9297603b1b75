// The GFX picture format (minimal bodies, being filled in).
#include "data/gfx.h"

int TestGFX(const char*) { return 0; }
int LoadGFX(const char*, Image*) { return 0; }
bool SaveGFX(const char*, int, int, int, int32_t, const uint8_t*, const uint8_t*, int,
             const SpriteFrame*) {
  return false;
}
