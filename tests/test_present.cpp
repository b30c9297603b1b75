// The present on SDL's dummy video driver: the game's own conversion of the
// 16-bit picture into the 32-bit window gives exactly the window SDL's
// software renderer gave with a 16-bit texture (the way of earlier
// versions): the colour of every pixel value, the letterbox and the
// nearest-neighbour stretch at many window sizes, the mouse mapped back to
// game pixels, only changed runs drawn again, and the real game's title,
// menu and level pixel for pixel. Also the copies and fills between
// 16-bit surfaces, against SDL's own.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/namedlist.h"
#include "data/savegame.h"
#include "platform/i_local.h"
#include "platform/i_present.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "shell/scene.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

constexpr int PW = 640, PH = 480;

// Deterministic noise.
uint32_t Next(uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return *seed >> 8;
}

std::vector<uint16_t> NoisePicture(uint32_t seed, int width = PW, int height = PH) {
  std::vector<uint16_t> p((size_t)width * height);
  for (uint16_t& v : p) v = (uint16_t)Next(&seed);
  return p;
}

// A 32-bit surface's pixels, row after row.
std::vector<uint32_t> Pixels(SDL_Surface* s) {
  std::vector<uint32_t> out((size_t)s->w * s->h);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out[(size_t)y * s->w], (uint8_t*)s->pixels + (size_t)y * s->pitch,
                (size_t)s->w * 4);
  return out;
}

// A picture's size and format, and the window's it is shown in.
struct Shape {
  uint32_t pictureFormat;
  int pictureWidth, pictureHeight;
  int windowWidth, windowHeight;
  uint32_t windowFormat;
};

// A 32-bit surface of the shape's window size and format.
SDL_Surface* WindowOf(const Shape& shape) {
  return SDL_CreateRGBSurfaceWithFormat(0, shape.windowWidth, shape.windowHeight, 32,
                                        shape.windowFormat);
}

// What the earlier present showed: SDL's software renderer, a streaming
// texture in the picture's format, a logical size, cleared to black and
// copied whole.
std::vector<uint32_t> OldPresent(const std::vector<uint16_t>& picture, const Shape& shape) {
  const int pictureWidth = shape.pictureWidth, pictureHeight = shape.pictureHeight;
  SDL_Surface* target = WindowOf(shape);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  SDL_RenderSetLogicalSize(r, pictureWidth, pictureHeight);
  SDL_RenderSetIntegerScale(r, SDL_FALSE);
  SDL_Texture* t = SDL_CreateTexture(r, shape.pictureFormat, SDL_TEXTUREACCESS_STREAMING,
                                     pictureWidth, pictureHeight);
  SDL_UpdateTexture(t, nullptr, picture.data(), pictureWidth * 2);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, t, nullptr, nullptr);
  SDL_RenderPresent(r);
  std::vector<uint32_t> out = Pixels(target);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return out;
}

// The new present of a whole picture into a black window surface.
std::vector<uint32_t> NewPresent(const std::vector<uint16_t>& picture, const Shape& shape) {
  const auto& [pictureFormat, pictureWidth, pictureHeight, windowWidth, windowHeight,
               windowFormat] = shape;
  SDL_Surface* target = WindowOf(shape);
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  PresentMap map;
  I_MapPicture(pictureWidth, pictureHeight, windowWidth, windowHeight, &map);
  std::vector<uint32_t> table(65536);
  I_MakeColourTable(pictureFormat, windowFormat, !map.unscaled, table.data());
  std::vector<PresentSpan> spans;
  for (int y = 0; y < pictureHeight; ++y) spans.push_back({y, 0, pictureWidth - 1});
  I_ShowSpans(map, table.data(), picture.data(), pictureWidth * 2, spans, (uint8_t*)target->pixels,
              target->pitch);
  std::vector<uint32_t> out = Pixels(target);
  SDL_FreeSurface(target);
  return out;
}

// The first pixel where two windows differ, as text ("" when equal).
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                            int width) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "at %d,%d: %08x before, %08x now", (int)(i % width),
                    (int)(i / width), a[i], b[i]);
      return text;
    }
  return "";
}

class PresentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  void TearDown() override {
    unsetenv("VANTREL_PRESENT");
    unsetenv("VANTREL_WINDOW_SIZE");
  }
};

