// The generated pictures: every file loads with the game's own readers,
// every frame the game names is there with the size its place needs, the
// HUD and menu art frames the places the game draws into, the fonts cover
// the shipped languages, and the generator draws the same bytes every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tools/art/frames.h"
#include "data/image.h"
#include "platform/i_system.h"
#include "shell/shell.h"
#include "support/picture_files.h"

using namespace art;

namespace {

const std::string gameDir = VANTREL_GAME_DIR;

// A loaded picture, freed with the test.
struct Picture {
  Image image{};
  ~Picture() {
    std::free(image.pixels);
    std::free(image.palette);
    std::free(image.frames);
  }
  const uint8_t* Pixel(int x, int y) const { return image.pixels + ((size_t)y * image.width + x) * 3; }
  const SpriteFrame& Frame(int f) const { return image.frames[f]; }
  // The pixel (x, y) of frame f: its colour, or null where it is the key.
  const uint8_t* At(int f, int x, int y) const {
    const SpriteFrame& s = Frame(f);
    const uint8_t* p = Pixel(s.left + x, s.top + y);
    return IsKey(p) ? nullptr : p;
  }
  // The key as the 16-bit display sees it, so near-key colours count too.
  static bool IsKey(const uint8_t* p) { return p[0] >= 248 && p[1] < 4 && p[2] >= 248; }
};

std::unique_ptr<Picture> Load(const std::string& path) {
  auto pic = std::make_unique<Picture>();
  errorText[0] = 0;
  if (!LoadImageFile(path.c_str(), &pic->image)) return nullptr;
  return pic;
}

struct ArtTest : ::testing::Test {
  void SetUp() override { I_SelectBackend(PlatformNull); }
};

// Mean absolute difference of two equally sized frames, per channel value.
double FrameDifference(const Picture& a, int fa, const Picture& b, int fb) {
  const SpriteFrame &x = a.Frame(fa), &y = b.Frame(fb);
  double sum = 0;
  for (int j = 0; j < x.height; ++j)
    for (int i = 0; i < x.width; ++i) {
      const uint8_t *p = a.Pixel(x.left + i, x.top + j), *q = b.Pixel(y.left + i, y.top + j);
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
    }
  return sum / (x.width * x.height * 3.0);
}

double MeanLuminance(const Picture& pic, int f, int x0, int y0, int w, int h) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint8_t* p = pic.At(f, x, y);
      if (!p) continue;
      sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
      ++n;
    }
  return n ? sum / n : 255;
}

// Every run of a table exists with its size, inside the picture.
void CheckRuns(const Picture& pic, const FrameRun* runs, size_t count, int frames) {
  ASSERT_EQ(pic.image.depth, 24);
  ASSERT_EQ(pic.image.colourKey, ColourKey);
  ASSERT_GE(pic.image.frameCount, frames);
  for (int f = 0; f < pic.image.frameCount; ++f) {
    const SpriteFrame& s = pic.Frame(f);
    ASSERT_TRUE(s.left >= 0 && s.top >= 0 && s.width > 0 && s.height > 0 &&
                s.left + s.width <= pic.image.width && s.top + s.height <= pic.image.height)
        << "frame " << f << " lies outside the picture";
  }
  for (size_t r = 0; r < count; ++r)
    for (int f = runs[r].first; f < runs[r].first + runs[r].count; ++f) {
      const SpriteFrame& s = pic.Frame(f);
      EXPECT_EQ(s.width, runs[r].width) << runs[r].what << ", frame " << f;
      EXPECT_EQ(s.height, runs[r].height) << runs[r].what << ", frame " << f;
      EXPECT_EQ(s.logicalWidth, runs[r].width) << runs[r].what << ", frame " << f;
      EXPECT_EQ(s.logicalHeight, runs[r].height) << runs[r].what << ", frame " << f;
      EXPECT_EQ(s.drawOffsetX, 0);
      EXPECT_EQ(s.drawOffsetY, 0);
      int keyed = 0, solid = 0;
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) (pic.At(f, x, y) ? solid : keyed)++;
      EXPECT_GT(solid, 0) << runs[r].what << ", frame " << f << " is empty";
      if (runs[r].opaque) {
        EXPECT_EQ(keyed, 0) << runs[r].what << ", frame " << f << " shows the key";
      }
    }
}

