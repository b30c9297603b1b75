// The SDL back end on SDL's dummy video driver: SDL's events become the
// game's messages (virtual-key codes, Alt combinations held back, typed text
// attached to its key in Latin-1, buttons, double clicks, signals), the
// flip keeps the refresh period where the display gives no retrace, and the
// surfaces work in the display's format.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/i_system.h"
#include "platform/i_video.h"

namespace {

class SdlPlatformTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void SetUp() override {
    I_SelectBackend(PlatformSDL);
    ASSERT_TRUE(I_CreateWindow("Vantrel", false));
    ASSERT_TRUE(I_SetVideoMode(640, 480, 16));
    // A new window is the active one at once.
    std::vector<PlatformMessage> first = Drain();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0].kind, MsgActivateApp);
    EXPECT_NE(first[0].code, 0);
    EXPECT_EQ(first[1].kind, MsgSetFocus);
  }
  void TearDown() override {
    I_CloseVideo();
    I_DestroyWindow();
  }
  // Every message waiting now.
  static std::vector<PlatformMessage> Drain() {
    std::vector<PlatformMessage> out;
    PlatformMessage m;
    while (I_PeekMessage(&m)) out.push_back(m);
    return out;
  }
  static void Key(bool down, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod = 0,
                  bool repeat = false) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void Text(const char* utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
  }
  static void Button(bool down, int button, int clicks, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = (Uint8)button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = (Uint8)clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
};

std::vector<int> Codes(const std::vector<PlatformMessage>& messages, int kind) {
  std::vector<int> out;
  for (const PlatformMessage& m : messages)
    if (m.kind == kind) out.push_back(m.code);
  return out;
}

}  // namespace

TEST_F(SdlPlatformTest, KeysArriveAsWindowsVirtualKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scan;
    int vk;
  } cases[] = {
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8}, {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_0, SDL_SCANCODE_0, 48},                {SDLK_9, SDL_SCANCODE_9, 57},
      {SDLK_a, SDL_SCANCODE_A, 65},                {SDLK_m, SDL_SCANCODE_M, 77},
      {SDLK_z, SDL_SCANCODE_Z, 90},                {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F2, SDL_SCANCODE_F2, 113},             {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},              {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},          {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},       {0xE9, SDL_SCANCODE_2, 50},  // é on a French layout
  };
  for (const Case& c : cases) {
    Key(true, c.sym, c.scan);
    Key(false, c.sym, c.scan);
    std::vector<PlatformMessage> got = Drain();
    ASSERT_EQ(got.size(), 2u) << c.vk;
    EXPECT_EQ(got[0].kind, MsgKeyDown);
    EXPECT_EQ(got[0].code, c.vk);
    EXPECT_EQ(got[1].kind, MsgKeyUp);
    EXPECT_EQ(got[1].code, c.vk);
  }
}

TEST_F(SdlPlatformTest, AltCombinationsAndF10NeverReachTheGame) {
  Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
  Key(true, SDLK_m, SDL_SCANCODE_M, KMOD_LALT);
  Key(false, SDLK_m, SDL_SCANCODE_M, KMOD_LALT);
  Key(false, SDLK_LALT, SDL_SCANCODE_LALT);
  Key(true, SDLK_F10, SDL_SCANCODE_F10);
  Key(false, SDLK_F10, SDL_SCANCODE_F10);
  std::vector<PlatformMessage> got = Drain();
  EXPECT_TRUE(Codes(got, MsgKeyDown).empty());
  // The release of M comes through; a key that is up stays up.
  EXPECT_EQ(Codes(got, MsgKeyUp), std::vector<int>{77});
  // Alt+Enter switches the window mode and sends nothing.
  Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
  EXPECT_TRUE(Codes(Drain(), MsgKeyDown).empty());
  Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
  Drain();
  // AltGr (the right Alt) types characters: those keys come through.
  Key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT);
  Text("@");
  got = Drain();
  EXPECT_EQ(Codes(got, MsgKeyDown), std::vector<int>{'Q'});
  EXPECT_EQ(I_KeyToChar('Q'), '@');
  // Alt+F4 closes the window: the destruction message.
  Key(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, MsgDestroy);
}

