// Drawing primitives into the back buffer, clipped against the global clip
// rectangle: fills, outlines, opaque and keyed copies, sprite frames.
#include "display/draw.h"

#include "data/image.h"
#include "display/display.h"
#include "platform/i_video.h"
#include "shell/actor.h"
#include "shell/shell.h"

// Each fill or copy is cut down to the visible part of its target before the platform layer sees
// it, and one with nothing left answers False without a platform call. The usual path is to find
// the target surface, clip against the four limits here and run the platform operation through a
// retry loop. Sprite frames first look up their rectangle on the sheet and may be clipped against
// an actor's own rectangle as well. The limits are inclusive and shared, so a narrowed clip stays
// in force for later drawing until it is changed.
int clipLeft = 0, clipTop = 0, clipRight = 639, clipBottom = 479;

namespace {

// The answer of a platform operation as a drawing result; a busy surface is
// asked again at once.
template <typename Op>
int Perform(Op op) {
  for (;;) {
    int rc = op();
    if (rc == VideoOk) return True;
    if (rc == VideoStillDrawing) continue;
    // Asking again cannot bring a lost surface back, so the loss is recorded and this drawing is
    // dropped; other failures are dropped without a record.
    if (rc == VideoSurfaceLost) MarkSurfacesLost();
    return False;
  }
}

// Clips against the clip rectangle and against the destination's own size,
// so that no rectangle handed on lies outside the surface even when the clip
// rectangle was set wider than the screen.
bool ClipToTarget(PlatformSurface* target, int* x, int* y, int* w, int* h, int* sx, int* sy) {
  int right = clipRight, bottom = clipBottom;
  int left = clipLeft < 0 ? 0 : clipLeft;
  int top = clipTop < 0 ? 0 : clipTop;
  int tw = I_SurfaceWidth(target), th = I_SurfaceHeight(target);
  // The limits are inclusive, so on a target 640 pixels wide a clipRight of 700 becomes 639.
  if (right > tw - 1) right = tw - 1;
  if (bottom > th - 1) bottom = th - 1;
  return ClipRect(x, y, w, h, sx, sy, left, top, right, bottom);
}

// Clipping moves sx and sy along with x and y, but measures against the back buffer only, not
// against the size of the source.
int Copy(int x, int y, Surface* surface, int sx, int sy, int width, int height, bool keyed) {
  PlatformSurface* back = DisplayBackBuffer();
  if (!back || !surface || !surface->surface) return False;
  if (!ClipToTarget(back, &x, &y, &width, &height, &sx, &sy)) return False;
  return Perform([&] { return I_Blit(back, x, y, surface->surface, sx, sy, width, height, keyed); });
}

int FrameDraw(Actor* clipActor, int x, int y, Image* image, int frame, bool keyed) {
  if (!image || !image->surface || !image->frames) return False;
  // A frame the sheet does not have would be read from outside its table.
  if (frame < 0 || frame >= image->frameCount) return False;
  const SpriteFrame& f = image->frames[frame];
  int sx = f.left, sy = f.top, w = f.width, h = f.height;
  // The offset goes in before any clipping, so that the clips test the place where the pixels
  // really land.
  x += f.drawOffsetX;
  y += f.drawOffsetY;
  // An actor whose clipLeft and clipTop are both 0 is drawn under the global clip alone, whatever
  // its right and bottom hold.
  if (clipActor && (clipActor->clipLeft != 0 || clipActor->clipTop != 0)) {
    if (!ClipRect(&x, &y, &w, &h, &sx, &sy, clipActor->clipLeft, clipActor->clipTop,
                  clipActor->clipRight, clipActor->clipBottom))
      return False;
  }
  return Copy(x, y, image->surface, sx, sy, w, h, keyed);
}

}  // namespace

// The values are changed in place step by step, so after false they may be half adjusted and must
// not be used.
bool ClipRect(int* x, int* y, int* width, int* height, int* sx, int* sy, int left, int top,
              int right, int bottom) {
  if (*width <= 0 || *height <= 0) return false;
  // With left 0, an x of -5 and a width of 20 become x 0 and width 15, and sx moves on by 5. x is
  // set last because the width and sx steps need its old value.
  if (*x < left) {
    *width -= left - *x;
    if (*width <= 0) return false;
    if (sx) *sx += left - *x;
    *x = left;
  }
  // With right 639, x 630 and width 20 would end at 649, so the width becomes 10. The source
  // position stays, as the left edge has not moved.
  if (*x + *width - 1 > right) {
    *width = right - *x + 1;
    if (*width <= 0) return false;
  }
  if (*y < top) {
    *height -= top - *y;
    if (*height <= 0) return false;
    if (sy) *sy += top - *y;
    *y = top;
  }
  if (*y + *height - 1 > bottom) {
    *height = bottom - *y + 1;
    if (*height <= 0) return false;
  }
  return true;
}

void SetClip(int left, int top, int right, int bottom) {
  clipLeft = left;
  clipTop = top;
  clipRight = right;
  clipBottom = bottom;
}

void ResetClip() { SetClip(0, 0, screenWidth - 1, screenHeight - 1); }

int FillRect(int x, int y, int width, int height, int colour) {
  PlatformSurface* back = DisplayBackBuffer();
  if (!back) return False;
  if (!ClipToTarget(back, &x, &y, &width, &height, nullptr, nullptr)) return False;
  return Perform([&] { return I_FillRect(back, x, y, width, height, (uint32_t)colour); });
}

// Each side is a fill of its own, so a frame partly outside the clip keeps its visible sides. The
// answer is True even when no side was drawn.
int FrameRect(int x, int y, int width, int height, int colour) {
  FillRect(x, y, width, 1, colour);
  FillRect(x, y, 1, height, colour);
  FillRect(x, y + height - 1, width, 1, colour);
  FillRect(x + width - 1, y, 1, height, colour);
  return True;
}

int BlitOpaque(int x, int y, Surface* surface, int sx, int sy, int width, int height) {
  return Copy(x, y, surface, sx, sy, width, height, false);
}

int BlitKeyed(int x, int y, Surface* surface, int sx, int sy, int width, int height) {
  return Copy(x, y, surface, sx, sy, width, height, true);
}

// The global clip applies to off-screen surfaces too: a clip narrowed for the screen also cuts
// what is filled here.
int FillSurfaceRect(Surface* surface, int x, int y, int width, int height, int colour) {
  if (!surface || !surface->surface) return False;
  if (!ClipToTarget(surface->surface, &x, &y, &width, &height, nullptr, nullptr)) return False;
  PlatformSurface* target = surface->surface;
  return Perform([&] { return I_FillRect(target, x, y, width, height, (uint32_t)colour); });
}

// Copies the whole screen area without regard to the clip rectangle; both buffers must exist.
int CopyFrontToBack() {
  PlatformSurface* back = DisplayBackBuffer();
  PlatformSurface* front = DisplayFrontBuffer();
  if (!back || !front) return False;
  return Perform(
      [&] { return I_Blit(back, 0, 0, front, 0, 0, screenWidth, screenHeight, false); });
}

int DrawFrame(Actor* clipActor, int x, int y, Image* image, int frame) {
  return FrameDraw(clipActor, x, y, image, frame, true);
}

int DrawFrameOpaque(Actor* clipActor, int x, int y, Image* image, int frame) {
  return FrameDraw(clipActor, x, y, image, frame, false);
}