TEST_F(ArtTest, EverySheetLoadsWithItsFrameTable) {
  auto blocks = Load(gameDir + "/Graphics/Blocks.gfx");
  ASSERT_TRUE(blocks) << errorText;
  CheckRuns(*blocks, blockRuns, std::size(blockRuns), BlockFrames);
  auto sprites = Load(gameDir + "/Graphics/Sprites.gfx");
  ASSERT_TRUE(sprites) << errorText;
  CheckRuns(*sprites, spriteRuns, std::size(spriteRuns), SpriteFrames);
  auto progress = Load(gameDir + "/Graphics/Progress.gfx");
  ASSERT_TRUE(progress) << errorText;
  CheckRuns(*progress, progressRuns, std::size(progressRuns), ProgressFrames);
  for (const char* name : {"/Graphics/Title.gfx", "/Graphics/Default.bkd"}) {
    auto pic = Load(gameDir + name);
    ASSERT_TRUE(pic) << name << ": " << errorText;
    EXPECT_EQ(pic->image.width, ScreenWidth) << name;
    EXPECT_EQ(pic->image.height, ScreenHeight) << name;
    EXPECT_EQ(pic->image.depth, 24) << name;
  }
  // The image store reads them too, by content.
  Image* title = LoadImageQor((gameDir + "/Graphics/Title.gfx").c_str(), -1);
  ASSERT_NE(title, nullptr);
  EXPECT_NE(title->pixels, nullptr);
  FreeImage(title);
}

TEST_F(ArtTest, WorldPicturesHoldIconParticlesAndGems) {
  for (const WorldArt& w : worldArts) {
    auto pic = Load(gameDir + "/Worlds/" + w.name + ".gfx");
    ASSERT_TRUE(pic) << w.name << ": " << errorText;
    ASSERT_EQ(pic->image.depth, 24) << w.name;  // copied into the 24-bit icon sheet
    ASSERT_GE(pic->image.frameCount, WorldFrames) << w.name;
    const SpriteFrame& icon = pic->Frame(WorldIconFrame);
    EXPECT_LE(icon.width, WorldIconMaxWidth) << w.name;
    EXPECT_LE(icon.height, WorldIconMaxHeight) << w.name;
    for (int y = 0; y < icon.height; ++y)
      for (int x = 0; x < icon.width; ++x)
        ASSERT_TRUE(pic->At(WorldIconFrame, x, y)) << w.name << " icon shows the key";
    for (int f = WorldParticleFrame; f < WorldParticleFrame + 9; ++f)
      EXPECT_GT(pic->Frame(f).width, 1) << w.name << " particle " << f;
    for (int f = WorldGemFrame; f < WorldGemFrame + WorldGemFrameCount; ++f) {
      ASSERT_EQ(pic->Frame(f).width, BlockSize);
      ASSERT_EQ(pic->Frame(f).height, BlockSize);
      for (int y = 0; y < BlockSize; ++y)
        for (int x = 0; x < BlockSize; ++x)
          ASSERT_TRUE(pic->At(f, x, y)) << w.name << " gem frame " << f << " shows the key";
    }
    auto sky = Load(gameDir + "/Worlds/" + w.name + ".bkd");
    ASSERT_TRUE(sky) << w.name;
    EXPECT_EQ(sky->image.width, ScreenWidth);
    EXPECT_EQ(sky->image.height, ScreenHeight);
  }
}

// ---- the worlds' scenes against the blocks
double Luma(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

// Mean luminance of a block frame: its face (inside 4 pixels from the edge)
// or its border (the outer 4 pixels).
double BlockLuma(const Picture& blocks, int f, bool face) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < BlockSize; ++y)
    for (int x = 0; x < BlockSize; ++x) {
      bool inner = x >= 4 && y >= 4 && x < BlockSize - 4 && y < BlockSize - 4;
      if (inner != face) continue;
      sum += Luma(blocks.At(f, x, y));
      ++n;
    }
  return sum / n;
}

// Mean luminance of a full-screen picture over a rectangle.
double AreaLuma(const Picture& pic, int x0, int y0, int w, int h) {
  double sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) sum += Luma(pic.Pixel(x, y));
  return sum / (w * h);
}