TEST_F(PresentTest, EveryPixelValueGetsTheColourTheOldPresentGave) {
  std::vector<uint16_t> all(65536);
  for (int i = 0; i < 65536; ++i) all[(size_t)i] = (uint16_t)i;
  for (uint32_t pictureFormat : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB555}) {
    for (uint32_t windowFormat :
         {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888}) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(pictureFormat)) + " in " +
                   SDL_GetPixelFormatName(windowFormat));
      // Stretched to twice the size: every value shows in its 2x2 square.
      std::vector<uint32_t> before =
          OldPresent(all, {pictureFormat, 256, 256, 512, 512, windowFormat});
      std::vector<uint32_t> stretched(65536), unscaled(65536);
      I_MakeColourTable(pictureFormat, windowFormat, true, stretched.data());
      I_MakeColourTable(pictureFormat, windowFormat, false, unscaled.data());
      int wrong = 0;
      for (int v = 0; v < 65536; ++v)
        if (before[(size_t)(v / 256 * 2) * 512 + (v % 256) * 2] != stretched[(size_t)v]) ++wrong;
      EXPECT_EQ(wrong, 0) << "stretched";
      // At the picture's own size SDL rounds a little differently.
      before = OldPresent(all, {pictureFormat, 256, 256, 256, 256, windowFormat});
      wrong = 0;
      for (int v = 0; v < 65536; ++v)
        if (before[(size_t)v] != unscaled[(size_t)v]) ++wrong;
      EXPECT_EQ(wrong, 0) << "unscaled";
    }
  }
}

TEST_F(PresentTest, LetterboxAndStretchLandOnTheSamePixelsAsBefore) {
  std::vector<uint16_t> picture = NoisePicture(7);
  const int sizes[][2] = {{1280, 960}, {1024, 768},  {1920, 1080}, {1366, 768}, {1280, 1024},
                          {800, 600},  {640, 480},   {641, 479},   {639, 481},  {320, 240},
                          {700, 1000}, {2560, 1440}, {1000, 300},  {100, 75}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    const Shape shape = {SDL_PIXELFORMAT_RGB565, PW, PH, size[0], size[1], SDL_PIXELFORMAT_RGB888};
    std::vector<uint32_t> before = OldPresent(picture, shape);
    std::vector<uint32_t> now = NewPresent(picture, shape);
    EXPECT_EQ(FirstDifference(before, now, size[0]), "");
  }
}

TEST_F(PresentTest, ChangedRunsAreFoundInBlocksAndJoinedWhenClose) {
  struct Case {
    const char* what;
    int width;
    std::vector<int> changed;  // pixel columns changed in row 1
    std::vector<PresentSpan> spans;
  } cases[] = {
      {"nothing", 64, {}, {}},
      {"first pixel", 64, {0}, {{1, 0, 7}}},
      {"last pixel", 64, {63}, {{1, 56, 63}}},
      {"two far apart", 128, {3, 120}, {{1, 0, 7}, {1, 120, 127}}},
      {"two close: one run", 128, {3, 36}, {{1, 0, 39}}},
      {"in the tail past whole blocks", 67, {65}, {{1, 64, 65}}},
      {"block and tail", 67, {60, 66}, {{1, 56, 66}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> picture = NoisePicture(3, c.width, 3);
    std::vector<uint16_t> shown = picture;
    for (int x : c.changed) picture[(size_t)c.width + x] ^= 0x0101;
    std::vector<PresentSpan> spans;
    I_FindChanges(picture.data(), c.width * 2, shown.data(), c.width, 3, &spans);
    ASSERT_EQ(spans.size(), c.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].row, c.spans[i].row);
      EXPECT_EQ(spans[i].first, c.spans[i].first);
      EXPECT_EQ(spans[i].last, c.spans[i].last);
    }
    EXPECT_EQ(shown, picture) << "the copy of the picture shown is up to date";
  }
}

