// Text drawn with sprite fonts: a font is an image, the frame of its space
// glyph (base) and a letter spacing.
#pragma once

struct Actor;
struct Image;

void DrawString(Actor* clipActor, int x, int y, const char* text, Image* font, int base, int spacing);
int StringWidth(const char* text, Image* font, int base, int spacing);
void DrawStringCentred(Actor* clipActor, int x, int y, const char* text, Image* font, int base,
                       int spacing);
void DrawStringRight(Actor* clipActor, int x, int y, const char* text, Image* font, int base,
                     int spacing);
void DrawStringWithCaret(Actor* clipActor, int x, int y, const char* text, Image* font, int base,
                         int caretPos, int caretFrame, int spacing);
// Breaks text in place at spaces with "@"; answers the widest line.
int WrapString(char* text, int width, Image* font, int base, int spacing, int* lineCount);
void DrawWrappedString(Actor* clipActor, int x, int y, const char* text, Image* font, int base,
                       int lineHeight, int spacing);
void DrawGdiString(const char* text, int x, int y, const char* face, int height);
