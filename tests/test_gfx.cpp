// GFX pictures: the reader on exact files, required chunks, hostile files,
// and the writer's round trip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/gfx.h"
#include "data/image.h"
#include "platform/i_system.h"
#include "shell/shell.h"
#include "support/picture_files.h"

namespace {

// Gives each test its own folder, the null platform and an empty errorText. The tests load into
// the one image, whose three buffers TearDown frees with std::free, so they must come from the C
// allocator. The image starts zeroed, and freeing null does nothing, so a test that loads nothing
// needs no case of its own.
struct GfxTest : ::testing::Test {
  std::string dir;
  Image image{};
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    dir = MakeTempFolder("gfx");
    errorText[0] = 0;
  }
  void TearDown() override {
    std::free(image.pixels);
    std::free(image.palette);
    std::free(image.frames);
    RemoveFolder(dir);
  }
  // Returns the path, so that a test can write and load in one expression. The temporary string
  // lives until the end of that expression, which keeps its c_str() valid during the call.
  std::string Write(const char* name, const Bytes& bytes) {
    std::string path = dir + "/" + name;
    WriteFileBytes(path, bytes);
    return path;
  }
};

// The 1 x 1 24-bit picture with key 0 and no frames, byte by byte.
const Bytes kOnePixel = {0x31, 0x58, 0x46, 0x47, 0x4F, 0x46, 0x4E, 0x49, 0x20, 0, 0, 0, 1, 0, 0, 0,
                         1,    0,    0,    0,    0x18, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0,
                         0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0x45, 0x47,
                         0x4D, 0x49, 3,    0,    0,    0,    0xC0, 0x80, 0x40, 0x46, 0x44, 0x4E,
                         0x45, 0,    0,    0,    0};

TEST_F(GfxTest, LoadsTheOnePixelPicture) {
  std::string path = Write("one.gfx", kOnePixel);
  EXPECT_TRUE(TestGFX(path.c_str()));
  ASSERT_TRUE(LoadGFX(path.c_str(), &image));
  EXPECT_EQ(image.width, 1);
  EXPECT_EQ(image.height, 1);
  EXPECT_EQ(image.depth, 24);
  EXPECT_EQ(image.bytesPerPixel, 3);
  EXPECT_EQ(image.colourKey, 0);
  EXPECT_EQ(image.frameCount, 0);
  EXPECT_EQ(image.frames, nullptr);
  EXPECT_EQ(image.palette, nullptr);
  EXPECT_EQ(image.pixels[0], 0xC0);
  EXPECT_EQ(image.pixels[1], 0x80);
  EXPECT_EQ(image.pixels[2], 0x40);
  EXPECT_STREQ(errorText, "");
}

TEST_F(GfxTest, WriterProducesTheExactBytes) {
  const uint8_t pixel[3] = {0xC0, 0x80, 0x40};
  std::string path = dir + "/written.gfx";
  ASSERT_TRUE(SaveGFX(path.c_str(), 1, 1, 24, 0, pixel, nullptr, 0, nullptr));
  EXPECT_EQ(ReadFileBytes(path), kOnePixel);

  // With one frame, a CTBL chunk of 40 bytes comes before ENDF.
  SpriteFrame frame = {0, 0, 1, 1, 0, 0, 1, 1, 0};
  ASSERT_TRUE(SaveGFX(path.c_str(), 1, 1, 24, 0, pixel, nullptr, 1, &frame));
  // An empty chunk is 8 bytes, a name and a size. Cutting the ENDF off the end makes room for the
  // frame table before a new ENDF.
  Bytes expected(kOnePixel.begin(), kOnePixel.end() - 8);
  Bytes table;
  // The table is the frame count and then nine values a frame, each of 4 bytes: 4 + 36 = 40.
  PutLE(table, 1);
  for (int v : {0, 0, 1, 1, 0, 0, 1, 1, 0}) PutLE(table, v);
  GfxChunk(expected, "CTBL", table);
  GfxChunk(expected, "ENDF", {});
  EXPECT_EQ(ReadFileBytes(path), expected);
  ASSERT_TRUE(LoadGFX(path.c_str(), &image));
  EXPECT_EQ(image.frameCount, 1);
  EXPECT_EQ(image.frameRoom, 0);
  EXPECT_EQ(image.frames[0].logicalHeight, 1);
}