// The game's window through the platform layer: the given way of
// presenting, a window of the given size.
class WindowTest : public PresentTest {
 protected:
  bool Open(const char* present, const char* size, int depth = 16) {
    setenv("VANTREL_PRESENT", present, 1);
    setenv("VANTREL_WINDOW_SIZE", size, 1);
    I_SelectBackend(PlatformSDL);
    if (!I_CreateWindow("Vantrel", true)) return false;
    opened = true;
    if (!I_SetVideoMode(PW, PH, depth)) return false;
    I_SetFlipPacing(false);
    PlatformMessage m;
    while (I_PeekMessage(&m)) {
    }
    return true;
  }
  void Close() {
    if (!opened) return;
    I_CloseVideo();
    I_DestroyWindow();
    opened = false;
  }
  void TearDown() override {
    Close();
    PresentTest::TearDown();
  }
  static void Draw(const std::vector<uint16_t>& picture) {
    int pitch = 0;
    uint8_t* p = (uint8_t*)I_LockSurface(I_BackBuffer(), 0, 0, PW, PH, &pitch);
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < PH; ++y)
      std::memcpy(p + (size_t)y * pitch, &picture[(size_t)y * PW], PW * 2);
    I_UnlockSurface(I_BackBuffer());
  }
  static std::vector<uint32_t> Window() {
    SDL_Surface* s = SDL_GetWindowSurface(Sdl_Window());
    return s ? Pixels(s) : std::vector<uint32_t>();
  }
  static int WindowWidth() {
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl_Window(), &w, &h);
    return w;
  }
  bool opened = false;
};

TEST_F(WindowTest, OnlyChangedRunsAreDrawnAndTheWindowEndsAsAWholeRedraw) {
  // A picture, then many small changes presented one after another; the
  // window must end up as a present of the last picture from scratch.
  ASSERT_TRUE(Open("surface", "1000x700"));
  EXPECT_STREQ(I_PresentName(), "window surface");
  std::vector<uint16_t> picture = NoisePicture(11);
  Draw(picture);
  I_Flip();
  uint32_t seed = 5;
  for (int frame = 0; frame < 12; ++frame) {
    for (int k = 0; k < 40; ++k) {
      int x = (int)(Next(&seed) % PW), y = (int)(Next(&seed) % PH);
      int w = 1 + (int)(Next(&seed) % 30);
      for (int i = x; i < x + w && i < PW; ++i) picture[(size_t)y * PW + i] = (uint16_t)Next(&seed);
    }
    Draw(picture);
    I_Flip();
  }
  SDL_Surface* s = SDL_GetWindowSurface(Sdl_Window());
  ASSERT_NE(s, nullptr);
  std::vector<uint32_t> expected =
      OldPresent(picture, {SDL_PIXELFORMAT_RGB565, PW, PH, s->w, s->h, s->format->format});
  EXPECT_EQ(FirstDifference(expected, Window(), s->w), "");
}

TEST_F(WindowTest, EveryWayOfPresentingShowsTheSamePicture) {
  std::vector<uint16_t> picture = NoisePicture(13);
  for (int depth : {16, 15}) {
    std::vector<uint32_t> reference;
    for (const char* present : {"texture16", "texture", "surface"}) {
      SCOPED_TRACE(std::string(present) + " at depth " + std::to_string(depth));
      ASSERT_TRUE(Open(present, "1280x960", depth));
      // Twice: the second present finds nothing changed.
      Draw(picture);
      I_Flip();
      Draw(picture);
      I_Flip();
      std::vector<uint32_t> now = Window();
      if (reference.empty())
        reference = now;
      else
        EXPECT_EQ(FirstDifference(reference, now, 1280), "");
      Close();
    }
  }
}

TEST_F(WindowTest, TheMouseLandsOnTheSameGamePixelAsBefore) {
  // The 16-bit texture goes through SDL's renderer, whose logical size maps
  // the mouse; the window surface maps it in the back end.
  const char* sizes[] = {"1280x960", "1920x1080", "1280x1024", "800x600", "640x480"};
  for (const char* size : sizes) {
    std::vector<int> mapped[2];
    const char* presents[] = {"texture16", "surface"};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(std::string(size) + " " + presents[k]);
      ASSERT_TRUE(Open(presents[k], size));
      int w = 0, h = 0;
      SDL_GetWindowSize(Sdl_Window(), &w, &h);
      const int points[][2] = {{0, 0},         {w - 1, h - 1}, {w / 2, h / 2}, {1, h - 2},
                               {w / 3, h / 7}, {w - 3, 2},     {239, 5},       {241, 700}};
      for (const auto& p : points) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(Sdl_Window());
        e.motion.x = p[0];
        e.motion.y = p[1];
        SDL_PushEvent(&e);
        PlatformMessage m;
        while (I_PeekMessage(&m)) {
        }
        int x = -1, y = -1;
        ASSERT_TRUE(I_GetCursorPos(&x, &y));
        mapped[k].push_back(x);
        mapped[k].push_back(y);
      }
      Close();
    }
    EXPECT_EQ(mapped[0], mapped[1]) << size;
    // The middle of the window is the middle of the picture.
    EXPECT_EQ(mapped[1][4], 320) << size;
    EXPECT_EQ(mapped[1][5], 240) << size;
  }
}

