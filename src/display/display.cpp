// The display: the flip chain of a front and a back buffer, the table of
// off-screen surfaces, locks, lost surfaces and colour packing.
#include "display/display.h"

#include "platform/i_video.h"
#include "shell/shell.h"

Surface surfaceTable[SurfaceTableSize];
int surfacesLost = 0;

namespace {

// The display layer is open (the set-up got as far as the display mode).
bool displayOpen = false;
// The front buffer of the flip chain (the picture on the screen).
PlatformSurface* primarySurface = nullptr;
// The back buffer: the target of all drawing.
PlatformSurface* backBuffer = nullptr;

}  // namespace

PlatformSurface* DisplayBackBuffer() { return backBuffer; }
PlatformSurface* DisplayFrontBuffer() { return primarySurface; }

void InitDisplay() {
  // The display layer is the platform's window; it exists once the window
  // was made, and takes the game's window for its own.
  LogPrintf("DD Create: Ok\n");
  displayOpen = true;
  LogPrintf("DD Set Cooperative Level: Ok\n");
  if (!I_SetVideoMode(screenWidth, screenHeight, screenDepth)) {
    screenDepth = screenDepth == 16 ? 15 : 16;
    if (!I_SetVideoMode(screenWidth, screenHeight, screenDepth)) {
      LogPrintf("DD Set Display Mode: Failed\n");
      return;
    }
  }
  LogPrintf("DD Set Display Mode: Ok\n");
  primarySurface = I_FrontBuffer();
  if (!primarySurface) {
    LogPrintf("DD Create Primary Surface: Failed\n");
  } else {
    LogPrintf("DD Create Primary Surface: Ok\n");
    backBuffer = I_BackBuffer();
    LogPrintf(backBuffer ? "DD Create Back Surface: Ok\n" : "DD Create Back Surface: Failed\n");
    if (screenDepth == 15 || screenDepth == 16) {
      uint32_t r = 0, g = 0, b = 0;
      I_GetPixelMasks(&r, &g, &b);
      if (r + g + b != 0xFFFF) screenDepth = 15;
      LogPrintf("Pixel Format R Mask: %8x\n", r);
      LogPrintf("Pixel Format G Mask: %8x\n", g);
      LogPrintf("Pixel Format B Mask: %8x\n", b);
    }
  }
  LogPrintf("Screen Width: %d\n", screenWidth);
  LogPrintf("Screen Height: %d\n", screenHeight);
  LogPrintf("Screen Depth: %d\n", screenDepth);
}

void CloseDisplay() {
  if (!displayOpen) return;
  I_CloseVideo();
  primarySurface = nullptr;
  backBuffer = nullptr;
  displayOpen = false;
}

bool DisplayReady() { return backBuffer != nullptr; }

void FlipScreen() {
  if (backBuffer) I_Flip();
}

uint16_t* LockScreen(int x, int y, int width, int height) {
  if (!backBuffer) return nullptr;
  int pitch = 0;
  return (uint16_t*)I_LockSurface(backBuffer, x, y, width, height, &pitch);
}

void UnlockScreen() {
  if (backBuffer) I_UnlockSurface(backBuffer);
}

int ScreenPitch() {
  if (!backBuffer) return 0;
  return I_SurfacePitch(backBuffer) / ((screenDepth + 7) / 8);
}

Surface* NewSurface(int width, int height) {
  for (Surface& slot : surfaceTable) {
    if (slot.inUse) continue;
    PlatformSurface* s = I_CreateSurface(width, height);
    if (!s) return nullptr;
    slot.width = width;
    slot.height = height;
    slot.surface = s;
    slot.inUse = True;
    return &slot;
  }
  return nullptr;
}

void FreeSurface(Surface* surface) {
  if (!surface) return;
  if (surface->surface) I_FreeSurface(surface->surface);
  surface->surface = nullptr;
  surface->inUse = False;
}

void FreeAllSurfaces() {
  for (Surface& slot : surfaceTable)
    if (slot.inUse) FreeSurface(&slot);
}

uint16_t* LockSurface(Surface* surface, int x, int y, int width, int height) {
  if (!surface || !surface->surface) return nullptr;
  int pitch = 0;
  return (uint16_t*)I_LockSurface(surface->surface, x, y, width, height, &pitch);
}

void UnlockSurface(Surface* surface) {
  if (surface && surface->surface) I_UnlockSurface(surface->surface);
}

int SurfacePitch(Surface* surface) {
  if (!surface || !surface->surface) return 0;
  return I_SurfacePitch(surface->surface) / ((screenDepth + 7) / 8);
}

void SetSurfaceKey(Surface* surface, int colour) {
  if (surface && surface->surface) I_SetColorKey(surface->surface, (uint32_t)colour);
}

void MarkSurfacesLost() { surfacesLost = True; }

void RestoreSurfaces() {
  if (primarySurface) I_RestoreSurface(primarySurface);
  if (backBuffer) I_RestoreSurface(backBuffer);
  for (Surface& slot : surfaceTable)
    if (slot.inUse && slot.surface) I_RestoreSurface(slot.surface);
  surfacesLost = False;
}

int PackColour(int red, int green, int blue, int depth) {
  int r = red & 0xFF, g = green & 0xFF, b = blue & 0xFF;
  if (depth == 16) return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
  if (depth == 15) return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
  // Other depths never occur; 8 bits per channel keeps the colour whole.
  return (r << 16) | (g << 8) | b;
}
