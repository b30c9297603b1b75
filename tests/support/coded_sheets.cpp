// Coded fixture pictures and the checks of the screen against them (see
// coded_sheets.h).
#include "support/coded_sheets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "data/gfx.h"
#include "data/image.h"
#include "display/display.h"
#include "platform/i_video.h"
#include "shell/shell.h"

namespace coded {

namespace {

// Where one sheet's picture is written and how it is cut into frames. WriteSheet lays frames out
// by this and ExpectPiece finds corners by it, so both sides agree on the sizes.
struct SheetShape {
  int sheet;
  const char* file;
  int frameWidth, frameHeight, frames;
};

// Frame counts must stay below 1024, since Code keeps frame + 1 in ten bits; the largest here,
// 540, leaves room.
const SheetShape shapes[] = {
    {SheetSprites, "Sprites.gfx", 8, 8, 256},      {SheetBlocks, "Blocks.gfx", 8, 8, 256},
    {SheetFonts, "Fonts.gfx", GlyphWidth, 8, 540}, {SheetMenu, "Progress.gfx", 8, 8, 48},
    {SheetBackground, "Default.bkd", 640, 480, 1}, {SheetTitle, "Title.gfx", 640, 480, 1},
};

// Null for a sheet without a row in shapes, which ExpectPiece reports as a failure before it uses
// the shape.
const SheetShape* ShapeOf(int sheet) {
  for (const SheetShape& s : shapes)
    if (s.sheet == sheet) return &s;
  return nullptr;
}

// A picture of frames side by side, 16 to a row, each filled with its code.
// The codes are exact 5-6-5 colours, so loading them (dithered or not)
// gives back the very same pixel values.
void WriteSheet(const SheetShape& shape, const std::string& path) {
  // A sheet with fewer than 16 frames is only as wide as they are, so a single full-screen frame
  // stays 640 wide. The 540 glyphs give 16 * 6 = 96 by 34 * 8 = 272 pixels.
  int across = shape.frames < 16 ? shape.frames : 16;
  int width = shape.frameWidth * across;
  int height = shape.frameHeight * ((shape.frames + 15) / 16);
  // Cells past the last frame stay black: 540 glyphs in 34 rows leave four of the 544 cells
  // unused.
  std::vector<uint8_t> pixels((size_t)width * height * 3, 0);
  std::vector<SpriteFrame> table(shape.frames);
  for (int i = 0; i < shape.frames; i++) {
    int left = (i % 16) * shape.frameWidth, top = (i / 16) * shape.frameHeight;
    table[i] = SpriteFrame{left,           top, shape.frameWidth, shape.frameHeight, 0, 0,
                           shape.frameWidth, shape.frameHeight, 0};
    uint16_t v = Code(shape.sheet, i);
    // Each 5-6-5 field goes to the top of its byte with zeros below, so reducing it again loses
    // nothing. Sprite frame 82 has code 0xA053, with fields 20, 2 and 19, and is written as (160,
    // 8, 152).
    uint8_t rgb[3] = {(uint8_t)(((v >> 11) & 31) << 3), (uint8_t)(((v >> 5) & 63) << 2),
                      (uint8_t)((v & 31) << 3)};
    for (int y = top; y < top + shape.frameHeight; y++)
      for (int x = left; x < left + shape.frameWidth; x++)
        std::memcpy(&pixels[((size_t)y * width + x) * 3], rgb, 3);
  }
  // A failed assertion leaves only this function, so WriteSheets still goes on to the next
  // picture.
  ASSERT_TRUE(SaveGFX(path.c_str(), width, height, 24, 0, pixels.data(), nullptr, shape.frames,
                      table.data()))
      << path;
}

bool Is(int x, int y, uint16_t code) { return ScreenPixel(x, y) == code; }

// Packed at each call because the value depends on the screen depth in force at that moment.
uint16_t Grey() { return (uint16_t)PackColour(194, 194, 194, screenDepth); }

}  // namespace

void WriteSheets(const std::string& folder) {
  std::filesystem::create_directories(folder + "/Graphics");
  for (const SheetShape& shape : shapes) WriteSheet(shape, folder + "/Graphics/" + shape.file);
}

// The sheet takes the top six bits and frame + 1 the low ten, so a low part of zero is never a
// frame. Glyph 'A' with base 0 is frame 33: (42 << 10) | 34 = 0xA822.
uint16_t Code(int sheet, int frame) { return (uint16_t)((sheet << 10) | (frame + 1)); }

uint16_t ScreenPixel(int x, int y) {
  PlatformSurface* front = DisplayFrontBuffer();
  // Points off the screen read as black instead of failing. A piece flush with the screen's edge
  // therefore passes the neighbour checks in ExpectPiece: the neighbour of (0, 0) at (-1, 0)
  // answers 0.
  if (!front || x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return 0;
  int pitch = 0;
  // The locked rectangle is one pixel at (x, y), so the pointer is already at the wanted pixel and
  // the pitch is not needed.
  uint16_t* p = (uint16_t*)I_LockSurface(front, x, y, 1, 1, &pitch);
  uint16_t value = p ? *p : 0;
  I_UnlockSurface(front);
  return value;
}

std::string Describe(uint16_t pixel) {
  if (pixel == 0) return "black";
  if (pixel == Grey()) return "the balloon's grey";
  // Undoes Code: 0xA822 gives sheet 42 and frame 33, told as "glyph frame 33". Low bits of zero
  // give frame -1, which falls through to the plain colour text.
  int sheet = pixel >> 10, frame = (pixel & 1023) - 1;
  char text[64];
  // Indexed by sheet - SheetSprites, so the order must follow the Sheet enum.
  const char* names[] = {"sprite", "block", "glyph", "menu", "background", "title"};
  if (sheet >= SheetSprites && sheet <= SheetTitle && frame >= 0) {
    std::snprintf(text, sizeof text, "%s frame %d", names[sheet - SheetSprites], frame);
  } else {
    std::snprintf(text, sizeof text, "colour 0x%04x", pixel);
  }
  return text;
}

void ExpectPiece(const Piece& piece) {
  const SheetShape* shape = ShapeOf(piece.sheet);
  ASSERT_NE(shape, nullptr);
  bool right = piece.corner == TopRight || piece.corner == BottomRight;
  bool bottom = piece.corner == BottomLeft || piece.corner == BottomRight;
  // The corner is the last pixel inside the frame: a frame 8 wide at x = 100 has its right corner
  // at 107, and the neighbour tested is 108.
  int cx = right ? piece.x + shape->frameWidth - 1 : piece.x;
  int cy = bottom ? piece.y + shape->frameHeight - 1 : piece.y;
  int out = right ? 1 : -1, down = bottom ? 1 : -1;
  uint16_t code = Code(piece.sheet, piece.frame);
  std::string want = Describe(code);
  EXPECT_TRUE(Is(cx, cy, code)) << piece.what << ": (" << cx << ", " << cy << ") shows "
                                << Describe(ScreenPixel(cx, cy)) << ", not " << want;
  // The neighbours may show anything but this same code, so a second copy of the frame touching on
  // that side fails the check too.
  EXPECT_FALSE(Is(cx + out, cy, code))
      << piece.what << ": " << want << " reaches past (" << cx << ", " << cy << ") sideways";
  EXPECT_FALSE(Is(cx, cy + down, code))
      << piece.what << ": " << want << " reaches past (" << cx << ", " << cy << ") up or down";
}

namespace {

// The first and the last glyph of a label as ExpectPiece checks them.
void LabelPieces(const Label& label, Piece* first, Piece* last) {
  int n = (int)std::strlen(label.text);
  int advance = GlyphWidth + label.spacing;
  int width = n * advance;
  int x = label.align == AlignLeft ? label.x
          : label.align == AlignRight ? label.x - width
                                      : label.x - width / 2;
  *first = {label.what, SheetFonts, (unsigned char)label.text[0] - 32 + label.base, x, label.y,
            TopLeft};
  *last = {label.what, SheetFonts, (unsigned char)label.text[n - 1] - 32 + label.base,
           x + (n - 1) * advance, label.y, TopRight};
}

// Looks at the corner pixel alone, not at its neighbours. Only the two top corners are handled,
// the ones LabelPieces produces.
bool PieceShown(const Piece& p) {
  int cx = p.corner == TopRight ? p.x + GlyphWidth - 1 : p.x;
  return Is(cx, p.y, Code(p.sheet, p.frame));
}

}  // namespace

void ExpectLabel(const Label& label) {
  // An empty text has no last glyph, so this must stop the check before LabelPieces reads text[n -
  // 1].
  ASSERT_GT(std::strlen(label.text), 0u);
  Piece first, last;
  LabelPieces(label, &first, &last);
  ExpectPiece(first);
  ExpectPiece(last);
}

// Records no test failure, so it can serve as a condition, such as waiting for a label or
// asserting that it is absent.
bool LabelShown(const Label& label) {
  Piece first, last;
  LabelPieces(label, &first, &last);
  return PieceShown(first) && PieceShown(last);
}

void ExpectBalloonPointer(const char* what, int x, int y, int mode) {
  // The last pixel of the pointer's line, and the way the line runs.
  int tx = x, ty = y, alongX = 0, alongY = 0;
  // Modes 1, 2 and the default have their tip one pixel before (x, y), as their lines run up or
  // left from there; modes 0 and 3 start on (x, y) itself.
  switch (mode) {
    case 0: alongY = 1; break;                  // line from (x, y) down
    case 1: case 2: ty = y - 1; alongY = -1; break;  // line from (x, y - 1) up
    case 3: alongX = 1; break;                  // line from (x, y) right
    default: tx = x - 1; alongX = -1; break;    // line from (x - 1, y) left
  }
  uint16_t grey = Grey();
  EXPECT_TRUE(Is(tx, ty, grey)) << what << ": (" << tx << ", " << ty << ") shows "
                                << Describe(ScreenPixel(tx, ty)) << ", not the pointer's tip";
  // A second grey pixel three steps along the line tells a line in the expected direction from a
  // stray grey dot.
  EXPECT_TRUE(Is(tx + 3 * alongX, ty + 3 * alongY, grey)) << what << ": the pointer's line";
  EXPECT_FALSE(Is(tx - alongX, ty - alongY, grey)) << what << ": the pointer goes past its tip";
  // Swapping the two steps turns the direction by a right angle: a line running down (0, 1) is
  // tested at one pixel to the right here and one to the left below.
  EXPECT_FALSE(Is(tx + alongY, ty + alongX, grey)) << what << ": the tip is wider than a pixel";
  EXPECT_FALSE(Is(tx - alongY, ty - alongX, grey)) << what << ": the tip is wider than a pixel";
}

}  // namespace coded