TEST_F(GfxTest, RoundTripKeepsPixelsPaletteKeyAndFrames) {
  const int w = 5, h = 3;
  uint8_t pixels[w * h];
  // Pixel 1 has the value 17, which is also the key, so the test shows that key pixels are stored
  // as they are. The last value, 14 x 17 = 238, still fits a byte.
  for (int i = 0; i < w * h; i++) pixels[i] = (uint8_t)(i * 17);
  uint8_t palette[768];
  for (int i = 0; i < 768; i++) palette[i] = (uint8_t)(255 - i % 256);
  // Both frames lie within the 5 x 3 picture; the second ends exactly at its right and lower
  // edges. The loader cuts frames that reach outside, so only frames like these can come back
  // unchanged. The -1 checks that a sign survives.
  SpriteFrame frames[2] = {{0, 0, 2, 3, 1, -1, 4, 4, 7}, {2, 1, 3, 2, 0, 0, 3, 2, 0}};
  std::string path = dir + "/eight.gfx";
  ASSERT_TRUE(SaveGFX(path.c_str(), w, h, 8, 17, pixels, palette, 2, frames));
  ASSERT_TRUE(LoadGFX(path.c_str(), &image));
  EXPECT_EQ(image.depth, 8);
  EXPECT_EQ(image.colourKey, 17);
  EXPECT_EQ(std::memcmp(image.pixels, pixels, sizeof pixels), 0);
  ASSERT_NE(image.palette, nullptr);
  EXPECT_EQ(std::memcmp(image.palette, palette, 768), 0);
  ASSERT_EQ(image.frameCount, 2);
  EXPECT_EQ(std::memcmp(image.frames, frames, sizeof frames), 0);
}

TEST_F(GfxTest, RequiredChunksFailWithTheirMessages) {
  Bytes pixel = {1, 2, 3};
  Bytes palette(768, 0);
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"noinfo", GfxFile({}), "LoadGFX() - File contains no info header"},
      {"depth0", [&] { Bytes c; GfxChunk(c, "INFO", GfxInfo(1, 1, 0, 0)); GfxChunk(c, "IMGE", pixel); return GfxFile({c}); }(),
       "LoadGFX() - File contains no info header"},
      {"noimage", [&] { Bytes c; GfxChunk(c, "INFO", GfxInfo(1, 1, 24, 0)); return GfxFile({c}); }(),
       "LoadGFX() - File contains no image buffer"},
      {"nopalette", [&] { Bytes c; GfxChunk(c, "INFO", GfxInfo(1, 1, 8, 0)); GfxChunk(c, "IMGE", {5}); return GfxFile({c}); }(),
       "LoadGFX() - File contains no palette"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errorText[0] = 0;
    std::string path = Write(c.name, c.file);
    // TestGFX accepts each of these files although LoadGFX refuses it, so a true result does not
    // promise that the picture loads.
    EXPECT_TRUE(TestGFX(path.c_str()));
    EXPECT_FALSE(LoadGFX(path.c_str(), &image));
    EXPECT_STREQ(errorText, c.message);
    EXPECT_EQ(image.pixels, nullptr);
  }
  // An 8-bit picture with its palette loads, in any chunk order.
  Bytes c;
  // Palette and pixels come before INFO here, so the loader cannot count on knowing the size or
  // depth when it meets them.
  GfxChunk(c, "CMAP", palette);
  GfxChunk(c, "IMGE", {5});
  GfxChunk(c, "INFO", GfxInfo(1, 1, 8, 0));
  errorText[0] = 0;
  EXPECT_TRUE(LoadGFX(Write("ordered", GfxFile({c})).c_str(), &image));
  EXPECT_STREQ(errorText, "");
}

TEST_F(GfxTest, MissingOrForeignFiles) {
  std::string missing = dir + "/missing.gfx";
  EXPECT_FALSE(TestGFX(missing.c_str()));
  EXPECT_EQ(std::string(errorText), "TestGFX() - Couldn't open file '" + missing + "'");
  EXPECT_FALSE(LoadGFX(missing.c_str(), &image));
  EXPECT_EQ(std::string(errorText), "LoadGFX() - Couldn't open file '" + missing + "'");
  // Cleared, because the files below can be opened. Being of another kind is an answer and not an
  // error, so they must leave no message.
  errorText[0] = 0;
  EXPECT_FALSE(TestGFX(Write("text", {'G', 'F', 'X', '1', 0, 0}).c_str()));
  EXPECT_FALSE(TestGFX(Write("short", {0x31, 0x58}).c_str()));
  EXPECT_FALSE(TestGFX(Write("empty", {}).c_str()));
  EXPECT_STREQ(errorText, "");
}