// Every block must read on every world's background wherever it stands on
// the board: the face of each kind of block against the brightest cell of
// the background under the board, and its border too.
TEST_F(ArtTest, EveryBlockReadsOnEveryWorldBackground) {
  auto blocks = Load(gameDir + "/Graphics/Blocks.gfx");
  ASSERT_TRUE(blocks);
  std::vector<std::pair<int, const char*>> kinds;
  for (const FrameRun& r : blockRuns) kinds.push_back({r.first, r.what});
  kinds.push_back({122, "stones gone"});
  double dimmestFace = 255, dimmestBorder = 255;
  const char *faceKind = "", *borderKind = "";
  for (auto [f, what] : kinds) {
    if (BlockLuma(*blocks, f, true) < dimmestFace) dimmestFace = BlockLuma(*blocks, f, true), faceKind = what;
    if (BlockLuma(*blocks, f, false) < dimmestBorder) dimmestBorder = BlockLuma(*blocks, f, false), borderKind = what;
  }
  std::printf("dimmest face: %s %.0f, dimmest border: %s %.0f\n", faceKind, dimmestFace, borderKind, dimmestBorder);
  for (const WorldArt& w : worldArts) {
    auto sky = Load(gameDir + "/Worlds/" + w.name + ".bkd");
    ASSERT_TRUE(sky) << w.name;
    auto gems = Load(gameDir + "/Worlds/" + w.name + ".gfx");
    ASSERT_TRUE(gems) << w.name;
    double brightest = 0, darkest = 255, mean = 0;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        double l = AreaLuma(*sky, BoardRect.x + 48 * c, BoardRect.y + 48 * r, 48, 48);
        brightest = std::max(brightest, l);
        darkest = std::min(darkest, l);
        mean += l / 64;
      }
    double gemFace = BlockLuma(*gems, WorldGemFrame, true), gemBorder = BlockLuma(*gems, WorldGemFrame, false);
    std::printf("%-12s board cells: mean %.0f, brightest %.0f, darkest %.0f; dimmest face %+.0f, "
                "dimmest border %+.0f, world gem %+.0f\n",
                w.name, mean, brightest, darkest, std::min(dimmestFace, gemFace) - brightest,
                std::min(dimmestBorder, gemBorder) - brightest, gemFace - brightest);
    for (auto [f, what] : kinds) {
      EXPECT_GE(BlockLuma(*blocks, f, true) - brightest, 45) << w.name << ": " << what << "'s face";
      EXPECT_GE(BlockLuma(*blocks, f, false) - brightest, 12) << w.name << ": " << what << "'s border";
    }
    EXPECT_GE(gemFace - brightest, 45) << w.name << ": the world's gem";
    EXPECT_GE(gemBorder - brightest, 12) << w.name << ": the world's gem's border";
    // Calm: no cell of the board stands out from the others.
    EXPECT_LE(brightest - darkest, 30) << w.name;
  }
}

// Each world looks like itself: outside the board, where its scene shows
// in full, every pair of backgrounds (and each against the default sky)
// differs by a wide margin, colour by colour.
TEST_F(ArtTest, WorldBackgroundsAreDistinctScenes) {
  std::vector<std::unique_ptr<Picture>> skies;
  std::vector<std::string> names;
  for (const WorldArt& w : worldArts) {
    skies.push_back(Load(gameDir + "/Worlds/" + w.name + ".bkd"));
    names.push_back(w.name);
    ASSERT_TRUE(skies.back()) << w.name;
  }
  skies.push_back(Load(gameDir + "/Graphics/Default.bkd"));
  names.push_back("Default");
  ASSERT_TRUE(skies.back());
  // Where the scene shows in full: off the board and off the HUD's panels.
  auto outsideBoard = [](int x, int y) {
    bool board = x >= BoardRect.x - 16 && x < BoardRect.x + BoardRect.w + 16 && y >= BoardRect.y - 16 &&
                 y < BoardRect.y + BoardRect.h + 16;
    bool hud = x >= 24 && x < 24 + HudTopWidth && ((y >= 14 && y < 14 + HudTopHeight) ||
                                                  (y >= 252 && y < 252 + HudBottomHeight));
    return !board && !hud;
  };
  double closest = 255;
  for (size_t i = 0; i < skies.size(); ++i)
    for (size_t j = i + 1; j < skies.size(); ++j) {
      double sum = 0;
      int n = 0;
      for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
          if (!outsideBoard(x, y)) continue;
          const uint8_t *p = skies[i]->Pixel(x, y), *q = skies[j]->Pixel(x, y);
          for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
          n += 3;
        }
      double d = sum / n;
      closest = std::min(closest, d);
      std::printf("%s / %s: %.1f\n", names[i].c_str(), names[j].c_str(), d);
      EXPECT_GE(d, 30) << names[i] << " and " << names[j] << " look alike";
    }
  std::printf("closest pair of backgrounds outside the board: %.1f levels\n", closest);
}

