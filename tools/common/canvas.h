// Pictures the tools draw for people: an RGB canvas with filled boxes,
// lines, the game's own pictures (sprite frames read by the game's image
// loader) and text in the game's sprite fonts, written out as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image;

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top first, 3 bytes a pixel
};

// Colours as 0xRRGGBB.
void NewCanvas(Canvas* canvas, int width, int height, uint32_t colour);
void FillBox(Canvas* canvas, int x, int y, int width, int height, uint32_t colour);
// Blends the box with the colour: alpha 0 to 255.
void ShadeBox(Canvas* canvas, int x, int y, int width, int height, uint32_t colour, int alpha);
void DrawLine(Canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour);
void DrawDot(Canvas* canvas, int x, int y, int radius, uint32_t colour);

// A picture of the game (GFX or ILBM) read by the game's own loader; null,
// with a message on stderr, when it cannot be read. Free with FreeImage.
Image* LoadToolPicture(const std::string& path);
// Draws a sprite frame with its top-left corner at (x, y), at 1 / shrink of
// its size (each drawn pixel the average of shrink x shrink). keyed: the
// picture's colour key is left out.
void DrawPictureFrame(Canvas* canvas, const Image* picture, int frame, int x, int y, int shrink,
                      bool keyed);

// Text in a sprite font whose glyph for character c is frame c - 32 + base,
// as the game draws it; tinted: every drawn pixel takes the colour instead.
int TextWidth(const Image* font, int base, const std::string& text);
void DrawText(Canvas* canvas, const Image* font, int base, int x, int y, const std::string& text);
void DrawTintedText(Canvas* canvas, const Image* font, int base, int x, int y,
                    const std::string& text, uint32_t colour);

// Writes RGB rows as a PNG file; false, with a message, when it cannot.
bool WritePng(const char* path, int width, int height, const std::vector<uint8_t>& rgb);
bool WriteCanvas(const Canvas& canvas, const char* path);

// The game folder that holds Graphics/Blocks.gfx: the one given, else the
// folder above a world file's own (FILE in <game>/Worlds/), else build/game,
// else the working folder. Empty when none holds it.
std::string FindGameFolder(const std::string& given, const std::string& worldPath);