TEST_F(GfxTest, UnknownChunksAreSkippedAndTheLaterChunkCounts) {
  Bytes c;
  GfxChunk(c, "INFO", GfxInfo(1, 1, 24, 0));
  GfxChunk(c, "TEXT", {'h', 'e', 'l', 'l', 'o', 0, 1});
  GfxChunk(c, "IMGE", {1, 1, 1});
  GfxChunk(c, "IMGE", {9, 8, 7});
  ASSERT_TRUE(LoadGFX(Write("chunks", GfxFile({c})).c_str(), &image));
  EXPECT_EQ(image.pixels[0], 9);
  EXPECT_EQ(image.pixels[2], 7);
}

TEST_F(GfxTest, HostileFilesStayInsideTheirBuffers) {
  // A pixel chunk shorter than the picture: the rest is black.
  Bytes c;
  GfxChunk(c, "INFO", GfxInfo(4, 4, 24, 0));
  GfxChunk(c, "IMGE", {7, 7, 7});
  ASSERT_TRUE(LoadGFX(Write("shortimge", GfxFile({c})).c_str(), &image));
  EXPECT_EQ(image.pixels[0], 7);
  // The picture needs 4 x 4 x 3 = 48 bytes and the chunk gave three, so bytes 3 to 47 must have
  // been filled with zero.
  for (int i = 3; i < 48; i++) ASSERT_EQ(image.pixels[i], 0) << i;

  // A size field far larger than the file, and no ENDF: the loop ends.
  c.clear();
  GfxChunk(c, "INFO", GfxInfo(2, 1, 24, 0));
  // The third argument replaces the size field, while the six bytes written are all the 2 x 1
  // picture needs. Following the field would mean reading or skipping about 2 GB past the end.
  GfxChunk(c, "IMGE", {1, 2, 3, 4, 5, 6}, 0x7FFFFFF0);
  ASSERT_TRUE(LoadGFX(Write("hugesize", GfxFile({c}, false)).c_str(), &image));
  EXPECT_EQ(image.pixels[5], 6);

  // A negative pixel chunk size reads nothing.
  c.clear();
  GfxChunk(c, "INFO", GfxInfo(2, 1, 24, 0));
  GfxChunk(c, "IMGE", {}, -5);
  ASSERT_TRUE(LoadGFX(Write("negimge", GfxFile({c})).c_str(), &image));
  EXPECT_EQ(image.pixels[0], 0);

  // A short palette is zero-filled.
  c.clear();
  GfxChunk(c, "INFO", GfxInfo(1, 1, 8, 0));
  GfxChunk(c, "IMGE", {0});
  GfxChunk(c, "CMAP", {10, 20, 30});
  ASSERT_TRUE(LoadGFX(Write("shortcmap", GfxFile({c}, false)).c_str(), &image));
  EXPECT_EQ(image.palette[2], 30);
  EXPECT_EQ(image.palette[767], 0);

  // Frames outside the picture are cut to it.
  c.clear();
  GfxChunk(c, "INFO", GfxInfo(4, 4, 24, 0));
  GfxChunk(c, "IMGE", Bytes(48, 1));
  Bytes table;
  PutLE(table, 1);
  // The frame starts at column -2 and is 10 wide, so it covers -2 to 7, and cutting leaves 0 to 3:
  // left 0, width 4. Down, rows 3 to 12 leave only row 3: top 3, height 1.
  for (int v : {-2, 3, 10, 10, 0, 0, 4, 4, 0}) PutLE(table, v);
  GfxChunk(c, "CTBL", table);
  ASSERT_TRUE(LoadGFX(Write("frames", GfxFile({c})).c_str(), &image));
  const SpriteFrame& f = image.frames[0];
  EXPECT_EQ(f.left, 0);
  EXPECT_EQ(f.top, 3);
  EXPECT_EQ(f.width, 4);
  EXPECT_EQ(f.height, 1);

  // Offsets and logical sizes are kept within the largest picture's side
  // either way, so that no sum drawing makes of them overflows.
  c.clear();
  GfxChunk(c, "INFO", GfxInfo(4, 4, 24, 0));
  GfxChunk(c, "IMGE", Bytes(48, 1));
  table.clear();
  PutLE(table, 2);
  // The fifth to eighth values are the two offsets and the logical width and height. The smallest
  // int is written as -2147483647 - 1 because 2147483648 alone does not fit an int. The -5 is in
  // range and stays negative.
  for (int v : {0, 0, 4, 4, 2147483647, -2147483647 - 1, 2147483647, -5, 0}) PutLE(table, v);
  for (int v : {0, 0, 4, 4, -7, 4096, 4097, -4097, 0}) PutLE(table, v);
  GfxChunk(c, "CTBL", table);
  ASSERT_TRUE(LoadGFX(Write("extremes", GfxFile({c})).c_str(), &image));
  const SpriteFrame& e = image.frames[0];
  EXPECT_EQ(e.drawOffsetX, MaxImageSide);
  EXPECT_EQ(e.drawOffsetY, -MaxImageSide);
  EXPECT_EQ(e.logicalWidth, MaxImageSide);
  EXPECT_EQ(e.logicalHeight, -5);
  const SpriteFrame& g = image.frames[1];
  EXPECT_EQ(g.drawOffsetX, -7);
  EXPECT_EQ(g.drawOffsetY, 4096);
  EXPECT_EQ(g.logicalWidth, MaxImageSide);
  EXPECT_EQ(g.logicalHeight, -MaxImageSide);

  // The largest picture the limits take loads.
  c.clear();
  // 2048 x 1365 x 3 is 8386560 bytes, just under 8 MB (8388608). One row more makes 8392704, which
  // the next test expects to be refused.
  GfxChunk(c, "INFO", GfxInfo(2048, 1365, 24, 0));
  GfxChunk(c, "IMGE", {9});
  ASSERT_TRUE(LoadGFX(Write("largest", GfxFile({c})).c_str(), &image));
  EXPECT_EQ(image.pixels[2048 * 1365 * 3 - 1], 0);
}

