// Drawing primitives: clipping against the clip rectangle and an actor's,
// fills, outlines, opaque and keyed copies, sprite frames.
#include <gtest/gtest.h>

#include <cstring>

#include "data/image.h"
#include "display/display.h"
#include "display/draw.h"
#include "shell/actor.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/shell_support.h"

namespace {

// Registers no scene, so the back buffer holds only what a test draws.
void NoScene() {}

// Each test starts with a black back buffer and a full clip, so a pixel of 0 means "not drawn".
// Tests draw to the back buffer and read it there, without flipping.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(shell_test::Start(NoScene), 0);
    shell_test::FinishStartupFrames();
    // The clip rectangle is global and would cut the clearing fill, so it is reset first.
    ResetClip();
    FillRect(0, 0, 640, 480, 0);
  }
  void TearDown() override {
    ResetClip();
    // sheet starts zeroed, so the surface is null in tests that never call MakeSheet.
    if (sheet.surface) FreeSurface(sheet.surface);
    shell_test::Stop();
  }
  static uint16_t Pixel(int x, int y) {
    uint16_t* p = LockScreen(0, 0, 640, 480);
    uint16_t v = p ? p[y * ScreenPitch() + x] : 0xDEAD;
    UnlockScreen();
    return v;
  }
  // How many pixels of the rectangle have the colour.
  static int Count(int x, int y, int w, int h, uint16_t colour) {
    uint16_t* p = LockScreen(0, 0, 640, 480);
    int n = 0;
    // Nothing is clipped here: the caller must keep the rectangle on the screen.
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += p[j * ScreenPitch() + i] == colour;
    UnlockScreen();
    return n;
  }
  // A 20x20 sheet whose row r holds the colour r + 1 (0x0001 .. 0x0014),
  // except pixel (5, 5), which is the colour key 0xF81F. Frame 0 is the
  // whole sheet, frame 1 its lower half drawn 3 pixels further right.
  void MakeSheet() {
    sheet.surface = NewSurface(20, 20);
    ASSERT_NE(sheet.surface, nullptr);
    uint16_t* p = LockSurface(sheet.surface, 0, 0, 20, 20);
    ASSERT_NE(p, nullptr);
    // Colours begin at 1 so that no sheet pixel looks like the black background, and a pixel on
    // the screen tells which row it came from.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) p[y * SurfacePitch(sheet.surface) + x] = (uint16_t)(y + 1);
    p[5 * SurfacePitch(sheet.surface) + 5] = 0xF81F;
    UnlockSurface(sheet.surface);
    SetSurfaceKey(sheet.surface, 0xF81F);
    frames[0] = SpriteFrame{0, 0, 20, 20, 0, 0, 20, 20, 0};
    frames[1] = SpriteFrame{0, 10, 20, 10, 3, 0, 20, 10, 0};
    // The sheet points at the fixture's own array, so a test can change a frame afterwards by
    // writing to frames.
    sheet.frames = frames;
    sheet.frameCount = 2;
  }
  Image sheet = {};
  SpriteFrame frames[2];
};

}  // namespace

// Both far edges belong to the clip, hence the + 1 in widths: x 95 to 104 against right edge 100
// leaves 95 to 100, 6 pixels. Cutting on the left or top also advances the source: x 5 moves to
// 10, the width drops to 5 and sx becomes 5.
TEST(ClipRect, CutsAndMovesTheSourceWithTheDestination) {
  struct Case {
    int x, y, w, h;
    bool drawn;
    int ex, ey, ew, eh, esx, esy;
  } cases[] = {
      // clip rectangle 10, 20 .. 100, 200 (inclusive)
      {20, 30, 10, 10, true, 20, 30, 10, 10, 0, 0},    // inside
      {5, 30, 10, 10, true, 10, 30, 5, 10, 5, 0},      // over the left edge
      {95, 30, 10, 10, true, 95, 30, 6, 10, 0, 0},     // over the right edge
      {20, 15, 10, 10, true, 20, 20, 10, 5, 0, 5},     // over the top edge
      {20, 195, 10, 10, true, 20, 195, 10, 6, 0, 0},   // over the bottom edge
      {0, 0, 200, 300, true, 10, 20, 91, 181, 10, 20}, // over all four
      {0, 30, 10, 10, false, 0, 0, 0, 0, 0, 0},        // wholly left
      {101, 30, 10, 10, false, 0, 0, 0, 0, 0, 0},      // wholly right
      {20, 201, 10, 10, false, 0, 0, 0, 0, 0, 0},      // wholly below
      {20, 30, 0, 10, false, 0, 0, 0, 0, 0, 0},        // no width
      {20, 30, 10, -3, false, 0, 0, 0, 0, 0, 0},       // no height
      {100, 200, 1, 1, true, 100, 200, 1, 1, 0, 0},    // the inclusive corner
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y, w = c.w, h = c.h, sx = 0, sy = 0;
    bool drawn = ClipRect(&x, &y, &w, &h, &sx, &sy, 10, 20, 100, 200);
    EXPECT_EQ(drawn, c.drawn) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    // The rectangle is compared only when something is to be drawn; after false its values carry
    // no promise.
    if (!drawn || !c.drawn) continue;
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(y, c.ey);
    EXPECT_EQ(w, c.ew);
    EXPECT_EQ(h, c.eh);
    EXPECT_EQ(sx, c.esx);
    EXPECT_EQ(sy, c.esy);
  }
}

