// Helpers for the front-end tests: a null display, scripted mouse states and
// small hand-made sprite sheets.
#pragma once

#include <cstdint>

struct Image;

namespace front {

// Selects the null platform, makes its window and the 640x480 display.
void OpenNullDisplay();
// The packed pixel of the back buffer at (x, y).
uint16_t BackPixel(int x, int y);
// Fills the whole back buffer black.
void ClearBack();

// The mouse as a frame sees it: pointer position and both edges.
void MouseAt(int x, int y);
void PressLeft(int x, int y);    // left button goes down this frame
void HoldLeft(int x, int y);     // left button stays down
void ReleaseLeft(int x, int y);  // left button comes up this frame
void PressRight(int x, int y);
void MouseIdle(int x, int y);    // no button, no edge

// A sprite sheet of count frames, each width x height, side by side in rows
// of 16 (24-bit, with a display surface when the display is open). Frames
// are white, except the first blackFrames, which are black and so draw
// nothing (black is the sheet's colour key).
Image* MakeSheet(int count, int width, int height, int blackFrames = 0);

}  // namespace front
