// The display: the flip chain, the table of off-screen surfaces, locks,
// lost surfaces and colour packing.
#pragma once

#include <cstdint>

struct PlatformSurface;

struct Surface {
  int inUse;  // -1 while the slot holds a surface
  int width;
  int height;
  PlatformSurface* surface;
};

constexpr int SurfaceTableSize = 64;
extern Surface surfaceTable[SurfaceTableSize];
extern int surfacesLost;

void InitDisplay();
void CloseDisplay();
bool DisplayReady();  // a back buffer exists
void FlipScreen();
uint16_t* LockScreen(int x, int y, int width, int height);
void UnlockScreen();
int ScreenPitch();  // pixels
Surface* NewSurface(int width, int height);
void FreeSurface(Surface* surface);
void FreeAllSurfaces();
uint16_t* LockSurface(Surface* surface, int x, int y, int width, int height);
void UnlockSurface(Surface* surface);
int SurfacePitch(Surface* surface);  // pixels
void SetSurfaceKey(Surface* surface, int colour);
void MarkSurfacesLost();
void RestoreSurfaces();
int PackColour(int red, int green, int blue, int depth);
// The platform buffers of the flip chain (null without a display).
PlatformSurface* DisplayBackBuffer();
PlatformSurface* DisplayFrontBuffer();