TEST_F(DrawTest, FillIsCutAtTheClipRectangle) {
  SetClip(100, 100, 199, 149);
  EXPECT_EQ(FillRect(50, 120, 100, 10, 0x1111), -1);
  // The fill spans x 50 to 149 and the clip starts at 100, leaving 50 columns of 10 rows. The same
  // count over the whole screen and over the expected area proves that nothing landed elsewhere.
  EXPECT_EQ(Count(0, 0, 640, 480, 0x1111), 50 * 10);
  EXPECT_EQ(Count(100, 120, 50, 10, 0x1111), 50 * 10);
  EXPECT_EQ(FillRect(300, 120, 10, 10, 0x2222), 0) << "wholly outside";
  EXPECT_EQ(Count(0, 0, 640, 480, 0x2222), 0);
  ResetClip();
  EXPECT_EQ(FillRect(630, 470, 50, 50, 0x3333), -1);
  EXPECT_EQ(Count(0, 0, 640, 480, 0x3333), 100);
}

// The clip alone does not protect the buffer; a fill must also be cut at the screen's own edges.
TEST_F(DrawTest, ClipRectangleWiderThanTheScreenStillStaysOnIt) {
  SetClip(-50, -50, 5000, 5000);
  EXPECT_EQ(FillRect(-10, -10, 700, 600, 0x4444), -1);
  EXPECT_EQ(Count(0, 0, 640, 480, 0x4444), 640 * 480);
}

TEST_F(DrawTest, FrameRectDrawsTheFourEdgesAndSingleLines) {
  EXPECT_EQ(FrameRect(10, 10, 5, 4, 0x5555), -1);
  // 20 pixels less the 3x2 interior leaves 14.
  EXPECT_EQ(Count(10, 10, 5, 4, 0x5555), 5 * 4 - 3 * 2);
  EXPECT_EQ(Pixel(12, 11), 0);
  EXPECT_EQ(FrameRect(100, 100, 1, 30, 0x6666), -1);
  EXPECT_EQ(Count(0, 0, 640, 480, 0x6666), 30);
  EXPECT_EQ(FrameRect(200, 200, 30, 1, 0x7777), -1);
  EXPECT_EQ(Count(0, 0, 640, 480, 0x7777), 30);
  // Unlike FillRect, the result does not tell whether anything was visible.
  EXPECT_EQ(FrameRect(700, 700, 3, 3, 0x1), -1) << "always answers true";
}

TEST_F(DrawTest, KeyedCopySkipsTheKeyAndOpaqueCopyDoesNot) {
  MakeSheet();
  // The background is neither black, the key nor a row colour, so a transparent pixel cannot be
  // confused with one drawn black.
  EXPECT_EQ(FillRect(0, 0, 640, 480, 0x0FF0), -1);
  EXPECT_EQ(BlitKeyed(50, 60, sheet.surface, 0, 0, 20, 20), -1);
  EXPECT_EQ(Pixel(55, 65), 0x0FF0) << "the key pixel is transparent";
  EXPECT_EQ(Pixel(56, 65), 6);
  EXPECT_EQ(BlitOpaque(50, 60, sheet.surface, 0, 0, 20, 20), -1);
  EXPECT_EQ(Pixel(55, 65), 0xF81F);
  // A keyed copy after an opaque one still keys.
  EXPECT_EQ(BlitKeyed(150, 60, sheet.surface, 0, 0, 20, 20), -1);
  EXPECT_EQ(Pixel(155, 65), 0x0FF0);
}

// The frame covers y 95 to 114 and the clip removes its first 5 rows. Screen row 100 therefore
// shows sheet row 5, colour 6, and row 114 shows the last one, colour 20.
TEST_F(DrawTest, CopyPartlyAboveTheClipIsDrawnFromTheMatchingRow) {
  MakeSheet();
  SetClip(0, 100, 639, 479);
  EXPECT_EQ(DrawFrameOpaque(nullptr, 10, 95, &sheet, 0), -1);
  // Row 100 of the screen shows row 5 of the frame, not row 0.
  EXPECT_EQ(Pixel(12, 100), 6);
  EXPECT_EQ(Pixel(12, 114), 20);
  EXPECT_EQ(Pixel(12, 115), 0);
  EXPECT_EQ(Pixel(12, 99), 0);
}

