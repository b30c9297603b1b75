// Sprite-font text (minimal bodies, being filled in).
#include "display/text.h"

void DrawString(Actor*, int, int, const char*, Image*, int, int) {}
int StringWidth(const char*, Image*, int, int) { return 0; }
void DrawStringCentred(Actor*, int, int, const char*, Image*, int, int) {}
void DrawStringRight(Actor*, int, int, const char*, Image*, int, int) {}
void DrawStringWithCaret(Actor*, int, int, const char*, Image*, int, int, int, int) {}
int WrapString(char*, int, Image*, int, int, int* lineCount) {
  if (lineCount) *lineCount = 0;
  return 0;
}
void DrawWrappedString(Actor*, int, int, const char*, Image*, int, int, int) {}
