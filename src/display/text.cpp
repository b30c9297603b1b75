// Text drawn with sprite fonts. The glyph of character c is frame
// c - 32 + base of the font's sheet; a character without a glyph neither
// draws nor moves the pen. "@" marks the line breaks of wrapped text.
#include "display/text.h"

#include "data/image.h"
#include "display/draw.h"

// The frame of a character, or -1 when the font has none for it.
static int GlyphOf(unsigned char c, Image* font, int base) {
  if (!font) return -1;
  // With base 236, "A" (65) is frame 269 and the space is frame 236 itself. As c is unsigned,
  // codes from 128 up give higher frames instead of negative ones.
  int glyph = (int)c - 32 + base;
  if (glyph < 0 || glyph >= font->frameCount || !font->frames) return -1;
  return glyph;
}

// The glyph must have passed GlyphOf, since nothing is checked here. A spacing of -1 moves each
// following letter one pixel closer.
static int Advance(Image* font, int glyph, int spacing) {
  return font->frames[glyph].logicalWidth + spacing;
}

void DrawString(Actor* clipActor, int x, int y, const char* text, Image* font, int base, int spacing) {
  if (!text || !font) return;
  int pen = x;
  for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
    int glyph = GlyphOf(*p, font, base);
    if (glyph < 0) continue;
    // The result is ignored: a glyph that is clipped away still moves the pen, so the visible rest
    // keeps its place.
    DrawFrame(clipActor, pen, y, font, glyph);
    pen += Advance(font, glyph, spacing);
  }
}

// Skips the same characters as DrawString, so the answer is exactly how far its pen travels,
// including the spacing after the last glyph: three glyphs of 8 with spacing -1 give 21.
int StringWidth(const char* text, Image* font, int base, int spacing) {
  if (!text || !font) return 0;
  int width = 0;
  for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
    int glyph = GlyphOf(*p, font, base);
    if (glyph >= 0) width += Advance(font, glyph, spacing);
  }
  return width;
}

void DrawStringCentred(Actor* clipActor, int x, int y, const char* text, Image* font, int base,
                       int spacing) {
  DrawString(clipActor, x - StringWidth(text, font, base, spacing) / 2, y, text, font, base, spacing);
}

void DrawStringRight(Actor* clipActor, int x, int y, const char* text, Image* font, int base,
                     int spacing) {
  DrawString(clipActor, x - StringWidth(text, font, base, spacing), y, text, font, base, spacing);
}

void DrawStringWithCaret(Actor* clipActor, int x, int y, const char* text, Image* font, int base,
                         int caretPos, int caretFrame, int spacing) {
  if (!font) return;
  if (!text) text = "";
  // caretFrame is a frame number of the sheet as it stands; base is not added to it.
  bool caretValid = font->frames && caretFrame >= 0 && caretFrame < font->frameCount;
  auto drawCaret = [&](int* pen) {
    if (!caretValid) return;
    DrawFrame(clipActor, *pen, y, font, caretFrame);
    *pen += font->frames[caretFrame].logicalWidth + spacing;
  };
  int pen = x;
  int index = 0;
  for (const unsigned char* p = (const unsigned char*)text; *p; p++, index++) {
    // caretPos counts characters, including those without a glyph, so this test comes before the
    // glyph lookup. The caret takes up room and pushes the rest of the text along.
    if (index == caretPos) drawCaret(&pen);
    int glyph = GlyphOf(*p, font, base);
    if (glyph < 0) continue;
    DrawFrame(clipActor, pen, y, font, glyph);
    pen += Advance(font, glyph, spacing);
  }
  // A position at or past the end puts the caret behind the last character, which also covers
  // empty text; a negative one draws no caret.
  if (caretPos >= index) drawCaret(&pen);
}

// Spaces are overwritten one for one, so the text keeps its length. With glyphs 10 wide, spacing 0
// and width 50, "aaa bbb cc" becomes "aaa@bbb@cc", with 3 lines and an answer of 30.
int WrapString(char* text, int width, Image* font, int base, int spacing, int* lineCount) {
  int lines = 1;
  int widest = 0;
  if (!text || !font) {
    if (lineCount) *lineCount = lines;
    return 0;
  }
  // In a font without a space glyph, spaces are skipped below and never become candidates, so the
  // text stays on one line.
  int spaceGlyph = GlyphOf(' ', font, base);
  int spaceWidth = spaceGlyph >= 0 ? font->frames[spaceGlyph].logicalWidth : 0;
  int x = 0;
  char* candidate = nullptr;  // the last space since the line began
  int candidateWidth = 0;     // the line's width before that space
  int candidateX = 0;         // x just after that space
  auto breakLine = [&]() {
    *candidate = '@';
    if (candidateWidth > widest) widest = candidateWidth;
    // What follows the broken space is already counted in x, so the new line starts with that
    // width rather than 0.
    x -= candidateX;
    lines++;
  };
  for (char* p = text; *p; p++) {
    int glyph = GlyphOf((unsigned char)*p, font, base);
    if (glyph < 0) continue;
    x += Advance(font, glyph, spacing);
    if (*p != ' ') continue;
    // The line is measured only when a word has ended, and with its trailing space. If it is too
    // wide, the break goes to the space before that word, so this must run before candidate moves
    // on. A word with no space before it on its line stays whole, however wide.
    if (x >= width && candidate) breakLine();
    candidate = p;
    candidateWidth = x - spacing - spaceWidth;
    candidateX = x;
  }
  // The last word has no space after it to trigger the test, so it is made once more here.
  if (x >= width && candidate) breakLine();
  x -= spacing;
  if (x > widest) widest = x;
  if (lineCount) *lineCount = lines;
  return widest;
}

void DrawWrappedString(Actor* clipActor, int x, int y, const char* text, Image* font, int base,
                       int lineHeight, int spacing) {
  if (!text || !font) return;
  int pen = x;
  for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
    // Tested before the glyph lookup, so the mark itself is not drawn even if the font has a glyph
    // for it. Two marks in a row leave an empty line.
    if (*p == '@') {
      pen = x;
      y += lineHeight;
      continue;
    }
    int glyph = GlyphOf(*p, font, base);
    if (glyph < 0) continue;
    DrawFrame(clipActor, pen, y, font, glyph);
    pen += Advance(font, glyph, spacing);
  }
}
