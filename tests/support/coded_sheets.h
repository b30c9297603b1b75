// Pictures whose every frame is one solid colour that names its sheet and
// its frame, so that a pixel of the screen tells which frame was drawn
// there; and checks of what the screen shows against tables of (what, where,
// which frame). The game's own art plays no part: these stand in for it.
#pragma once

#include <cstdint>
#include <string>

namespace coded {

// The sheets, as the game loads them from Graphics/.
enum Sheet {
  SheetSprites = 40,     // "Sprites.gfx": 256 frames of 8 x 8
  SheetBlocks = 41,      // "Blocks.gfx": 256 frames of 8 x 8
  SheetFonts = 42,       // "Fonts.gfx": 540 glyphs of 6 x 8
  SheetMenu = 43,        // "Progress.gfx": 48 frames of 8 x 8
  SheetBackground = 44,  // "Default.bkd": one frame, the whole screen
  SheetTitle = 45,       // "Title.gfx": one frame, the whole screen
};

constexpr int GlyphWidth = 6;

// Writes the six pictures into folder/Graphics (made when missing).
void WriteSheets(const std::string& folder);

// The 16-bit pixel that frame `frame` of `sheet` shows.
uint16_t Code(int sheet, int frame);
// The pixel at (x, y) of the picture on the screen (the buffer shown by the
// last flip).
uint16_t ScreenPixel(int x, int y);
// A pixel in words: "sprite frame 82", "glyph 'A' (+236)", "black", ...
std::string Describe(uint16_t pixel);

// A frame drawn with its top-left corner at (x, y). The check looks at one
// corner of it: the corner's pixel shows the frame and its two outward
// neighbours do not, which pins the frame's place to the pixel.
enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
struct Piece {
  const char* what;
  int sheet;
  int frame;
  int x, y;
  Corner corner;
};
void ExpectPiece(const Piece& piece);

// A line of text in the fixture font (glyph c is frame c - 32 + base),
// drawn from x, centred on x or ending at x. The check pins the first
// glyph's top-left corner and the last glyph's top-right corner.
enum Align { AlignLeft, AlignCentre, AlignRight };
struct Label {
  const char* what;
  const char* text;
  int base;
  int spacing;
  int x, y;
  Align align;
};
void ExpectLabel(const Label& label);
// True when the label's glyphs show where ExpectLabel would look for them.
bool LabelShown(const Label& label);

// The tip of a balloon's pointer (modes 0 to 4) touching (x, y): the
// pointer's one-pixel line ends exactly there, in the balloon's grey.
void ExpectBalloonPointer(const char* what, int x, int y, int mode);

}  // namespace coded