// The HUD's panels stand out from every background: their silver rim or
// their dark slate body differs clearly from the scene beside them, and
// that scene is calm there, not cluttered with small busy things.
TEST_F(ArtTest, HudPanelsStandOutOnEveryBackground) {
  auto sprites = Load(gameDir + "/Graphics/Sprites.gfx");
  ASSERT_TRUE(sprites);
  for (const FramePlace& place : hudPlaces) {
    if (place.frame != HudTopFrame && place.frame != HudBottomFrame) continue;
    const SpriteFrame& f = sprites->Frame(place.frame);
    auto solid = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < f.width && y < f.height && sprites->At(place.frame, x, y);
    };
    // How far a pixel lies inside the panel (0: outside), along the axes.
    auto depth = [&](int x, int y) {
      for (int k = 0; k <= 12; ++k)
        if (!solid(x - k, y) || !solid(x + k, y) || !solid(x, y - k) || !solid(x, y + k)) return k;
      return 13;
    };
    double rim = 0, body = 0;
    int rims = 0, bodies = 0;
    std::vector<std::pair<int, int>> beside;  // screen pixels 3 to 8 outside the panel
    for (int y = -8; y < f.height + 8; ++y)
      for (int x = -8; x < f.width + 8; ++x) {
        int d = depth(x, y);
        if (d >= 2 && d <= 3) rim += Luma(sprites->At(place.frame, x, y)), ++rims;
        else if (d >= 7 && d <= 11) body += Luma(sprites->At(place.frame, x, y)), ++bodies;
        else if (d == 0) {
          bool near = false, close = false;
          for (int j = -8; j <= 8 && !close; ++j)
            for (int i = -8; i <= 8 && !close; ++i)
              if (solid(x + i, y + j)) (std::abs(i) <= 2 && std::abs(j) <= 2 ? close : near) = true;
          int sx = place.x + x, sy = place.y + y;
          if (near && !close && sx >= 0 && sy >= 0 && sx < ScreenWidth && sy < ScreenHeight) beside.push_back({sx, sy});
        }
      }
    ASSERT_GT(rims, 0);
    ASSERT_GT(bodies, 0);
    ASSERT_FALSE(beside.empty());
    rim /= rims;
    body /= bodies;
    for (const WorldArt& w : worldArts) {
      auto sky = Load(gameDir + "/Worlds/" + w.name + ".bkd");
      ASSERT_TRUE(sky);
      // Clutter: how far the scene strays from itself within 2 pixels of
      // each place, on average: calm areas and soft light barely count,
      // speckle and small busy things do (a sharp edge running along the
      // panel counts too, so the bound leaves room for one).
      double mean = 0, clutter = 0;
      for (auto [x, y] : beside) {
        double l = Luma(sky->Pixel(x, y)), local = 0;
        int n = 0;
        for (int j = -2; j <= 2; ++j)
          for (int i = -2; i <= 2; ++i)
            if (x + i >= 0 && y + j >= 0 && x + i < ScreenWidth && y + j < ScreenHeight)
              local += std::fabs(Luma(sky->Pixel(x + i, y + j)) - l), ++n;
        mean += l;
        clutter += local / n;
      }
      mean /= beside.size();
      clutter /= beside.size();
      double contrast = std::max(std::fabs(rim - mean), std::fabs(body - mean));
      std::printf("%-12s panel %d: rim %.0f, body %.0f, scene beside %.0f (clutter %.1f)\n", w.name,
                  place.frame, rim, body, mean, clutter);
      EXPECT_GE(contrast, 40) << w.name << " panel " << place.frame;
      EXPECT_LE(clutter, 16) << w.name << " panel " << place.frame;
    }
  }
}

// The start, the exit and the fixed floor (which a taken gem, a taken coin
// and an opened lock become) differ by shape, not by colour alone: in grey,
// both as they are and with each face's own mean taken away.
TEST_F(ArtTest, StartExitAndFixedFloorDifferInGrey) {
  auto blocks = Load(gameDir + "/Graphics/Blocks.gfx");
  ASSERT_TRUE(blocks);
  const std::pair<int, const char*> faces[] = {{0, "exit"}, {98, "start"}, {115, "fixed floor"}, {1, "floor"}};
  for (size_t i = 0; i < std::size(faces); ++i)
    for (size_t j = i + 1; j < std::size(faces); ++j) {
      int a = faces[i].first, b = faces[j].first;
      double meanA = 0, meanB = 0;
      for (int y = 0; y < BlockSize; ++y)
        for (int x = 0; x < BlockSize; ++x) {
          meanA += Luma(blocks->At(a, x, y)) / (BlockSize * BlockSize);
          meanB += Luma(blocks->At(b, x, y)) / (BlockSize * BlockSize);
        }
      double grey = 0, shape = 0;
      for (int y = 0; y < BlockSize; ++y)
        for (int x = 0; x < BlockSize; ++x) {
          double la = Luma(blocks->At(a, x, y)), lb = Luma(blocks->At(b, x, y));
          grey += std::fabs(la - lb);
          shape += std::fabs((la - meanA) - (lb - meanB));
        }
      grey /= BlockSize * BlockSize;
      shape /= BlockSize * BlockSize;
      std::printf("%s / %s: grey %.1f, shape %.1f\n", faces[i].second, faces[j].second, grey, shape);
      EXPECT_GE(grey, 25) << faces[i].second << " and " << faces[j].second;
      EXPECT_GE(shape, 20) << faces[i].second << " and " << faces[j].second;
    }
}

