// The present: the game's 16-bit picture shown in a 32-bit window or
// texture. Where the picture lands in the window (scaled by whole source
// pixels, black bars where the shapes differ), the colour of every 16-bit
// pixel in the window's format, the parts of the picture that changed since
// it was last shown, and the conversion of those parts. Internal to
// src/platform (and its tests).
#pragma once

#include <cstdint>
#include <vector>

// Where the picture lands in a window of the given size: the letterbox of
// a renderer with a logical size, scaled nearest-neighbour the way SDL's
// software renderer stretches it.
struct PresentMap {
  int windowWidth = 0, windowHeight = 0;
  int pictureWidth = 0, pictureHeight = 0;
  // The picture's rectangle in the window; the rest of the window is black.
  int left = 0, top = 0, width = 0, height = 0;
  // The rectangle has the picture's own size: no stretching.
  bool unscaled = false;
  // Every picture column fills exactly two window columns, in order.
  bool doubled = false;
  // For each column and row of the rectangle: the picture column and row shown.
  std::vector<int> column, row;
  // For each picture column and row, and one past the last: the first
  // column and row of the rectangle that shows it or a later one.
  std::vector<int> firstColumn, firstRow;
};

// The viewport (the picture's area before rounding) and the scale of a
// logical size in a window, as SDL's renderer works them out; the mouse is
// mapped through these.
struct PresentViewport {
  int x = 0, y = 0, width = 0, height = 0;
  float scale = 1.0f;
};

PresentViewport I_PictureViewport(int pictureWidth, int pictureHeight, int windowWidth,
                                  int windowHeight);
void I_MapPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight,
                  PresentMap* map);
// A window position to a picture position, as SDL's renderer maps mouse
// events for a logical size (not clamped: outside the picture gives
// positions outside it).
void I_WindowToPicture(const PresentViewport& viewport, int windowX, int windowY, int* x, int* y);

// The 32-bit value in windowFormat of every 16-bit pixel in pictureFormat
// (RGB565 or RGB555), 65536 entries. A stretched picture gets the colours
// of SDL's stretching copy (every channel scaled to 0-255, rounded down);
// one shown at its own size, or through a texture, the colours of SDL's
// pixel conversion, which rounds a little differently.
void I_MakeColourTable(uint32_t pictureFormat, uint32_t windowFormat, bool stretched,
                       uint32_t* table);

// A run of changed pixels in one picture row, columns first to last.
struct PresentSpan {
  int row, first, last;
};

// Compares the picture with the copy of the picture last shown, brings the
// copy up to date and lists the runs that changed, top to bottom. Runs are
// found in blocks of 8 pixels; runs closer than a few blocks are joined.
void I_FindChanges(const uint16_t* picture, int picturePitch, uint16_t* shown, int width,
                   int height, std::vector<PresentSpan>* spans);

// Writes the spans of the picture into the window's 32-bit pixels through
// the map and the colour table.
void I_ShowSpans(const PresentMap& map, const uint32_t* table, const uint16_t* picture,
                 int picturePitch, const std::vector<PresentSpan>& spans, uint8_t* window,
                 int windowPitch);

// Converts picture rows first to last - 1, unscaled, into 32-bit pixels
// (a texture's).
void I_ConvertRows(const uint32_t* table, const uint16_t* picture, int picturePitch, int width,
                   int first, int last, uint8_t* out, int outPitch);
