// The display on the null platform: colour packing, the 15-bit fall-backs
// and their log lines, the surface table, the flip chain, locks and the
// restoration of lost surfaces.
#include <gtest/gtest.h>

#include <string>

#include "display/display.h"
#include "display/draw.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/shell_support.h"

namespace {

// A scene that notes whether its frames saw surfacesRestored.
std::string restoredSeen;
// Each frame adds one character, 'R' or '.', so the string records both how many frames the scene
// saw and in which of them the flag was up. Calls other than SceneFrame add nothing.
void WatchingScene(int call) {
  if (call == SceneFrame) restoredSeen += surfacesRestored ? 'R' : '.';
}
// restoredSeen is shared by all the tests here, so it is emptied at load time. A test can then
// compare the whole string.
void LoadWatchingScene() {
  restoredSeen.clear();
  RegisterScene("Watching", WatchingScene);
  SwitchScene(WatchingScene);
}

// SetUp does not start the shell, because some tests must first tell the null platform what to
// refuse. The reset in TearDown keeps those settings from reaching the next test.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_test::UseScratchFolder(); }
  void TearDown() override {
    shell_test::Stop();
    I_NullReset();
  }
};

// Overwrites the back buffer, so anything still wanted from there has to be read first. A failed
// lock gives 0xDEAD, which shows up as a mismatch instead of a null read.
uint16_t FrontPixel(int x, int y) {
  // The front buffer is what a screenshot shows; read it back through a copy.
  CopyFrontToBack();
  uint16_t* p = LockScreen(x, y, 1, 1);
  uint16_t v = p ? *p : 0xDEAD;
  UnlockScreen();
  return v;
}

}  // namespace

// At depth 16 green keeps 6 bits, at 15 only 5. So 8, 4, 8 packs to 1<<11 | 1<<5 | 1 = 0x0821 at
// 16, while at 15 the green 4 shifts out to 0 and leaves 1<<10 | 1 = 0x0401.
TEST(PackColour, PacksBothLayouts) {
  struct Case {
    int r, g, b, depth, expected;
  } cases[] = {
      {255, 0, 255, 16, 0xF81F}, {194, 194, 194, 16, 0xC618}, {0, 0, 0, 16, 0},
      {0, 0, 0, 15, 0},          {255, 255, 255, 16, 0xFFFF}, {255, 255, 255, 15, 0x7FFF},
      {255, 0, 255, 15, 0x7C1F}, {8, 4, 8, 16, 0x0821},       {8, 4, 8, 15, 0x0401},
      {0x1FF, 0x100, 0x2FF, 16, 0xF81F},  // only the low 8 bits count
  };
  for (const Case& c : cases)
    EXPECT_EQ(PackColour(c.r, c.g, c.b, c.depth), c.expected)
        << c.r << "," << c.g << "," << c.b << " at " << c.depth;
}

TEST_F(DisplayTest, DisplayRefusing16BitsRunsAt15) {
  I_SelectBackend(PlatformNull);
  I_NullReset();
  // Must follow I_NullReset, which would drop the refusal.
  I_NullRefuseDepth(16);
  ShellOptions options;
  options.backend = PlatformNull;
  options.loadData = LoadWatchingScene;
  // Removed so that the text searched for below can only come from this start.
  std::remove("Log.txt");
  // shell_test::Start resets the null platform, so start by hand here.
  ASSERT_EQ(StartUp(options), 0);
  std::string log = shell_test::ReadFile("Log.txt");
  EXPECT_NE(log.find("DD Set Display Mode: Ok\n"), std::string::npos) << log;
  // Five bits for each colour: 7c00 is bits 10 to 14, 3e0 bits 5 to 9, 1f bits 0 to 4. The numbers
  // are right-aligned, so the count of spaces matters to the search.
  EXPECT_NE(log.find("Pixel Format R Mask:     7c00\nPixel Format G Mask:      3e0\n"
                     "Pixel Format B Mask:       1f\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Screen Depth: 15\n"), std::string::npos) << log;
  EXPECT_EQ(screenDepth, 15);
  // A full-white fill reads back as 5-5-5 white.
  FillRect(0, 0, 640, 480, PackColour(255, 255, 255, screenDepth));
  // The screenshot is taken from the front buffer, so the fill has to be flipped there first.
  FlipScreen();
  ASSERT_TRUE(I_SaveScreenshot("display_test_15.ppm"));
  std::string ppm = shell_test::ReadFile("display_test_15.ppm");
  ASSERT_GT(ppm.size(), 20u);
  // The last byte is the blue of the last pixel. Full 5-bit blue, 31, must widen to 255; a plain
  // shift by 3 would give 248. The cast is needed where char is signed, as 255 would read as -1.
  EXPECT_EQ((unsigned char)ppm[ppm.size() - 1], 255);
  WindowProc(MsgDestroy, 0);
}