// Copies and fills between the game's 16-bit surfaces give what SDL's own
// blits gave: opaque and colour-keyed, at odd widths and offsets.
TEST_F(PresentTest, CopiesAndFillsMatchSdlsOwn) {
  I_SelectBackend(PlatformNull);
  ASSERT_TRUE(I_SetVideoMode(PW, PH, 16));
  PlatformSurface* sheet = I_CreateSurface(200, 90);
  PlatformSurface* target = I_CreateSurface(160, 120);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(target, nullptr);
  SDL_Surface* sdlSheet = SDL_CreateRGBSurfaceWithFormat(0, 200, 90, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* sdlTarget = SDL_CreateRGBSurfaceWithFormat(0, 160, 120, 16, SDL_PIXELFORMAT_RGB565);
  const uint16_t key = 0xF81F;
  uint32_t seed = 17;
  int pitch = 0;
  uint16_t* p = (uint16_t*)I_LockSurface(sheet, 0, 0, 200, 90, &pitch);
  ASSERT_NE(p, nullptr);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 200; ++x) {
      // Runs of the key, so that whole blocks are transparent too.
      uint16_t v = (x / 9 + y / 5) % 3 == 0 || Next(&seed) % 4 == 0 ? key : (uint16_t)Next(&seed);
      p[y * pitch / 2 + x] = v;
      ((uint16_t*)((uint8_t*)sdlSheet->pixels + y * sdlSheet->pitch))[x] = v;
    }
  I_UnlockSurface(sheet);
  I_SetColorKey(sheet, key);
  auto sameTarget = [&]() {
    int tp = 0;
    uint16_t* t = (uint16_t*)I_LockSurface(target, 0, 0, 160, 120, &tp);
    bool same = t != nullptr;
    for (int y = 0; same && y < 120; ++y)
      same = std::memcmp((uint8_t*)t + y * tp, (uint8_t*)sdlTarget->pixels + y * sdlTarget->pitch,
                         320) == 0;
    I_UnlockSurface(target);
    return same;
  };
  ASSERT_EQ(I_FillRect(target, 0, 0, 160, 120, 0x1234), VideoOk);
  SDL_FillRect(sdlTarget, nullptr, 0x1234);
  struct Blit {
    int dx, dy, sx, sy, w, h;
    bool keyed;
  } blits[] = {{0, 0, 0, 0, 48, 48, true},       {5, 7, 13, 3, 37, 29, true},
               {100, 90, 150, 60, 50, 30, true}, {1, 1, 1, 1, 7, 80, true},
               {20, 30, 3, 9, 61, 17, false},    {131, 3, 0, 0, 29, 90, false}};
  for (const Blit& b : blits) {
    ASSERT_EQ(I_Blit(target, b.dx, b.dy, sheet, b.sx, b.sy, b.w, b.h, b.keyed), VideoOk);
    SDL_SetColorKey(sdlSheet, b.keyed ? SDL_TRUE : SDL_FALSE, key);
    SDL_Rect from = {b.sx, b.sy, b.w, b.h}, to = {b.dx, b.dy, b.w, b.h};
    SDL_BlitSurface(sdlSheet, &from, sdlTarget, &to);
    EXPECT_TRUE(sameTarget()) << "blit to " << b.dx << "," << b.dy << " keyed " << b.keyed;
  }
  ASSERT_EQ(I_FillRect(target, 3, 5, 33, 9, 0xBEEF), VideoOk);
  SDL_Rect fill = {3, 5, 33, 9};
  SDL_FillRect(sdlTarget, &fill, 0xBEEF);
  EXPECT_TRUE(sameTarget()) << "fill";
  I_FreeSurface(sheet);
  I_FreeSurface(target);
  SDL_FreeSurface(sdlSheet);
  SDL_FreeSurface(sdlTarget);
  I_CloseVideo();
}

