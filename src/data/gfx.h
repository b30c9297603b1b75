// The game's own picture format: a little-endian chunk file.
#pragma once

#include <cstdint>

struct Image;
struct SpriteFrame;

int TestGFX(const char* path);
int LoadGFX(const char* path, Image* image);

// Writes a GFX file: INFO, IMGE, CMAP (when a palette is given), CTBL (when
// frames are given) and ENDF. Used by our tools; the game never writes one.
bool SaveGFX(const char* path, int width, int height, int depth, int32_t colourKey,
             const uint8_t* pixels, const uint8_t* palette, int frameCount,
             const SpriteFrame* frames);