TEST_F(SdlPlatformTest, TypedTextIsAttachedToItsKeyInLatin1) {
  Key(true, SDLK_e, SDL_SCANCODE_E, KMOD_LSHIFT);
  Text("\xc3\x89");  // É
  Key(true, SDLK_a, SDL_SCANCODE_A);
  Text("a");
  Key(true, SDLK_F1, SDL_SCANCODE_F1);
  Key(true, SDLK_b, SDL_SCANCODE_B);
  Text("\xe2\x82\xac");  // the euro sign has no Latin-1 code
  Drain();
  EXPECT_EQ(I_KeyToChar('E'), 0xC9);
  EXPECT_EQ(I_KeyToChar('A'), 'a');
  EXPECT_EQ(I_KeyToChar(112), 0);
  EXPECT_EQ(I_KeyToChar('B'), 0);
  // A new press forgets what the key typed before, until its text arrives.
  Key(true, SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
  Drain();
  EXPECT_EQ(I_KeyToChar('A'), 0);
  EXPECT_EQ(I_KeyToChar(300), 0);
}

TEST_F(SdlPlatformTest, ButtonsMoveTheCursorAndTheSecondPressOfADoubleClickIsDropped) {
  Button(true, SDL_BUTTON_LEFT, 1, 100, 200);
  Button(false, SDL_BUTTON_LEFT, 1, 100, 200);
  Button(true, SDL_BUTTON_LEFT, 2, 101, 200);
  Button(false, SDL_BUTTON_LEFT, 2, 101, 200);
  // A third quick press starts a pair of its own.
  Button(true, SDL_BUTTON_LEFT, 3, 101, 200);
  Button(false, SDL_BUTTON_LEFT, 3, 101, 200);
  Button(true, SDL_BUTTON_RIGHT, 1, 300, 100);
  Button(false, SDL_BUTTON_RIGHT, 1, 700, -5);
  std::vector<PlatformMessage> got = Drain();
  std::vector<int> kinds;
  for (const PlatformMessage& m : got) kinds.push_back(m.kind);
  EXPECT_EQ(kinds, (std::vector<int>{MsgLButtonDown, MsgLButtonUp, MsgLButtonUp, MsgLButtonDown,
                                     MsgLButtonUp, MsgRButtonDown, MsgRButtonUp}));
  int x = -1, y = -1;
  ASSERT_TRUE(I_GetCursorPos(&x, &y));
  EXPECT_EQ(x, 639) << "a release beyond the picture is kept on the screen";
  EXPECT_EQ(y, 0);
}

TEST_F(SdlPlatformTest, DoubleClicksAreMeasuredInGamePixelsAndTime) {
  struct Case {
    const char* what;
    int button2, dx, dy, waitMs;
    bool second;  // the second press is dropped as the second of a double click
  } cases[] = {
      {"same place", SDL_BUTTON_LEFT, 0, 0, 0, true},
      {"two pixels away", SDL_BUTTON_LEFT, 2, -2, 0, true},
      {"three pixels to the right", SDL_BUTTON_LEFT, 3, 0, 0, false},
      {"three pixels up", SDL_BUTTON_LEFT, 0, -3, 0, false},
      // The neighbouring row of a list 18 pixels away is a click of its own.
      {"the next list row", SDL_BUTTON_LEFT, 0, 18, 0, false},
      {"the other button", SDL_BUTTON_RIGHT, 0, 0, 0, false},
      {"after the double-click time", SDL_BUTTON_LEFT, 0, 0, 520, false},
  };
  for (const Case& c : cases) {
    Button(true, SDL_BUTTON_LEFT, 1, 200, 200);
    Button(false, SDL_BUTTON_LEFT, 1, 200, 200);
    Drain();
    if (c.waitMs) SDL_Delay((Uint32)c.waitMs);
    Button(true, c.button2, 2, 200 + c.dx, 200 + c.dy);
    Button(false, c.button2, 2, 200 + c.dx, 200 + c.dy);
    std::vector<PlatformMessage> got = Drain();
    size_t expected = c.second ? 1u : 2u;
    EXPECT_EQ(got.size(), expected) << c.what;
    // A press of another button ends any pair before the next case.
    Button(true, SDL_BUTTON_MIDDLE, 1, 0, 0);
    Drain();
  }
}

namespace {

// The one window the back end made, as a window on the desktop whose size
// the test sets.
SDL_Window* GameWindow() {
  for (Uint32 id = 1; id < 10000; id++)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) {
      SDL_SetWindowFullscreen(w, 0);
      return w;
    }
  return nullptr;
}

// A press and release of the left button at a point of the window, in
// window pixels, as the window system delivers it.
void ClickInWindow(SDL_Window* window, int x, int y, Uint8 clicks = 1) {
  for (bool down : {true, false}) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

}  // namespace

TEST_F(SdlPlatformTest, ClicksOnTheBlackBarsNeverReachTheGame) {
  struct Case {
    const char* what;
    int windowW, windowH;
    int x, y;        // the click, in window pixels
    bool reaches;    // the game sees the press
    int gameX, gameY;  // where, in game pixels
  } cases[] = {
      // 1600 x 900: the picture is scaled by 1.875 to 1200 x 900, with bars
      // of 200 pixels at the left and the right.
      {"right bar", 1600, 900, 1500, 450, false, 0, 0},
      {"right bar next to the picture", 1600, 900, 1400, 450, false, 0, 0},
      {"left bar", 1600, 900, 100, 450, false, 0, 0},
      {"left bar next to the picture", 1600, 900, 199, 450, false, 0, 0},
      {"the picture's first column", 1600, 900, 200, 450, true, 0, 240},
      {"the picture's last column", 1600, 900, 1399, 450, true, 639, 240},
      {"the picture's middle", 1600, 900, 800, 450, true, 320, 240},
      // 1280 x 1200: scaled by 2 to 1280 x 960, bars of 120 above and below.
      {"top bar", 1280, 1200, 640, 60, false, 0, 0},
      {"bottom bar", 1280, 1200, 640, 1150, false, 0, 0},
      {"the picture's last row", 1280, 1200, 640, 1079, true, 320, 479},
  };
  // Both ways to the screen: our own stretch into the window's surface
  // (which maps the pointer itself), and a renderer's texture.
  for (const char* present : {"surface", "texture"}) {
    SCOPED_TRACE(present);
    setenv("VANTREL_PRESENT", present, 1);
    I_CloseVideo();
    I_DestroyWindow();
    ASSERT_TRUE(I_CreateWindow("Vantrel", false));
    ASSERT_TRUE(I_SetVideoMode(640, 480, 16));
    unsetenv("VANTREL_PRESENT");
    SDL_Window* window = GameWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
      SDL_SetWindowSize(window, c.windowW, c.windowH);
      Drain();
      ClickInWindow(window, c.x, c.y);
      std::vector<PlatformMessage> got = Drain();
      EXPECT_EQ(Codes(got, MsgLButtonDown).size(), c.reaches ? 1u : 0u) << c.what;
      // The release always comes, so that a held button is let go.
      EXPECT_EQ(Codes(got, MsgLButtonUp).size(), 1u) << c.what;
      int x = -1, y = -1;
      ASSERT_TRUE(I_GetCursorPos(&x, &y));
      if (c.reaches) {
        EXPECT_EQ(x, c.gameX) << c.what;
        EXPECT_EQ(y, c.gameY) << c.what;
      }
      // A press of another button ends any pair before the next case.
      Button(true, SDL_BUTTON_MIDDLE, 1, 0, 0);
      Drain();
    }
  }
}