// ---- The real game, presented both ways ------------------------------------

// The game's folders in a scratch folder, made the working folder.
std::string MakeGameFolder() {
  char pattern[] = "/tmp/vantrel-present-XXXXXX";
  char* dir = mkdtemp(pattern);
  if (!dir) return "";
  fs::path game = VANTREL_GAME_DIR;
  for (const char* folder : {"Graphics", "Worlds", "Languages", "Sounds"})
    fs::create_directory_symlink(game / folder, fs::path(dir) / folder);
  return dir;
}

void ForgetLists() {
  for (NamedList* list : {&GameList, &WorldList, &LevelList, &LanguageList}) {
    Clear(list);
    list->selected = 0;
  }
}

bool SceneIs(const char* name) {
  return currentScene && !transitionActive && std::strcmp(currentScene->name, name) == 0;
}

// The picture last presented (the front buffer).
std::vector<uint16_t> ShownPicture() {
  std::vector<uint16_t> picture((size_t)PW * PH);
  int pitch = 0;
  uint8_t* p = (uint8_t*)I_LockSurface(I_FrontBuffer(), 0, 0, PW, PH, &pitch);
  if (!p) return {};
  for (int y = 0; y < PH; ++y) std::memcpy(&picture[(size_t)y * PW], p + (size_t)y * pitch, PW * 2);
  I_UnlockSurface(I_FrontBuffer());
  return picture;
}

TEST_F(PresentTest, TheGameLooksAsBeforeOnTheTitleTheMenuAndInALevel) {
  // The real game in a 1280x960 window: on the title, on the menu and in
  // the first level, the window shows what the earlier present showed for
  // the same picture.
  fs::path game = VANTREL_GAME_DIR;
  ASSERT_TRUE(fs::exists(game / "Graphics" / "Title.gfx")) << "build the game's pictures first";
  std::string folder = MakeGameFolder();
  ASSERT_FALSE(folder.empty());
  fs::path oldDir = fs::current_path();
  fs::current_path(folder);
  setenv("VANTREL_WINDOW_SIZE", "1280x960", 1);
  ForgetLists();
  gamesFilePath = "Games.bin";
  ShellOptions options;
  options.backend = PlatformSDL;
  options.windowed = true;
  ASSERT_EQ(StartUp(options), 0);
  EXPECT_STREQ(I_PresentName(), "window surface");
  I_SetFlipPacing(false);
  int code = 0;
  auto pass = [&]() { return RunLoopOnce(&code); };
  while (startupFrames >= 0) pass();
  std::vector<std::vector<uint32_t>> before, now;
  auto shoot = [&]() {
    SDL_Surface* s = SDL_GetWindowSurface(Sdl_Window());
    ASSERT_NE(s, nullptr);
    now.push_back(Pixels(s));
    before.push_back(OldPresent(ShownPicture(),
                                {SDL_PIXELFORMAT_RGB565, PW, PH, s->w, s->h, s->format->format}));
  };
  auto click = [&](int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(Sdl_Window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x * 2 + 1;
    e.button.y = y * 2 + 1;
    SDL_PushEvent(&e);
    pass();
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    pass();
  };
  for (int i = 0; i < 40; i++) pass();
  shoot();
  click(320, 240);
  for (int i = 0; i < 600 && !SceneIs("Progress"); i++) pass();
  EXPECT_TRUE(SceneIs("Progress"));
  for (int i = 0; i < 30; i++) pass();
  shoot();
  click(560, 463);
  for (int i = 0; i < 600 && !SceneIs("Game"); i++) pass();
  EXPECT_TRUE(SceneIs("Game"));
  for (int i = 0; i < 60; i++) pass();
  shoot();
  WindowProc(MsgDestroy, 0);
  while (pass()) {
  }
  I_DestroyWindow();
  I_SelectBackend(PlatformNull);
  fs::current_path(oldDir);
  fs::remove_all(folder);
  ASSERT_EQ(now.size(), 3u);
  const char* names[] = {"title", "menu", "level"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FirstDifference(before[i], now[i], 1280), "") << names[i];
  // Three different screens.
  EXPECT_NE(now[0], now[1]);
  EXPECT_NE(now[1], now[2]);
}

}  // namespace