// The offset 3 moves the frame to x 103 to 122. The key pixel lies in the upper half of the sheet,
// outside frame 1, so the keyed copy still fills all 20 x 10 pixels.
TEST_F(DrawTest, FrameUsesItsRectangleAndOffsets) {
  MakeSheet();
  EXPECT_EQ(DrawFrame(nullptr, 100, 100, &sheet, 1), -1);
  EXPECT_EQ(Pixel(103, 100), 11) << "row 10 of the sheet at the offset";
  EXPECT_EQ(Pixel(102, 100), 0);
  EXPECT_EQ(Pixel(122, 109), 20);
  EXPECT_EQ(Count(0, 0, 640, 480, 0), 640 * 480 - 20 * 10);
  EXPECT_EQ(DrawFrame(nullptr, 0, 0, &sheet, 2), 0) << "a frame the sheet lacks";
  EXPECT_EQ(DrawFrame(nullptr, 0, 0, &sheet, -1), 0);
  EXPECT_EQ(DrawFrame(nullptr, 0, 0, nullptr, 0), 0);
}

// An actor whose clipLeft and clipTop are both 0 is drawn unclipped, whatever its right and bottom
// say. Setting either one to nonzero turns all four edges on.
TEST_F(DrawTest, ActorClipAppliesOnlyWhenLeftOrTopIsSet) {
  MakeSheet();
  Actor actor = {};
  actor.clipLeft = 0;
  actor.clipTop = 0;
  actor.clipRight = 100;
  actor.clipBottom = 100;
  EXPECT_EQ(DrawFrameOpaque(&actor, 95, 20, &sheet, 0), -1);
  EXPECT_EQ(Count(95, 20, 20, 20, 0), 0) << "left 0, top 0: no clip rectangle";
  FillRect(0, 0, 640, 480, 0);
  actor.clipLeft = 1;
  EXPECT_EQ(DrawFrameOpaque(&actor, 95, 20, &sheet, 0), -1);
  // Columns 95 to 100 are drawn, 6 of the 20; the other 14 stay black.
  EXPECT_EQ(Count(95, 20, 6, 20, 0), 0);
  EXPECT_EQ(Count(101, 20, 14, 20, 0), 14 * 20);
  FillRect(0, 0, 640, 480, 0);
  // The actor's rectangle and the global one both cut.
  actor.clipLeft = 0;
  actor.clipTop = 25;
  // The actor's top 25 and the global bottom 30 leave rows 25 to 30, which is 6 rows of 20 pixels.
  SetClip(0, 0, 639, 30);
  EXPECT_EQ(DrawFrameOpaque(&actor, 10, 20, &sheet, 0), -1);
  EXPECT_EQ(Pixel(10, 25), 6);
  EXPECT_EQ(Count(10, 0, 20, 480, 0), 20 * 480 - 20 * 6);
  ResetClip();
  EXPECT_EQ(DrawFrameOpaque(&actor, 300, 300, &sheet, 0), 0) << "wholly outside the actor's";
}

// The global clip holds for off-screen targets too: x 5 to 14 is cut at 9, leaving 5 pixels.
TEST_F(DrawTest, SurfaceFillIsClippedByTheScreenClip) {
  MakeSheet();
  SetClip(0, 0, 9, 9);
  EXPECT_EQ(FillSurfaceRect(sheet.surface, 5, 0, 10, 1, 0x1234), -1);
  // Reset before the copy, or the clip would cut what is brought to the screen for counting.
  ResetClip();
  BlitOpaque(0, 0, sheet.surface, 0, 0, 20, 20);
  EXPECT_EQ(Count(0, 0, 20, 1, 0x1234), 5);
  EXPECT_EQ(FillSurfaceRect(sheet.surface, 15, 15, 20, 20, 0x4321), -1);
  BlitOpaque(0, 0, sheet.surface, 0, 0, 20, 20);
  EXPECT_EQ(Count(0, 0, 20, 20, 0x4321), 25) << "cut at the surface's own size";
}

// The frame asks for 40x40 from (10, 10), but only 10x10 of the sheet is left there. The copy
// shrinks to that and still answers -1.
TEST_F(DrawTest, SourceOutsideTheSheetIsNotRead) {
  MakeSheet();
  frames[1] = SpriteFrame{10, 10, 40, 40, 0, 0, 40, 40, 0};
  EXPECT_EQ(DrawFrameOpaque(nullptr, 200, 200, &sheet, 1), -1);
  EXPECT_EQ(Count(200, 200, 40, 40, 0), 40 * 40 - 10 * 10);
}