// Share of a loop's pixels that change from one frame to the next, by more
// than threshold in some channel, averaged over the loop (its wrap included).
double ChangingPixels(const Picture& blocks, int first, int count, int threshold) {
  double sum = 0;
  for (int k = 0; k < count; ++k) {
    int a = first + k, b = first + (k + 1) % count, n = 0;
    for (int y = 0; y < BlockSize; ++y)
      for (int x = 0; x < BlockSize; ++x) {
        const uint8_t *p = blocks.At(a, x, y), *q = blocks.At(b, x, y);
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(p[c] - q[c]));
        n += d > threshold;
      }
    sum += n / double(BlockSize * BlockSize);
  }
  return 100 * sum / count;
}

// The skull and the lock stir like the other animated blocks: about as many
// pixels change each frame, and enough of them by a visible step.
TEST_F(ArtTest, SkullAndLockAnimateLikeTheOtherBlocks) {
  auto blocks = Load(gameDir + "/Graphics/Blocks.gfx");
  ASSERT_TRUE(blocks);
  for (const auto& loop : blockLoops)
    std::printf("loop at %3d: %4.1f%% of pixels change per frame, %4.1f%% by more than 8 levels\n", loop[0],
                ChangingPixels(*blocks, loop[0], loop[1], 0), ChangingPixels(*blocks, loop[0], loop[1], 8));
  const int skull = 66, lock = 171;
  for (int first : {skull, lock}) {
    int count = first == skull ? 32 : 16;
    EXPECT_GE(ChangingPixels(*blocks, first, count, 0), 12) << "loop at " << first;
    EXPECT_LE(ChangingPixels(*blocks, first, count, 0), 35) << "loop at " << first;
    EXPECT_GE(ChangingPixels(*blocks, first, count, 8), 8) << "loop at " << first;
  }
}

// Each kind of block looks unlike every other; floor and fixed floor most of all.
TEST_F(ArtTest, BlockKindsAreDistinctAndLoopsRunSmoothly) {
  auto blocks = Load(gameDir + "/Graphics/Blocks.gfx");
  ASSERT_TRUE(blocks);
  std::vector<int> kinds;
  for (const FrameRun& r : blockRuns)
    if (r.first != 118) kinds.push_back(r.first);
  kinds.push_back(122);
  for (size_t i = 0; i < kinds.size(); ++i)
    for (size_t j = i + 1; j < kinds.size(); ++j)
      EXPECT_GT(FrameDifference(*blocks, kinds[i], *blocks, kinds[j]), 6.0)
          << "blocks " << kinds[i] << " and " << kinds[j] << " look alike";
  EXPECT_GT(FrameDifference(*blocks, 1, *blocks, 115), 30.0) << "floor and fixed floor";
  // A loop's step from its last frame back to its first is no bigger than
  // its biggest step inside.
  for (const auto& loop : blockLoops) {
    double biggest = 0;
    for (int k = 0; k + 1 < loop[1]; ++k)
      biggest = std::max(biggest, FrameDifference(*blocks, loop[0] + k, *blocks, loop[0] + k + 1));
    double wrap = FrameDifference(*blocks, loop[0] + loop[1] - 1, *blocks, loop[0]);
    EXPECT_GT(biggest, 0.0) << "loop at " << loop[0] << " does not move";
    EXPECT_LE(wrap, biggest * 1.5 + 0.5) << "loop at " << loop[0] << " jumps";
  }
  // The editor's coins, 16 frames into the spin, still show the coin.
  for (int coin : {EditorSmallCoinFrame, EditorLargeCoinFrame}) {
    EXPECT_LT(FrameDifference(*blocks, coin, *blocks, coin - 16),
              FrameDifference(*blocks, coin, *blocks, 115))
        << "coin frame " << coin;
  }
}

TEST_F(ArtTest, PointerTipSitsOnTheHotSpot) {
  // The menu's sheet carries the very same pointer as the game's.
  auto sprites = Load(gameDir + "/Graphics/Sprites.gfx");
  auto menu = Load(gameDir + "/Graphics/Progress.gfx");
  ASSERT_TRUE(sprites && menu);
  for (int f = 0; f < PointerFrames; ++f) {
    ASSERT_EQ(menu->Frame(f).width, sprites->Frame(f).width);
    ASSERT_EQ(menu->Frame(f).height, sprites->Frame(f).height);
    EXPECT_EQ(FrameDifference(*menu, f, *sprites, f), 0.0) << "pointer frame " << f;
  }
  for (const char* name : {"/Graphics/Sprites.gfx", "/Graphics/Progress.gfx"}) {
    auto pic = Load(gameDir + name);
    ASSERT_TRUE(pic) << name;
    for (int f = 0; f < PointerFrames; ++f) {
      ASSERT_TRUE(pic->At(f, PointerHotX, PointerHotY)) << name << " frame " << f;
      for (int y = 0; y < PointerSize; ++y)
        for (int x = 0; x < PointerSize; ++x)
          if (pic->At(f, x, y)) {
            // Nothing but the outline reaches above or left of the tip.
            ASSERT_GE(x, PointerHotX - 2) << name << " frame " << f;
            ASSERT_GE(y, PointerHotY - 2) << name << " frame " << f;
          }
    }
  }
}