TEST_F(SdlPlatformTest, TheDoubleClickSquareDoesNotGrowWithTheWindow) {
  SDL_Window* window = GameWindow();
  ASSERT_NE(window, nullptr);
  // Scaled by 3: two game pixels are six window pixels.
  SDL_SetWindowSize(window, 1920, 1440);
  Drain();
  ClickInWindow(window, 600, 600);
  ClickInWindow(window, 606, 600, 2);  // two game pixels away: a double click
  std::vector<PlatformMessage> got = Drain();
  EXPECT_EQ(Codes(got, MsgLButtonDown).size(), 1u);
  Button(true, SDL_BUTTON_MIDDLE, 1, 0, 0);
  ClickInWindow(window, 600, 600);
  ClickInWindow(window, 612, 600, 2);  // four game pixels away: two clicks
  got = Drain();
  EXPECT_EQ(Codes(got, MsgLButtonDown).size(), 2u);
}

TEST_F(SdlPlatformTest, SignalsAndTheCloseRequestBecomeOneDestroyMessage) {
  raise(SIGTERM);
  raise(SIGINT);
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  std::vector<PlatformMessage> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, MsgDestroy);
  EXPECT_EQ(got[0].code, 1) << "a signal ended the run";
  I_PostQuitMessage(3);
  PlatformMessage m;
  I_WaitMessage(&m);
  EXPECT_EQ(m.kind, MsgQuit);
  EXPECT_EQ(m.code, 3);
}

