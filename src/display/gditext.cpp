// The level editor's labels: text in a named system font on the back buffer.
#include "display/text.h"

void DrawGdiString(const char*, int, int, const char*, int) {}