TEST_F(DisplayTest, FiveFiveFiveMasksAt16BitsMean15) {
  I_SelectBackend(PlatformNull);
  I_NullReset();
  // The 16-bit mode itself is accepted here; the depth of 15 has to come from the masks, not from
  // a refused mode.
  I_NullSetPixelMasks(0x7C00, 0x3E0, 0x1F);
  ShellOptions options;
  options.backend = PlatformNull;
  options.loadData = LoadWatchingScene;
  ASSERT_EQ(StartUp(options), 0);
  std::string log = shell_test::ReadFile("Log.txt");
  EXPECT_NE(log.find("DD Set Display Mode: Ok\n"), std::string::npos);
  EXPECT_NE(log.find("Screen Depth: 15\n"), std::string::npos) << log;
  EXPECT_EQ(screenDepth, 15);
  WindowProc(MsgDestroy, 0);
}

TEST_F(DisplayTest, RefusedModeIsLoggedAndTheGameGoesOnWithoutDrawing) {
  I_SelectBackend(PlatformNull);
  I_NullReset();
  I_NullRefuseDepth(16);
  I_NullRefuseDepth(15);
  ShellOptions options;
  options.backend = PlatformNull;
  options.loadData = LoadWatchingScene;
  ASSERT_EQ(StartUp(options), 0);
  // The whole log is compared, so this also proves that no pixel format or screen depth line
  // follows a failed mode.
  EXPECT_EQ(shell_test::ReadFile("Log.txt"),
            "DD Create: Ok\nDD Set Cooperative Level: Ok\nDD Set Display Mode: Failed\n"
            "Sound Is Enabled\n");
  EXPECT_EQ(screenDepth, 15) << "left at the partner depth";
  EXPECT_FALSE(DisplayReady());
  // The frames run; nothing is drawn and nothing breaks.
  PlatformMessage m;
  while (I_PeekMessage(&m)) WindowProc(m.kind, m.code);
  // 60 passes less the 53 start-up frames, which never reach the scene, leave 7 characters in
  // restoredSeen.
  for (int i = 0; i < 60; ++i) {
    int code;
    ASSERT_TRUE(RunLoopOnce(&code));
  }
  EXPECT_EQ(restoredSeen, ".......") << "53 start-up frames, then 7 game frames";
  EXPECT_EQ(FillRect(0, 0, 10, 10, 0), 0);
  WindowProc(MsgDestroy, 0);
}

// A slot is taken when inUse is -1 and free when it is 0. Filling all 64 also shows that starting
// up leaves no slot occupied.
TEST_F(DisplayTest, SurfaceTableHolds64) {
  ASSERT_EQ(shell_test::Start(LoadWatchingScene), 0);
  Surface* made[64];
  for (int i = 0; i < 64; ++i) {
    made[i] = NewSurface(8, 8);
    ASSERT_NE(made[i], nullptr) << i;
    EXPECT_EQ(made[i]->inUse, -1);
    EXPECT_EQ(made[i]->width, 8);
  }
  EXPECT_EQ(NewSurface(8, 8), nullptr) << "the 65th";
  FreeSurface(made[10]);
  EXPECT_EQ(made[10]->inUse, 0);
  EXPECT_EQ(made[10]->surface, nullptr);
  // With the other 63 slots still taken, only slot 10 can be handed out, so the same address comes
  // back.
  EXPECT_EQ(NewSurface(4, 4), made[10]) << "the first free slot is taken";
  FreeAllSurfaces();
  for (const Surface& s : surfaceTable) EXPECT_EQ(s.inUse, 0);
}

// Red goes to the front with the first flip and returns to the back with the second, when blue is
// shown. Were the flip a copy, the back buffer would still be blue.
TEST_F(DisplayTest, FlipShowsTheBackBufferAndSwapsTheBuffers) {
  ASSERT_EQ(shell_test::Start(LoadWatchingScene), 0);
  shell_test::FinishStartupFrames();
  const int red = PackColour(255, 0, 0, 16), blue = PackColour(0, 0, 255, 16);
  FillRect(0, 0, 640, 480, red);
  FlipScreen();
  FillRect(0, 0, 640, 480, blue);
  FlipScreen();
  // The back buffer now holds the picture of two flips ago.
  uint16_t* p = LockScreen(5, 5, 1, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, red);
  UnlockScreen();
  // Read last, since FrontPixel replaces the red back buffer just checked.
  EXPECT_EQ(FrontPixel(5, 5), blue);
}

