/*
 * Plays the part of the mouse and the art for front-end code under test. The mouse functions
 * overwrite the global pointer position and the current and previous button states, from which a
 * press or release is told; the test then runs the code and reads the result with BackPixel, which
 * needs an open display.
 */
#include "support/front_support.h"

#include "data/image.h"
#include "display/display.h"
#include "display/draw.h"
#include "platform/i_system.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "support/null_display.h"

namespace front {

// The leading :: reaches the global function; without it this would call itself forever.
void OpenNullDisplay() { ::OpenNullDisplay(); }

uint16_t BackPixel(int x, int y) {
  uint16_t* p = LockScreen(x, y, 1, 1);
  uint16_t value = p ? *p : 0;
  UnlockScreen();
  return value;
}

void ClearBack() { FillRect(0, 0, screenWidth, screenHeight, 0); }

void MouseAt(int x, int y) {
  cursorX = x;
  cursorY = y;
}

void PressLeft(int x, int y) {
  MouseAt(x, y);
  prevLeftDown = 0;
  leftDown = 1;
  // Clears the right button so that only the left one has an edge; HoldLeft and ReleaseLeft leave
  // the right button's state as it was.
  prevRightDown = rightDown = 0;
}

void HoldLeft(int x, int y) {
  MouseAt(x, y);
  prevLeftDown = 1;
  leftDown = 1;
}

void ReleaseLeft(int x, int y) {
  MouseAt(x, y);
  prevLeftDown = 1;
  leftDown = 0;
}

void PressRight(int x, int y) {
  MouseAt(x, y);
  prevRightDown = 0;
  rightDown = 1;
  prevLeftDown = leftDown = 0;
}

void MouseIdle(int x, int y) {
  MouseAt(x, y);
  prevLeftDown = leftDown = 0;
  prevRightDown = rightDown = 0;
}

Image* MakeSheet(int count, int width, int height, int blackFrames) {
  // Rounds up, so 17 frames take two rows; the 15 spare cells stay white and get no frame entry.
  int rows = (count + 15) / 16;
  Image* image = NewImage(16 * width, rows * height, 24);
  if (!image) return nullptr;
  // Every pixel white so that frames show on the screen.
  for (int i = 0; i < image->width * image->height * 3; i++) image->pixels[i] = 255;
  for (int i = 0; i < count; i++) {
    int left = (i % 16) * width, top = (i / 16) * height;
    AddSpriteFrame(image, left, top, width, height);
    if (i < blackFrames)
      for (int y = top; y < top + height; y++)
        for (int x = left; x < left + width; x++)
          for (int c = 0; c < 3; c++) image->pixels[(y * image->width + x) * 3 + c] = 0;
  }
  // Without a display the image has pixels and frames only.
  if (DisplayReady()) CreateImageSurface(image);
  return image;
}

}  // namespace front