// The game scene's HUD, put together as the scene draws it.
TEST_F(ArtTest, HudPanelsHoldTheScoreLabelsAndPocket) {
  auto s = Load(gameDir + "/Graphics/Sprites.gfx");
  ASSERT_TRUE(s);
  auto inside = [&](int frame, int fx, int fy, const Rect& r) {
    const SpriteFrame& f = s->Frame(frame);
    return r.x >= fx && r.y >= fy && r.x + r.w <= fx + f.width && r.y + r.h <= fy + f.height;
  };
  EXPECT_TRUE(inside(HudTopFrame, 24, 14, ScoreTipRect));
  EXPECT_TRUE(inside(HudTopFrame, 24, 14, {ScoreRightX - 100, ScoreY, 100, 22}));
  // The score sits on a dark window so the bright digits read.
  EXPECT_LT(MeanLuminance(*s, HudTopFrame, ScoreTipRect.x - 24, ScoreTipRect.y - 14,
                          ScoreTipRect.w, ScoreTipRect.h), 40.0);
  for (const Rect& r : {PocketRect, SpareRect, Rect{GiveUpLabelX - 35, GiveUpLabelY, 70, 14},
                        Rect{SwapsLabelX - 25, CounterLabelY, 50, 14},
                        Rect{LeftLabelX - 25, CounterLabelY, 50, 14},
                        Rect{SwapsLabelX - 20, CounterY, 40, 22}, Rect{LeftLabelX - 20, CounterY, 40, 22}})
    EXPECT_TRUE(inside(HudBottomFrame, 24, 252, r)) << r.x << "," << r.y;
  // Nothing of the panels reaches the board.
  EXPECT_LE(24 + s->Frame(HudTopFrame).width, BoardRect.x);
  EXPECT_LE(24 + s->Frame(HudBottomFrame).width, BoardRect.x);
  EXPECT_LE(14 + s->Frame(HudTopFrame).height, 252);
  // The counters sit on dark windows too.
  EXPECT_LT(MeanLuminance(*s, HudBottomFrame, SwapsLabelX - 20 - 24, CounterY - 252, 40, 20), 40.0);
  EXPECT_LT(MeanLuminance(*s, HudBottomFrame, LeftLabelX - 20 - 24, CounterY - 252, 40, 20), 40.0);
}

// Closed, the lid halves cover every pixel of the pocket inside the clip
// band; fully open they leave the marble's middle free.
TEST_F(ArtTest, PocketLidsCloseExactlyOverThePocket) {
  auto s = Load(gameDir + "/Graphics/Sprites.gfx");
  ASSERT_TRUE(s);
  auto covered = [&](int x, int y, int offset) {
    const int frames[2] = {PocketLidTopFrame, PocketLidBottomFrame};
    const int ys[2] = {297 - offset, 324 + offset};
    for (int k = 0; k < 2; ++k) {
      const SpriteFrame& f = s->Frame(frames[k]);
      int fx = x - 40, fy = y - ys[k];
      if (fx >= 0 && fy >= 0 && fx < f.width && fy < f.height && s->At(frames[k], fx, fy)) return true;
    }
    return false;
  };
  for (int y = std::max(PocketRect.y, PocketClipTop); y <= PocketClipBottom; ++y)
    for (int x = PocketRect.x; x < PocketRect.x + PocketRect.w; ++x)
      ASSERT_TRUE(covered(x, y, 0)) << "pocket pixel " << x << "," << y << " shows through";
  int open = 0;
  for (int y = 315; y <= 343; ++y)
    for (int x = 57; x <= 85; ++x) open += !covered(x, y, LidTravel);
  EXPECT_EQ(open, 29 * 29) << "the open lid hides the marble";
  // The spare compartment's window shows its marble.
  int cx = SpareRect.x + SpareRect.w / 2, cy = SpareRect.y + SpareRect.h / 2;
  for (int y = cy - 10; y <= cy + 10; ++y) {
    int frame = y < 324 ? SpareLidTopFrame : SpareLidBottomFrame;
    int fy = y - (y < 324 ? 297 : 324);
    ASSERT_LT(fy, s->Frame(frame).height);
    EXPECT_EQ(s->At(frame, cx - 108, fy), nullptr) << "the spare window is shut at " << y;
  }
}