TEST_F(DisplayTest, LockAddressesTheRectangleWithThePitch) {
  ASSERT_EQ(shell_test::Start(LoadWatchingScene), 0);
  shell_test::FinishStartupFrames();
  FillRect(0, 0, 640, 480, 0);
  // The pitch counts 16-bit pixels, not bytes, and may exceed the width, so rows are stepped by it
  // and not by 640.
  EXPECT_GE(ScreenPitch(), 640);
  uint16_t* p = LockScreen(100, 50, 20, 20);
  ASSERT_NE(p, nullptr);
  p[3 * ScreenPitch() + 7] = 0x1234;  // pixel (107, 53)
  UnlockScreen();
  // 630 + 20 passes 640, and the lock is refused outright; unlike a fill, it is not cut down to
  // the part on the screen.
  EXPECT_EQ(LockScreen(630, 470, 20, 20), nullptr) << "a rectangle outside the screen";
  FlipScreen();
  EXPECT_EQ(FrontPixel(107, 53), 0x1234);
  EXPECT_EQ(FrontPixel(106, 53), 0);
  Surface* s = NewSurface(30, 10);
  ASSERT_NE(s, nullptr);
  EXPECT_GE(SurfacePitch(s), 30);
  uint16_t* q = LockSurface(s, 0, 0, 30, 10);
  ASSERT_NE(q, nullptr);
  // Row 9, column 29 is the last pixel of the 30x10 surface. The one-pixel copy below brings it to
  // the screen's corner, which checks surface pitch and source position together.
  q[SurfacePitch(s) * 9 + 29] = 0xBEEF;
  UnlockSurface(s);
  EXPECT_EQ(BlitOpaque(0, 0, s, 29, 9, 1, 1), -1);
  uint16_t* r = LockScreen(0, 0, 1, 1);
  EXPECT_EQ(*r, 0xBEEF);
  UnlockScreen();
}

// restoredSeen ends as ".R.": one pass before the loss, the pass that restores, and one after it.
// The flag is thus up for exactly one frame.
TEST_F(DisplayTest, LostSurfacesAreRestoredAtTheStartOfTheNextFrame) {
  ASSERT_EQ(shell_test::Start(LoadWatchingScene), 0);
  shell_test::FinishStartupFrames();
  Surface* s = NewSurface(16, 16);
  ASSERT_NE(s, nullptr);
  shell_test::Pass();
  I_NullLoseSurfaces();
  // The failed copy is what raises surfacesLost; from then on drawing answers 0 until a frame
  // begins.
  EXPECT_EQ(BlitKeyed(0, 0, s, 0, 0, 16, 16), 0);
  EXPECT_NE(surfacesLost, 0);
  EXPECT_EQ(FillRect(0, 0, 4, 4, 0), 0) << "still lost until the next frame";
  shell_test::Pass();  // restores, then the scene sees the flag
  EXPECT_EQ(surfacesLost, 0);
  EXPECT_EQ(surfacesRestored, 0) << "lowered at the end of that frame";
  shell_test::Pass();
  EXPECT_EQ(restoredSeen, ".R.");
  // The surface made before the loss works again through the same pointer.
  EXPECT_EQ(BlitKeyed(0, 0, s, 0, 0, 16, 16), -1);
  EXPECT_EQ(FillRect(0, 0, 4, 4, 0), -1);
}

// After closing, drawing calls answer 0 and locks give null, so callers need not check
// DisplayReady first. The copy is refused even though its surface was made while the display was
// open.
TEST_F(DisplayTest, ClosedDisplayDrawsNothing) {
  ASSERT_EQ(shell_test::Start(LoadWatchingScene), 0);
  Surface* s = NewSurface(8, 8);
  CloseDisplay();
  EXPECT_FALSE(DisplayReady());
  EXPECT_EQ(FillRect(0, 0, 10, 10, 0), 0);
  EXPECT_EQ(BlitOpaque(0, 0, s, 0, 0, 8, 8), 0);
  EXPECT_EQ(CopyFrontToBack(), 0);
  EXPECT_EQ(LockScreen(0, 0, 1, 1), nullptr);
  EXPECT_EQ(ScreenPitch(), 0);
  FlipScreen();  // does nothing
  CloseDisplay();  // twice is harmless
}
