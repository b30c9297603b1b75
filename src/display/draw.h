// Drawing primitives, all clipped against the global clip rectangle
// (left, top, right, bottom, inclusive).
#pragma once

struct Surface;
struct Actor;
struct Image;

extern int clipLeft, clipTop, clipRight, clipBottom;

void SetClip(int left, int top, int right, int bottom);
void ResetClip();
int FillRect(int x, int y, int width, int height, int colour);
int FrameRect(int x, int y, int width, int height, int colour);
int BlitOpaque(int x, int y, Surface* surface, int sx, int sy, int width, int height);
int BlitKeyed(int x, int y, Surface* surface, int sx, int sy, int width, int height);
int FillSurfaceRect(Surface* surface, int x, int y, int width, int height, int colour);
int CopyFrontToBack();
int DrawFrame(Actor* clipActor, int x, int y, Image* image, int frame);
int DrawFrameOpaque(Actor* clipActor, int x, int y, Image* image, int frame);

// Clips x, y, width, height (and the source position with it) against the
// rectangle; false when nothing is left.
bool ClipRect(int* x, int* y, int* width, int* height, int* sx, int* sy, int left, int top,
              int right, int bottom);