TEST_F(SdlPlatformTest, HangUpEndsTheRunAsTermDoesAndTheCloseButtonIsNoSignal) {
  raise(SIGHUP);
  std::vector<PlatformMessage> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, MsgDestroy);
  EXPECT_EQ(got[0].code, 1);
  // A new window: its close button is the player's, not a signal.
  I_DestroyWindow();
  ASSERT_TRUE(I_CreateWindow("Vantrel", false));
  Drain();
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, MsgDestroy);
  EXPECT_EQ(got[0].code, 0);
}

TEST_F(SdlPlatformTest, FlipWaitsOutTheRefreshPeriodWithoutARetrace) {
  // The dummy display has no retrace and reports no rate: 60 Hz then.
  EXPECT_EQ(I_GetRefreshRate(), 0);
  I_Flip();
  uint32_t start = I_GetTicks();
  for (int i = 0; i < 30; ++i) I_Flip();
  uint32_t elapsed = I_GetTicks() - start;
  // 30 periods of 16.7 ms; a busy machine can only make it longer.
  EXPECT_GE(elapsed, 480u);
}

TEST_F(SdlPlatformTest, FlipShowsTheBackBufferAndKeepsTheOldFrontForDrawing) {
  PlatformSurface* back = I_BackBuffer();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(I_FillRect(back, 0, 0, 640, 480, 0xF800), VideoOk);
  I_Flip();
  EXPECT_EQ(I_BackBuffer(), back) << "the records stay put";
  ASSERT_EQ(I_FillRect(I_BackBuffer(), 0, 0, 640, 480, 0x001F), VideoOk);
  I_Flip();
  int pitch = 0;
  uint16_t* p = (uint16_t*)I_LockSurface(I_BackBuffer(), 3, 3, 1, 1, &pitch);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 0xF800);
  I_UnlockSurface(I_BackBuffer());
  ASSERT_EQ(I_Blit(I_BackBuffer(), 0, 0, I_FrontBuffer(), 0, 0, 640, 480, false), VideoOk);
  p = (uint16_t*)I_LockSurface(I_BackBuffer(), 3, 3, 1, 1, &pitch);
  EXPECT_EQ(*p, 0x001F);
  I_UnlockSurface(I_BackBuffer());
  uint32_t r, g, b;
  I_GetPixelMasks(&r, &g, &b);
  EXPECT_EQ(r, 0xF800u);
  EXPECT_EQ(g, 0x7E0u);
  EXPECT_EQ(b, 0x1Fu);
  // The screenshot of that picture is a whole 640x480 colour file.
  std::string shot = (std::filesystem::temp_directory_path() / "vantrel-sdl-front.ppm").string();
  ASSERT_TRUE(I_SaveScreenshot(shot.c_str()));
  EXPECT_GE(std::filesystem::file_size(shot), 640u * 480u * 3u);
  std::filesystem::remove(shot);
}

TEST_F(SdlPlatformTest, FifteenBitModeUsesTheFiveFiveFiveLayout) {
  ASSERT_TRUE(I_SetVideoMode(640, 480, 15));
  uint32_t r, g, b;
  I_GetPixelMasks(&r, &g, &b);
  EXPECT_EQ(r, 0x7C00u);
  EXPECT_EQ(g, 0x3E0u);
  EXPECT_EQ(b, 0x1Fu);
  EXPECT_FALSE(I_SetVideoMode(640, 480, 24));
}

TEST_F(SdlPlatformTest, FocusChangesBecomeFocusAndActivationMessages) {
  auto windowEvent = [](Uint8 kind) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    SDL_PushEvent(&e);
  };
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // already active since creation
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  std::vector<PlatformMessage> got = Drain();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, MsgKillFocus);
  EXPECT_EQ(got[1].kind, MsgActivateApp);
  EXPECT_EQ(got[1].code, 0);
  EXPECT_EQ(got[2].kind, MsgActivateApp);
  EXPECT_NE(got[2].code, 0);
  EXPECT_EQ(got[3].kind, MsgSetFocus);
}
