// The video interface: a 640x480 display in 16-bit 5-6-5 (or 15-bit 5-5-5)
// with a back buffer that is flipped once per frame, off-screen surfaces with
// a source colour key, fills, clipped copies (the caller clips), locks with a
// pitch, and a lost-surface signal. Only src/platform includes SDL.
#pragma once

#include <cstdint>

struct PlatformSurface;  // opaque

// Results of the surface operations.
enum VideoResult { VideoOk = 0, VideoStillDrawing = 1, VideoSurfaceLost = 2, VideoFailed = 3 };

// Sets the display mode. depth 16 or 15. False when the mode is refused.
bool I_SetVideoMode(int width, int height, int depth);
// The pixel masks of the display's format.
void I_GetPixelMasks(uint32_t* red, uint32_t* green, uint32_t* blue);
// The display's refresh rate in Hz, or 0 when it reports none.
int I_GetRefreshRate();
void I_CloseVideo();

// The two buffers of the flip chain (null before the mode is set).
PlatformSurface* I_FrontBuffer();
PlatformSurface* I_BackBuffer();

// Presents the back buffer. Waits for the retrace, or, where the display
// has none, waits out the refresh period (60 Hz when unknown).
void I_Flip();
// Measurements only: false makes the flip return at once, without waiting
// out the refresh period (a retrace the renderer waits for still counts).
void I_SetFlipPacing(bool on);
// How a flip reaches the screen, in words ("window surface", "32-bit
// texture", "16-bit texture"; "none" on the null platform).
const char* I_PresentName();

PlatformSurface* I_CreateSurface(int width, int height);
void I_FreeSurface(PlatformSurface* surface);
int I_RestoreSurface(PlatformSurface* surface);

// Fill with a packed pixel value; the rectangle lies inside the surface.
int I_FillRect(PlatformSurface* dst, int x, int y, int width, int height, uint32_t colour);
// Copies a rectangle that lies inside both surfaces; keyed skips the
// source's colour-key pixels.
int I_Blit(PlatformSurface* dst, int dx, int dy, PlatformSurface* src, int sx, int sy, int width,
           int height, bool keyed);
void I_SetColorKey(PlatformSurface* surface, uint32_t colour);
// Locks a rectangle; returns its first pixel and the row pitch in bytes.
void* I_LockSurface(PlatformSurface* surface, int x, int y, int width, int height, int* pitchBytes);
void I_UnlockSurface(PlatformSurface* surface);
int I_SurfacePitch(PlatformSurface* surface);  // bytes
int I_SurfaceWidth(PlatformSurface* surface);
int I_SurfaceHeight(PlatformSurface* surface);

// White, transparent, non-antialiased text in the named face at the given
// pixel height, onto the surface. Not clipped.
void I_DrawText(PlatformSurface* dst, const char* text, int x, int y, const char* face, int height);
// Closes the fonts that I_DrawText opened (shutdown).
void I_CloseFonts();

// ---- The null back end's controls, for tests ------------------------------
// The next surface operations answer VideoSurfaceLost until restored.
void I_NullLoseSurfaces();
// Refuse display modes of this depth too (to test the 15-bit fall-back);
// 0 accepts every depth again.
void I_NullRefuseDepth(int depth);
// Report these pixel masks for the display.
void I_NullSetPixelMasks(uint32_t red, uint32_t green, uint32_t blue);
// Writes the front buffer (after the last flip) as a PPM picture.
bool I_SaveScreenshot(const char* path);