// The menu's panels frame its list boxes: every row pixel and every thumb
// column pixel lies on a placed panel, and the rows sit on dark wells.
TEST_F(ArtTest, MenuPanelsFrameTheListBoxes) {
  auto m = Load(gameDir + "/Graphics/Progress.gfx");
  ASSERT_TRUE(m);
  auto colourAt = [&](int x, int y) -> const uint8_t* {
    const uint8_t* found = nullptr;
    for (const FramePlace& p : menuPlaces) {
      if (p.frame == StartLitFrame || p.frame == NewGameLitFrame || p.frame == DeleteGameLitFrame ||
          p.frame == ExitLitFrame)
        continue;
      const SpriteFrame& f = m->Frame(p.frame);
      int fx = x - p.x, fy = y - p.y;
      if (fx >= 0 && fy >= 0 && fx < f.width && fy < f.height && m->At(p.frame, fx, fy))
        found = m->At(p.frame, fx, fy);
    }
    return found;
  };
  for (const ListPlace& l : menuLists) {
    double sum = 0;
    int n = 0;
    for (int y = l.rows.y; y < l.rows.y + l.rows.h; ++y) {
      for (int x = l.rows.x; x < l.rows.x + l.rows.w; ++x) {
        const uint8_t* p = colourAt(x, y);
        ASSERT_TRUE(p) << l.what << " list pixel " << x << "," << y << " is off the panels";
        sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
        ++n;
      }
      for (int x = l.thumbX; x < l.thumbX + ThumbWidth; ++x)
        ASSERT_TRUE(colourAt(x, y)) << l.what << " thumb column at " << x << "," << y;
    }
    EXPECT_LT(sum / n, 40.0) << l.what << " rows need a dark well";
  }
  // The panels meet: the left column has no gap from the game head to the
  // list foot, nor from the tab head to the screen's bottom.
  for (int y = 82; y < 480; ++y)
    if (y < 280 || y >= 282) {
      EXPECT_TRUE(colourAt(LeftPanelX + 20, y)) << "left column gap at " << y;
    }
  for (int y = 20; y < 448; ++y) EXPECT_TRUE(colourAt(RightPanelX + 20, y)) << "right column gap at " << y;
  // The texts the menu writes land on panels.
  for (auto pt : {std::pair{VersionRightX - 2, VersionY + 6}, std::pair{GameHeadingX, GameHeadingY + 8},
                  std::pair{WorldHeadingX, WorldHeadingY + 8}, std::pair{LevelHeadingX, LevelHeadingY + 8}})
    EXPECT_TRUE(colourAt(pt.first, pt.second)) << pt.first << "," << pt.second;
  // The buttons baked into the game panel's head sit under their highlights.
  for (const Rect& r : {NewGameRect, DeleteGameRect, ExitRect})
    EXPECT_TRUE(colourAt(r.x + r.w / 2, r.y + r.h / 2));
  // The tabs and thumbs: pieces of equal height, the middle one tiling.
  EXPECT_EQ(m->Frame(TabFrame).height, m->Frame(TabFrame + 1).height);
  EXPECT_EQ(m->Frame(TabFrame).height, m->Frame(TabFrame + 2).height);
  EXPECT_EQ(m->Frame(ThumbFrame).height + m->Frame(ThumbFrame + 1).height +
                m->Frame(ThumbFrame + 2).height, 16);
}

// ---- fonts
std::map<std::string, std::string> ReadLanguage(const std::string& path) {
  // Quoted strings in pairs: a key, then its text.
  Bytes bytes = ReadFileBytes(path);
  std::vector<std::string> strings;
  bool open = false;
  std::string cur;
  for (uint8_t b : bytes) {
    if (b == '"') {
      if (open) strings.push_back(cur);
      open = !open;
      cur.clear();
    } else if (open) {
      cur.push_back((char)b);
    }
  }
  std::map<std::string, std::string> texts;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    std::string key = strings[i];
    for (char& c : key) c = (char)std::toupper((unsigned char)c);
    texts[key] = strings[i + 1];
  }
  return texts;
}

