// The level editor's labels: white text with a transparent background in a
// named system font, drawn onto the back buffer. Not clipped by the clip
// rectangle of the drawing primitives.
#include "display/text.h"

#include "platform/i_video.h"

void DrawGdiString(const char* text, int x, int y, const char* face, int height) {
  if (!text || !face) return;
  PlatformSurface* back = I_BackBuffer();
  if (!back) return;
  I_DrawText(back, text, x, y, face, height);
}