TEST_F(GfxTest, UnusablePicturesAreFatalErrors) {
  // 0x10000 x 0x10000 is 2 to the 32nd, which becomes 0 in 32 bits, so a check on the product
  // alone could pass it. A depth of -8 is not reported as a bad size but as a missing palette.
  struct Case {
    const char* name;
    int width, height, depth, frames;
    const char* start;
  } cases[] = {
      {"zerowidth", 0, 5, 24, 0, "LoadGFX() - Unsupported picture size"},
      {"negative", 5, -1, 24, 0, "LoadGFX() - Unsupported picture size"},
      {"overflow", 0x10000, 0x10000, 24, 0, "LoadGFX() - Unsupported picture size"},
      {"toolarge", 16384, 16384, 32, 0, "LoadGFX() - Unsupported picture size"},
      // Past the limits by a little: a side, and the bytes.
      {"widest", 4097, 1, 24, 0, "LoadGFX() - Unsupported picture size"},
      {"eightmegabytes", 2048, 1366, 24, 0, "LoadGFX() - Unsupported picture size"},
      {"baddepth", 4, 4, 99, 0, "LoadGFX() - Unsupported picture size"},
      {"negdepth", 4, 4, -8, 0, "LoadGFX() - File contains no palette"},
      {"negframes", 1, 1, 24, -3, "LoadGFX() - Broken frame table"},
      {"shortframes", 1, 1, 24, 1000000, "LoadGFX() - Broken frame table"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bytes c;
    GfxChunk(c, "INFO", GfxInfo(k.width, k.height, k.depth, 0));
    GfxChunk(c, "IMGE", {1, 2, 3});
    if (k.frames) {
      Bytes t;
      PutLE(t, k.frames);
      // One frame's worth of values, whatever count was written. A count of 1000000 therefore asks
      // for far more than the chunk holds.
      for (int v = 0; v < 9; v++) PutLE(t, 0);
      GfxChunk(c, "CTBL", t);
    }
    errorText[0] = 0;
    EXPECT_FALSE(LoadGFX(Write(k.name, GfxFile({c}, false)).c_str(), &image));
    // rfind from position 0 matches only at the start, so the message may go on with details.
    EXPECT_EQ(std::string(errorText).rfind(k.start, 0), 0u) << errorText;
    EXPECT_EQ(image.pixels, nullptr);
  }
}

TEST_F(GfxTest, WriterRefusesBadArgumentsAndKeepsTheOldFile) {
  const uint8_t pixel[3] = {1, 2, 3};
  std::string path = dir + "/keep.gfx";
  WriteFileBytes(path, kOnePixel);
  // In turn: no width, no pixels, two frames without a table, and a folder that does not exist.
  // The first three name the existing file, so its unchanged bytes show that a refused call does
  // not touch it.
  EXPECT_FALSE(SaveGFX(path.c_str(), 0, 1, 24, 0, pixel, nullptr, 0, nullptr));
  EXPECT_FALSE(SaveGFX(path.c_str(), 1, 1, 24, 0, nullptr, nullptr, 0, nullptr));
  EXPECT_FALSE(SaveGFX(path.c_str(), 1, 1, 24, 0, pixel, nullptr, 2, nullptr));
  EXPECT_FALSE(SaveGFX((dir + "/no/such/folder.gfx").c_str(), 1, 1, 24, 0, pixel, nullptr, 0, nullptr));
  EXPECT_EQ(ReadFileBytes(path), kOnePixel);
}

}  // namespace