TEST_F(ArtTest, FontsHaveEveryGlyphOfTheirRanges) {
  auto f = Load(gameDir + "/Graphics/Fonts.gfx");
  ASSERT_TRUE(f);
  ASSERT_GE(f->image.frameCount, FontFrames);
  // Line heights by FontFace.
  const int lines[4] = {BodyLineHeight, 24, 16, 22};
  for (const FontRange& r : fontRanges) {
    for (int code = r.firstCode; code <= r.lastCode; ++code) {
      const SpriteFrame& g = f->Frame(r.base + code - 32);
      EXPECT_GT(g.logicalWidth, 1) << r.what << " code " << code;
      EXPECT_EQ(g.logicalHeight, lines[r.face]) << r.what << " code " << code;
      bool blank = code == 32 || code == 127 || code == 129 || code == 141 || code == 143 ||
                   code == 144 || code == 157 || code == 160;
      if (blank) continue;
      bool ink = false;
      for (int y = 0; y < g.height && !ink; ++y)
        for (int x = 0; x < g.width && !ink; ++x) ink = f->At(r.base + code - 32, x, y);
      EXPECT_TRUE(ink) << r.what << " has no glyph for code " << code;
    }
  }
  // Every body glyph, accents and descenders included, stays inside the
  // 18-pixel row of a list.
  for (int code = 33; code <= BodyLastCode; ++code) {
    int frame = BodyFontBase + code - 32;
    const SpriteFrame& g = f->Frame(frame);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (f->At(frame, x, y)) {
          ASSERT_GE(g.drawOffsetY + y, 0) << "body code " << code;
          ASSERT_LT(g.drawOffsetY + y, ListRowHeight) << "body code " << code;
        }
  }
  // Sizes: body capitals fit an 18-pixel row, score digits are large.
  const SpriteFrame& bodyH = f->Frame(BodyFontBase + 'H' - 32);
  EXPECT_GE(bodyH.drawOffsetY, 1);
  EXPECT_LE(bodyH.drawOffsetY + bodyH.height, ListRowHeight);
  EXPECT_GE(bodyH.height, 9);
  const SpriteFrame& big = f->Frame(ScoreFontBase + '8' - 32);
  EXPECT_GE(big.height, 18);
  EXPECT_LE(big.height, 26);
  // Score digits share one advance, so numbers do not wobble as they change.
  for (char d = '0'; d <= '9'; ++d)
    EXPECT_EQ(f->Frame(ScoreFontBase + d - 32).logicalWidth, big.logicalWidth);
  const SpriteFrame& mark = f->Frame(LockedMarkFrame);
  EXPECT_LE(mark.width, LockedMarkCell);
  EXPECT_LE(mark.height, LockedMarkCell);
  EXPECT_GT(f->Frame(CaretFrame).height, 8);
}

TEST_F(ArtTest, FontsCoverTheShippedLanguages) {
  auto f = Load(gameDir + "/Graphics/Fonts.gfx");
  ASSERT_TRUE(f);
  auto hasGlyph = [&](int base, int lastCode, unsigned char c) {
    if (c < 32 || c > lastCode) return false;
    const SpriteFrame& g = f->Frame(base + c - 32);
    if (c == ' ' || c == 160) return g.logicalWidth > 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (f->At(base + c - 32, x, y)) return true;
    return false;
  };
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(gameDir + "/Languages", ec))
    if (e.path().extension() == ".txt") files.push_back(e.path().string());
  ASSERT_FALSE(files.empty()) << "no language files in " << gameDir << "/Languages";
  for (const std::string& path : files) {
    auto texts = ReadLanguage(path);
    EXPECT_FALSE(texts.empty()) << path;
    for (const auto& [key, text] : texts) {
      bool label = key == "HELP" || key == "LANGUAGE" || key == "GIVEUP" || key == "SWAPS" || key == "LEFT";
      bool heading = key == "GAME" || key == "WORLD" || key == "LEVEL";
      for (unsigned char c : text) {
        if (c < 32) continue;  // line breaks kept in long texts are not drawn
        if (heading)
          EXPECT_TRUE(hasGlyph(HeadingFontBase, HeadingLastCode, c)) << path << " " << key << " code " << (int)c;
        else if (label)
          EXPECT_TRUE(hasGlyph(LabelFontBase, LabelLastCode, c)) << path << " " << key << " code " << (int)c;
        else
          EXPECT_TRUE(hasGlyph(BodyFontBase, BodyLastCode, c)) << path << " " << key << " code " << (int)c;
      }
    }
  }
}

// Two runs of the generator write the same bytes.
TEST_F(ArtTest, GeneratorIsDeterministic) {
  std::string tool = std::string(VANTREL_BINARY_DIR) + "/tools/art/vantrel-art";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  std::string a = MakeTempFolder("art-a"), b = MakeTempFolder("art-b");
  ASSERT_EQ(std::system((tool + " " + a + " > /dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system((tool + " " + b + " > /dev/null 2>&1").c_str()), 0);
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(a)) {
    if (!e.is_regular_file()) continue;
    std::string rel = e.path().string().substr(a.size());
    Bytes first = ReadFileBytes(a + rel), second = ReadFileBytes(b + rel);
    EXPECT_FALSE(first.empty()) << rel;
    EXPECT_TRUE(first == second) << rel << " differs between runs";
    ++files;
  }
  EXPECT_GE(files, 6 + 2 * (int)std::size(worldArts));
  RemoveFolder(a);
  RemoveFolder(b);
}

}  // namespace
