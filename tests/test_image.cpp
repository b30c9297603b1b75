// The image store: pixel conversion and dithering, the slots, the reload
// protocol with its surfaces, sprite frames, three-slice bars.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/gfx.h"
#include "data/image.h"
#include "display/display.h"
#include "display/draw.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "shell/shell.h"
#include "support/picture_files.h"
#include "support/null_display.h"

namespace {

uint16_t To16(int r, int g, int b, int depth) {
  uint8_t src[3] = {(uint8_t)r, (uint8_t)g, (uint8_t)b};
  uint16_t out = 0;
  ConvertPixels(&out, depth, 1, src, 24, 1, 1, 1, nullptr, 0);
  return out;
}

TEST(ConvertPixels, PacksTwentyFourBitPixels) {
  EXPECT_EQ(To16(255, 255, 255, 16), 0xFFFF);
  EXPECT_EQ(To16(255, 255, 255, 15), 0x7FFF);
  EXPECT_EQ(To16(255, 0, 255, 16), 0xF81F);
  EXPECT_EQ(To16(8, 4, 8, 16), 0x0821);
  EXPECT_EQ(To16(8, 4, 8, 15), 0x0401);
  uint8_t src[3] = {1, 2, 3};
  uint32_t wide = 0;
  ConvertPixels(&wide, 32, 1, src, 24, 1, 1, 1, nullptr, 0);
  EXPECT_EQ(wide, 0x010203u);
}

TEST(ConvertPixels, HonoursPitchesAndCopiesEqualDepths) {
  // A 2 x 2 area out of a 3-pixel-wide source into a 4-pixel-wide target.
  uint8_t src[3 * 2 * 3] = {};
  src[3 * 3 + 3] = 255;  // (1, 1) red
  uint16_t dst[4 * 2];
  for (uint16_t& d : dst) d = 0xAAAA;
  ConvertPixels(dst, 16, 4, src, 24, 3, 2, 2, nullptr, 0);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(dst[5], 0xF800);
  EXPECT_EQ(dst[2], 0xAAAA);  // outside the area: untouched
  EXPECT_EQ(dst[7], 0xAAAA);

  uint16_t a[6] = {1, 2, 3, 4, 5, 6}, b[4] = {};
  ConvertPixels(b, 16, 2, a, 16, 3, 2, 2, nullptr, 0);
  EXPECT_EQ(std::vector<uint16_t>(b, b + 4), (std::vector<uint16_t>{1, 2, 4, 5}));

  // Pairs without a conversion leave the target alone.
  uint16_t keep = 0x1234;
  uint16_t sixteen = 0xFFFF;
  ConvertPixels(&keep, 15, 1, &sixteen, 16, 1, 1, 1, nullptr, 0);
  EXPECT_EQ(keep, 0x1234);
}

TEST(ConvertPixels, IndexedPicturesGoThroughTheirPalette) {
  uint8_t palette[768] = {};
  palette[5 * 3] = 255, palette[5 * 3 + 2] = 255;
  uint8_t src[2] = {5, 0};
  uint16_t dst[2] = {9, 9};
  ConvertPixels(dst, 16, 2, src, 8, 2, 2, 1, palette, 0);
  EXPECT_EQ(dst[0], 0xF81F);
  EXPECT_EQ(dst[1], 0);
  dst[0] = 9;
  ConvertPixels(dst, 16, 2, src, 8, 2, 2, 1, nullptr, 0);  // no palette: untouched
  EXPECT_EQ(dst[0], 9);
  EXPECT_EQ(ColourToPixel(16, 5, 8, palette), 0xF81Fu);
}

TEST(ConvertPixels, ColourToPixelTakesTheKeyInMemoryOrder) {
  EXPECT_EQ(ColourToPixel(16, 0x00FF00FF, 24, nullptr), 0xF81Fu);
  EXPECT_EQ(ColourToPixel(15, 0x00FFFFFF, 24, nullptr), 0x7FFFu);
  EXPECT_EQ(ColourToPixel(16, 0, 24, nullptr), 0u);
  EXPECT_EQ(ColourToPixel(32, 0x00030201, 24, nullptr), 0x010203u);
}

TEST(Dithering, UniformDarkGreyMixesRedAndBlueButNotGreen) {
  const int w = 16, h = 8;
  std::vector<uint8_t> src(w * h * 3, 4);
  std::vector<uint16_t> plain(w * h), dithered(w * h);
  ConvertPixels(plain.data(), 16, w, src.data(), 24, w, w, h, nullptr, 0);
  ConvertPixels(dithered.data(), 16, w, src.data(), 24, w, w, h, nullptr, -1);
  int redOnes = 0, blueOnes = 0;
  for (int i = 0; i < w * h; i++) {
    EXPECT_EQ(plain[i], 0x0020);
    EXPECT_EQ((dithered[i] >> 5) & 63, 1) << i;
    int red = dithered[i] >> 11, blue = dithered[i] & 31;
    ASSERT_LE(red, 1);
    ASSERT_LE(blue, 1);
    redOnes += red, blueOnes += blue;
  }
  EXPECT_GT(redOnes, 0);
  EXPECT_LT(redOnes, w * h);
  EXPECT_GT(blueOnes, 0);
  // Average level 4/8 of a step is kept roughly: about half the pixels.
  EXPECT_NEAR(redOnes, w * h / 2, w * h / 4);
}

TEST(Dithering, SpreadsErrorsInSerpentineOrder) {
  // Red 100 everywhere (1600 in sixteenths, level 12, error 4): worked out
  // by hand, the error carried along row 0 and then back along row 1 lifts
  // the middle pixel of row 1 to level 13.
  const int w = 3, h = 2;
  std::vector<uint8_t> src(w * h * 3, 0);
  for (int i = 0; i < w * h; i++) src[i * 3] = 100;
  std::vector<uint16_t> out(w * h);
  ConvertPixels(out.data(), 16, w, src.data(), 24, w, w, h, nullptr, -1);
  EXPECT_EQ(out, (std::vector<uint16_t>{12 << 11, 12 << 11, 12 << 11, 12 << 11, 13 << 11, 12 << 11}));
  // At 15 bits green keeps 5 bits.
  for (int i = 0; i < w * h; i++) src[i * 3] = 0, src[i * 3 + 1] = 8;
  ConvertPixels(out.data(), 15, w, src.data(), 24, w, w, h, nullptr, -1);
  for (uint16_t v : out) EXPECT_EQ(v, 1 << 5);
  // Full white stays white (clamped, no overflow into other channels).
  std::fill(src.begin(), src.end(), 255);
  ConvertPixels(out.data(), 16, w, src.data(), 24, w, w, h, nullptr, -1);
  for (uint16_t v : out) EXPECT_EQ(v, 0xFFFF);
}

// ---- The store ------------------------------------------------------------

struct StoreTest : ::testing::Test {
  std::string dir;
  static void SetUpTestSuite() {
    I_SelectBackend(PlatformNull);
    I_CreateWindow("Vantrel", true);
  }
  void SetUp() override {
    // A fatal error shuts the display down; every test starts with one.
    OpenNullDisplay();
    ASSERT_TRUE(DisplayReady());
    dir = MakeTempFolder("image");
    errorText[0] = 0;
    FreeAllImages();
  }
  void TearDown() override {
    FreeAllImages();
    RemoveFolder(dir);
  }
  // A 24-bit GFX picture of one colour.
  std::string Picture(const char* name, int w, int h, int r, int g, int b, int32_t key = 0,
                      int frames = 0) {
    std::vector<uint8_t> px(w * h * 3);
    for (int i = 0; i < w * h; i++) px[i * 3] = (uint8_t)r, px[i * 3 + 1] = (uint8_t)g, px[i * 3 + 2] = (uint8_t)b;
    std::vector<SpriteFrame> table(frames, SpriteFrame{0, 0, 1, 1, 0, 0, 1, 1, 0});
    std::string path = dir + "/" + name;
    EXPECT_TRUE(SaveGFX(path.c_str(), w, h, 24, key, px.data(), nullptr, frames, table.data()));
    return path;
  }
  static uint16_t BackPixel(int x, int y) {
    uint16_t* p = LockScreen(x, y, 1, 1);
    uint16_t v = p ? *p : 0xDEAD;
    UnlockScreen();
    return v;
  }
  static uint16_t SurfacePixel(Surface* s, int x, int y) {
    uint16_t* p = LockSurface(s, x, y, 1, 1);
    uint16_t v = p ? *p : 0xDEAD;
    UnlockSurface(s);
    return v;
  }
  static void Scribble(Surface* s) {
    uint16_t* p = LockSurface(s, 0, 0, 1, 1);
    if (p) *p = 0x1234;
    UnlockSurface(s);
  }
};

TEST_F(StoreTest, NewImageIsZeroedAndUntitled) {
  ASSERT_TRUE(DisplayReady());
  Image* image = NewImage(640, 44, 24);
  ASSERT_NE(image, nullptr);
  EXPECT_STREQ(image->name, "Untitled");
  EXPECT_EQ(image->bytesPerPixel, 3);
  for (int i = 0; i < 84480; i++) ASSERT_EQ(image->pixels[i], 0);
  EXPECT_EQ(image->surface, nullptr);
  EXPECT_EQ(image->frames, nullptr);
  EXPECT_EQ(imageTable[0], image);
  FreeImage(image);
  EXPECT_EQ(imageTable[0], nullptr);
}

TEST_F(StoreTest, TheTableHoldsTwoHundredAndFiftySixImages) {
  for (int i = 0; i < ImageTableSize; i++) ASSERT_NE(NewImage(1, 1, 8), nullptr);
  EXPECT_EQ(NewImage(1, 1, 8), nullptr);
  EXPECT_STREQ(errorText, "NewImage() - Out of Images");
  errorText[0] = 0;
  EXPECT_EQ(LoadImageQor(Picture("late.gfx", 1, 1, 0, 0, 0).c_str(), 0), nullptr);
  EXPECT_STREQ(errorText, "LoadImageQor() - Out of Images");
}

TEST_F(StoreTest, AskingTwiceGivesTheSameImageButOtherSpellingsLoadAgain) {
  std::string path = Picture("a.gfx", 2, 2, 10, 20, 30);
  Image* a = LoadImageQor(path.c_str(), 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->pixels, nullptr);
  EXPECT_EQ(a->pixels[1], 20);
  EXPECT_EQ(LoadImageQor(path.c_str(), -1), a);
  EXPECT_TRUE(a->dither);
  std::string other = dir + "//a.gfx";
  Image* b = LoadImageQor(other.c_str(), 0);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  EXPECT_EQ(FindImage(path.c_str()), a);
  EXPECT_EQ(FindImage(other.c_str()), b);
}

TEST_F(StoreTest, ForeignFilesAreNamedAndStayListed) {
  std::string path = dir + "/notes.txt";
  WriteFileBytes(path, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
  EXPECT_EQ(LoadImageQor(path.c_str(), 0), nullptr);
  EXPECT_EQ(std::string(errorText),
            "LoadImageFile() - '" + path + "' is neither an ILBM nor a GFX picture");
  Image* listed = FindImage(path.c_str());
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->pixels, nullptr);
  EXPECT_EQ(LoadImageQor(path.c_str(), 0), listed);
  CreateImageSurface(listed);  // nothing to show, nothing made
  EXPECT_EQ(listed->surface, nullptr);
}

TEST_F(StoreTest, ASheetWithoutFramesIsNamed) {
  std::string bare = Picture("bare.gfx", 4, 4, 1, 2, 3);
  std::string sheet = Picture("sheet.gfx", 4, 4, 1, 2, 3, 0, 2);
  RequireFrames(LoadImageQor(sheet.c_str(), 0));
  RequireFrames(nullptr);  // a picture that did not load was named by its reader
  EXPECT_STREQ(errorText, "");
  RequireFrames(LoadImageQor(bare.c_str(), 0));
  EXPECT_EQ(std::string(errorText), "LoadImageFile() - '" + bare + "' holds no sprite frames");
}

TEST_F(StoreTest, ReloadKeepsAskedImagesFreesTheOthersAndRecreatesSurfaces) {
  std::string pathA = Picture("keep.gfx", 4, 4, 255, 0, 0);
  std::string pathB = Picture("drop.gfx", 4, 4, 0, 255, 0);
  BeginImageReload();
  Image* a = LoadImageQor(pathA.c_str(), 0);
  Image* b = LoadImageQor(pathB.c_str(), 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->pixels, nullptr);  // listed only until the reload ends
  EndImageReload(-1);
  ASSERT_NE(a->pixels, nullptr);
  ASSERT_NE(a->surface, nullptr);
  ASSERT_NE(b->surface, nullptr);
  EXPECT_EQ(SurfacePixel(a->surface, 0, 0), 0xF800);
  EXPECT_EQ(SurfacePixel(b->surface, 3, 3), 0x07E0);

  // The next scene wants only the first: the second goes, and since it had
  // a surface, the first's surface is made and uploaded afresh.
  Scribble(a->surface);
  BeginImageReload();
  EXPECT_EQ(LoadImageQor(pathA.c_str(), 0), a);
  EndImageReload(-1);
  EXPECT_EQ(FindImage(pathB.c_str()), nullptr);
  ASSERT_NE(a->surface, nullptr);
  EXPECT_EQ(SurfacePixel(a->surface, 0, 0), 0xF800);
  EXPECT_FALSE(reloadPending);

  // Nothing dropped: surfaces stay as they are.
  Surface* kept = a->surface;
  Scribble(kept);
  BeginImageReload();
  LoadImageQor(pathA.c_str(), 0);
  EndImageReload(-1);
  EXPECT_EQ(a->surface, kept);
  EXPECT_EQ(SurfacePixel(kept, 0, 0), 0x1234);

  // Images made with NewImage and not asked for again are dropped too.
  Image* made = NewImage(2, 2, 24);
  (void)made;
  BeginImageReload();
  LoadImageQor(pathA.c_str(), 0);
  EndImageReload(0);
  EXPECT_EQ(FindImage("Untitled"), nullptr);
}

TEST_F(StoreTest, SurfacesUseTheKeyAndAreUploadedAgainAfterLoss) {
  std::string path = Picture("key.gfx", 3, 1, 255, 0, 255, 0x00FF00FF);
  Image* image = LoadImageQor(path.c_str(), 0);
  ASSERT_NE(image, nullptr);
  CreateImageSurface(image);
  ASSERT_NE(image->surface, nullptr);
  Scribble(image->surface);
  UploadAllImages();
  EXPECT_EQ(SurfacePixel(image->surface, 0, 0), 0xF81F);
  // The key colour is transparent in a keyed blit.
  FillRect(0, 0, 10, 10, 0x001F);
  BlitKeyed(0, 0, image->surface, 0, 0, 3, 1);
  EXPECT_EQ(BackPixel(1, 0), 0x001F);
  BlitOpaque(0, 0, image->surface, 0, 0, 3, 1);
  EXPECT_EQ(BackPixel(1, 0), 0xF81F);
  ReleaseAllSurfaces();
  EXPECT_EQ(image->surface, nullptr);
}

TEST_F(StoreTest, LostSurfacesShowTheirPicturesAgainAfterRestoreAndUpload) {
  Image* image = LoadImageQor(Picture("lost.gfx", 2, 2, 0, 0, 255).c_str(), 0);
  CreateImageSurface(image);
  ASSERT_NE(image->surface, nullptr);
  Scribble(image->surface);  // a lost surface's memory is not to be trusted
  I_NullLoseSurfaces();
  EXPECT_FALSE(BlitOpaque(0, 0, image->surface, 0, 0, 2, 2));
  EXPECT_TRUE(surfacesLost);
  RestoreSurfaces();
  UploadAllImages();
  FillRect(0, 0, 4, 4, 0);
  EXPECT_TRUE(BlitOpaque(0, 0, image->surface, 0, 0, 2, 2));
  EXPECT_EQ(BackPixel(0, 0), 0x001F);
  EXPECT_EQ(BackPixel(1, 1), 0x001F);
}

TEST_F(StoreTest, AddSpriteFrameGrowsByThirtyTwo) {
  std::string path = Picture("ten.gfx", 4, 4, 1, 1, 1, 0, 10);
  Image* image = LoadImageQor(path.c_str(), 0);
  ASSERT_EQ(image->frameCount, 10);
  EXPECT_EQ(image->frameRoom, 0);
  AddSpriteFrame(image, 1, 2, 3, 2);
  EXPECT_EQ(image->frameCount, 11);
  EXPECT_EQ(image->frameRoom, 31);
  const SpriteFrame& f = *GetSpriteFrame(image, 10);
  EXPECT_EQ(f.left, 1);
  EXPECT_EQ(f.top, 2);
  EXPECT_EQ(f.logicalWidth, 3);
  EXPECT_EQ(f.logicalHeight, 2);
  EXPECT_EQ(f.drawOffsetX, 0);
  EXPECT_EQ(GetSpriteFrame(image, 0)->width, 1);
  // The 32 new entries really exist (the address sanitizer would see it).
  for (int i = 0; i < 31; i++) AddSpriteFrame(image, i, 0, 1, 1);
  EXPECT_EQ(image->frameRoom, 0);
  EXPECT_EQ(GetSpriteFrame(image, 41)->left, 30);
  AddSpriteFrame(image, 0, 0, 1, 1);
  EXPECT_EQ(image->frameCount, 43);
  EXPECT_EQ(image->frameRoom, 31);
  // A frame that does not exist reads as an empty one.
  EXPECT_EQ(GetSpriteFrame(image, 99)->width, 0);

  Image* fresh = NewImage(2, 2, 24);
  AddSpriteFrame(fresh, 0, 0, 2, 2);
  EXPECT_EQ(fresh->frameCount, 1);
  EXPECT_EQ(fresh->frameRoom, 31);
}

TEST_F(StoreTest, CopyImageRectConvertsAndStaysInside) {
  Image* dst = NewImage(4, 4, 24);
  Image* src = NewImage(2, 2, 8);
  src->palette = (uint8_t*)std::calloc(768, 1);
  src->palette[3] = 200;  // colour 1: red 200
  src->pixels[0] = 1;
  src->pixels[3] = 1;
  CopyImageRect(dst, 1, 1, src, 0, 0, 2, 2);
  EXPECT_EQ(dst->pixels[(1 * 4 + 1) * 3], 200);
  EXPECT_EQ(dst->pixels[(2 * 4 + 2) * 3], 200);
  EXPECT_EQ(dst->pixels[(1 * 4 + 2) * 3], 0);
  // Reaching past either picture is cut to them.
  CopyImageRect(dst, 3, 3, src, 0, 0, 2, 2);
  EXPECT_EQ(dst->pixels[(3 * 4 + 3) * 3], 200);
  CopyImageRect(dst, -1, -1, src, 0, 0, 2, 2);
  EXPECT_EQ(dst->pixels[0], 200);
  CopyImageRect(dst, 0, 0, nullptr, 0, 0, 2, 2);
}

TEST_F(StoreTest, ThreeSliceBars) {
  // A sheet with a 2-pixel red left cap, a 3-pixel green middle and a
  // 1-pixel blue right cap, all 2 pixels high; the key is black.
  Image* sheet = NewImage(6, 2, 24);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 6; x++) {
      uint8_t* p = sheet->pixels + (y * 6 + x) * 3;
      if (x < 2) p[0] = 255;
      else if (x < 5) p[1] = 255;
      else p[2] = 255;
    }
  AddSpriteFrame(sheet, 0, 0, 2, 2);
  AddSpriteFrame(sheet, 2, 0, 3, 2);
  AddSpriteFrame(sheet, 5, 0, 1, 2);
  CreateImageSurface(sheet);
  ASSERT_NE(sheet->surface, nullptr);
  auto row = [&](int y, int n) {
    std::string s;
    for (int x = 0; x < n; x++) {
      uint16_t v = BackPixel(x, y);
      s += v == 0xF800 ? 'r' : v == 0x07E0 ? 'g' : v == 0x001F ? 'b' : '.';
    }
    return s;
  };
  FillRect(0, 0, 20, 20, 0);
  DrawHBar(0, 0, 10, sheet, 0);
  EXPECT_EQ(row(0, 12), "rrgggggggb..");
  EXPECT_EQ(row(1, 12), "rrgggggggb..");
  FillRect(0, 0, 20, 20, 0);
  DrawHBar(0, 0, 3, sheet, 0);  // only the caps
  EXPECT_EQ(row(0, 5), "rrb..");
  FillRect(0, 0, 20, 20, 0);
  DrawHBar(0, 0, 0, sheet, 0);
  EXPECT_EQ(row(0, 3), "...");

  // Vertically with a step: frames 0, 1 and 2 of a sheet whose step is 1.
  Image* column = NewImage(1, 6, 24);
  for (int y = 0; y < 6; y++) column->pixels[y * 3 + (y < 1 ? 0 : y < 5 ? 1 : 2)] = 255;
  AddSpriteFrame(column, 0, 0, 1, 1);
  AddSpriteFrame(column, 0, 1, 1, 4);
  AddSpriteFrame(column, 0, 5, 1, 1);
  CreateImageSurface(column);
  FillRect(0, 0, 20, 20, 0);
  DrawVBar(0, 0, 8, column, 0, 1);
  std::string col;
  for (int y = 0; y < 9; y++) {
    uint16_t v = BackPixel(0, y);
    col += v == 0xF800 ? 'r' : v == 0x07E0 ? 'g' : v == 0x001F ? 'b' : '.';
  }
  EXPECT_EQ(col, "rggggggb.");
}

}  // namespace
