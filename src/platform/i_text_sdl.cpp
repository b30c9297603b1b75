// Text in a named installed font, drawn onto a platform surface.
#include "platform/i_video.h"

void I_DrawText(PlatformSurface*, const char*, int, int, const char*, int) {}
