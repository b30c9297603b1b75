// ILBM pictures: ByteRun1, planar to chunky, the reader's chunks and
// failures, hostile files, and pictures written by netpbm's ppmtoilbm.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/ilbm.h"
#include "data/image.h"
#include "platform/i_system.h"
#include "shell/shell.h"
#include "support/picture_files.h"

namespace {

// Checks the picture code from the inside out: first the run-length unpacker on short byte
// strings, then the plane conversion on buffers in memory, then whole files written to a temporary
// folder and read back through TestILBM and LoadILBM. Expected values are worked out by hand or by
// a slow reading one bit at a time, so they do not depend on the code under test. The file tests
// share one fixture that holds the folder and the loaded image, and a second fixture builds on it
// for pictures made by an outside converter. Failures are judged by the text left in the global
// errorText, which has to be emptied before the call being checked.
TEST(ByteRun1, DecodesTheThreeKindsOfControlBytes) {
  // A control byte is read as signed. 0xFE is -2 and repeats the next byte 1 + 2 = 3 times, 0x02
  // copies the next 3 bytes, and 0x80 produces nothing. The last case chains them: copy 1 2,
  // repeat 3 twice, skip, copy 4, which takes 8 bytes in and gives 5 out.
  struct Case {
    Bytes in;
    Bytes out;
    int used;
  } cases[] = {
      {{0xFE, 0x41}, {0x41, 0x41, 0x41}, 2},
      {{0x02, 0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}, 4},
      {{0x80, 0x00, 0x41}, {0x41}, 3},
      {{0x81, 0x07}, Bytes(128, 7), 2},
      {{0x01, 1, 2, 0xFF, 3, 0x80, 0x00, 4}, {1, 2, 3, 3, 4}, 8},
  };
  for (const Case& c : cases) {
    // Filled with 0xEE so that a byte the unpacker fails to write differs from the expected one.
    Bytes out(c.out.size(), 0xEE);
    EXPECT_EQ(UnpackByteRun1(out.data(), c.in.data(), (int)out.size(), (int)c.in.size()), c.used);
    EXPECT_EQ(out, c.out);
  }
}

TEST(ByteRun1, RunsStopAtTheOutputAndShortStreamsAreZeroFilled) {
  // A run longer than the room left writes only what fits.
  Bytes in = {0xFD, 9, 0x7F};  // 4 x 9, then a literal that is missing
  Bytes out(6, 0xEE);
  // 0xFD means four copies but there is room for two. The result counts source bytes used, so it
  // is 2 even though half the run was dropped, and the four 0xEE bytes show that writing stopped
  // at the limit.
  EXPECT_EQ(UnpackByteRun1(out.data(), in.data(), 2, (int)in.size()), 2);
  EXPECT_EQ(out, (Bytes{9, 9, 0xEE, 0xEE, 0xEE, 0xEE}));
  // The stream ends early: the rest is black and nothing past the source
  // is read (the vector is exactly as long as the stream).
  out.assign(6, 0xEE);
  // Four nines fit this time. The control byte 0x7F is counted as used although no data follows
  // it, which makes 3, and the last two output bytes become zero.
  EXPECT_EQ(UnpackByteRun1(out.data(), in.data(), 6, (int)in.size()), 3);
  EXPECT_EQ(out, (Bytes{9, 9, 9, 9, 0, 0}));
  Bytes repeat = {0xF0};  // a repeat without its byte
  out.assign(3, 0xEE);
  EXPECT_EQ(UnpackByteRun1(out.data(), repeat.data(), 3, 1), 1);
  EXPECT_EQ(out, (Bytes{0, 0, 0}));
  out.assign(2, 0xEE);
  // With a length of zero the source pointer may be null and must not be read.
  EXPECT_EQ(UnpackByteRun1(out.data(), nullptr, 2, 0), 0);
  EXPECT_EQ(out, (Bytes{0, 0}));
}

TEST(PlanarToChunky, TwentyFourPlanesGiveRedGreenBlue) {
  // One pixel, 24 plane rows of 2 bytes: planes 0-7 set.
  Bytes planar(24 * 2, 0);
  // Plane p starts at byte p * 2, and 0x80 is its leftmost pixel. Planes 0-7 supply the bits of
  // the first output byte, planes 16-23 those of the third.
  for (int p = 0; p < 8; p++) planar[p * 2] = 0x80;
  planar[16 * 2] = 0x80;  // plane 16: lowest bit of blue
  uint8_t* px = PlanarToChunky(planar.data(), 16, 24, -1, 1, 1);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 1);
  std::free(px);
}

TEST(PlanarToChunky, WidePicturesDropThePaddingAndPlanesMayBeFew) {
  // 20 pixels wide, 2 rows, 5 planes: rowPixels 32, rowBytes 4.
  const int planes = 5, rowBytes = 4, w = 20, h = 2;
  Bytes planar((size_t)rowBytes * planes * h, 0);
  // In this layout the plane rows of one picture row lie together. For (19, 0, 4) the byte is (0 *
  // 5 + 4) * 4 + 2 = 18 and the bit is 0x80 >> 3 = 0x10.
  auto set = [&](int x, int y, int p) { planar[(y * planes + p) * rowBytes + x / 8] |= 0x80 >> (x % 8); };
  set(0, 0, 0);
  set(19, 0, 4);
  set(19, 0, 1);
  set(7, 1, 2);
  for (int x = 20; x < 32; x++) set(x, 1, 3);  // padding only
  uint8_t* px = PlanarToChunky(planar.data(), 32, planes, -1, w, h);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[0], 1);
  // Planes 4 and 1 are set here, so the value is 16 + 2.
  EXPECT_EQ(px[19], 0x12);
  // Output rows are 20 bytes apart, not 32: the padding is gone, and row 1 starts at index 20.
  EXPECT_EQ(px[20 + 7], 4);
  for (int x = 8; x < 20; x++) EXPECT_EQ(px[20 + x], 0) << x;
  std::free(px);

  // The same picture with whole planes one after the other.
  Bytes flat((size_t)rowBytes * planes * h, 0);
  // Here the row index is plane * h + y, so plane 2, row 1 begins at byte (2 * 2 + 1) * 4 = 20.
  flat[(0 * h + 0) * rowBytes] = 0x80;  // plane 0, row 0, pixel 0
  flat[(2 * h + 1) * rowBytes] = 0x01;  // plane 2, row 1, pixel 7
  px = PlanarToChunky(flat.data(), 32, planes, 0, w, h);
  EXPECT_EQ(px[0], 1);
  EXPECT_EQ(px[27], 4);
  std::free(px);
  EXPECT_EQ(PlanarToChunky(planar.data(), 16, planes, -1, w, h), nullptr);  // row too short
}

TEST(PlanarToChunky, EveryPlaneCountWidthAndLayoutAgreesBitForBit) {
  // Against the plain reading of the layout, one bit at a time.
  uint32_t seed = 12345;
  // The fixed seed makes a failure repeatable. The byte is taken from bits 16-23 because the low
  // bits of such a generator repeat after a few steps.
  auto next = [&] { return (uint8_t)((seed = seed * 1103515245u + 12345u) >> 16); };
  for (int planes = 1; planes <= 32; planes++)
    for (int w : {1, 7, 8, 9, 16, 20, 33}) {
      // Plane rows are padded to a multiple of 16 pixels: a width of 33 gives 48 pixels and 6
      // bytes.
      const int h = 3, rowPixels = ((w + 15) / 16) * 16, rowBytes = rowPixels / 8;
      const int bpp = (planes + 7) / 8;
      Bytes planar((size_t)rowBytes * planes * h);
      // The padding gets random bits too, so any that leak into the output are noticed.
      for (uint8_t& b : planar) b = next();
      for (int interleaved : {-1, 0}) {
        uint8_t* px = PlanarToChunky(planar.data(), rowPixels, planes, interleaved, w, h);
        ASSERT_NE(px, nullptr);
        for (int y = 0; y < h; y++)
          for (int x = 0; x < w; x++)
            for (int k = 0; k < bpp; k++) {
              int expected = 0;
              // Stopping at the plane count demands zero in the unused high bits. With 9 planes
              // the second byte of a pixel may have just bit 0 set.
              for (int bit = 0; bit < 8 && 8 * k + bit < planes; bit++) {
                int p = 8 * k + bit;
                size_t row = interleaved ? ((size_t)y * planes + p) * rowBytes
                                         : ((size_t)p * h + y) * rowBytes;
                if (planar[row + x / 8] & (0x80 >> (x % 8))) expected |= 1 << bit;
              }
              ASSERT_EQ(px[((size_t)y * w + x) * bpp + k], expected)
                  << planes << " planes, " << w << " wide, pixel " << x << "," << y;
            }
        std::free(px);
      }
    }
}

struct IlbmTest : ::testing::Test {
  std::string dir;
  // Zeroed so that TearDown can free the pointers even when a test loads nothing.
  Image image{};
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    dir = MakeTempFolder("ilbm");
    // The text is global, so a message left by an earlier test would otherwise be taken for one
    // from this test.
    errorText[0] = 0;
  }
  void TearDown() override {
    // The test owns both buffers after a load. Either may be null, as the palette is for 24
    // planes, and free accepts that.
    std::free(image.pixels);
    std::free(image.palette);
    RemoveFolder(dir);
  }
  std::string Write(const char* name, const Bytes& bytes) {
    std::string path = dir + "/" + name;
    WriteFileBytes(path, bytes);
    return path;
  }
};

Bytes Palette(int colours) {
  Bytes p;
  // Colour i is (10i, 20i, 30i) cut to a byte, so colour 3 is 30, 60, 90 and red of colour 255
  // wraps from 2550 to 246.
  for (int i = 0; i < colours; i++) p.insert(p.end(), {(uint8_t)(i * 10), (uint8_t)(i * 20), (uint8_t)(i * 30)});
  return p;
}

// A 20 x 2 picture of 2 planes: row 0 pixel x has colour x % 4, row 1 is 3.
Bytes TwoPlaneBody() {
  // 20 pixels are padded to 32, so a plane row takes 4 bytes and the body 16.
  Bytes body(2 * 2 * 4, 0);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 20; x++) {
      int c = y == 0 ? x % 4 : 3;
      for (int p = 0; p < 2; p++)
        if (c & (1 << p)) body[(y * 2 + p) * 4 + x / 8] |= 0x80 >> (x % 8);
    }
  return body;
}

TEST_F(IlbmTest, ReadsAnUncompressedPictureSkippingOddAndUnknownChunks) {
  Bytes c;
  // A reader that ignores the pad byte would look for the next chunk one byte too early and miss
  // the header.
  IlbmChunk(c, "ANNO", {'o', 'd', 'd'});  // odd size, pad byte follows
  IlbmChunk(c, "BMHD", IlbmHeader(20, 2, 2, 0));
  IlbmChunk(c, "CAMG", {0, 0, 0x80, 0});
  IlbmChunk(c, "CMAP", Palette(4));
  IlbmChunk(c, "BODY", TwoPlaneBody());
  std::string path = Write("two.iff", IlbmFile(c));
  EXPECT_TRUE(TestILBM(path.c_str()));
  ASSERT_TRUE(LoadILBM(path.c_str(), &image));
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.depth, 2);
  EXPECT_EQ(image.bytesPerPixel, 1);
  EXPECT_EQ(image.frameCount, 0);
  EXPECT_EQ(image.colourKey, 0);
  for (int x = 0; x < 20; x++) {
    EXPECT_EQ(image.pixels[x], x % 4) << x;
    EXPECT_EQ(image.pixels[20 + x], 3) << x;
  }
  ASSERT_NE(image.palette, nullptr);
  EXPECT_EQ(image.palette[3 * 3 + 2], 90);
  // Colour 4 would have red 40 if the colour map went on. The lookup also needs a palette with
  // room beyond the four colours stored.
  EXPECT_EQ(image.palette[4 * 3], 0);  // beyond the file's colours: zero
}

TEST_F(IlbmTest, ReadsACompressedBodyAsOneStream) {
  // The whole body as one literal run crossing the row ends.
  Bytes raw = TwoPlaneBody();
  // A literal control byte is the length less one: 15 for these 16 bytes. Unpacking each plane row
  // by itself would break here, since the run does not stop at 4 bytes.
  Bytes packed = {(uint8_t)(raw.size() - 1)};
  packed.insert(packed.end(), raw.begin(), raw.end());
  Bytes c;
  IlbmChunk(c, "BMHD", IlbmHeader(20, 2, 2, 1));
  IlbmChunk(c, "CMAP", Palette(4));
  IlbmChunk(c, "BODY", packed);
  ASSERT_TRUE(LoadILBM(Write("packed.iff", IlbmFile(c)).c_str(), &image));
  EXPECT_EQ(image.pixels[5], 1);
  EXPECT_EQ(image.pixels[39], 3);
}

TEST_F(IlbmTest, RequiredChunksFailWithTheirMessages) {
  struct Case {
    const char* name;
    bool header, palette, body;
    int planes;
    const char* message;
  } cases[] = {
      {"noheader", false, true, true, 2, "LoadILBM() - File contains no bitmap header"},
      {"zeroplanes", true, true, true, 0, "LoadILBM() - File contains no bitmap header"},
      {"nobody", true, true, false, 2, "LoadILBM() - File contains no body"},
      {"nopalette", true, false, true, 2, "LoadILBM() - File contains no palette"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bytes c;
    if (k.header) IlbmChunk(c, "BMHD", IlbmHeader(20, 2, k.planes, 0));
    if (k.palette) IlbmChunk(c, "CMAP", Palette(4));
    if (k.body) IlbmChunk(c, "BODY", TwoPlaneBody());
    // Emptied in each round, so that the message of the previous case cannot satisfy this one.
    errorText[0] = 0;
    EXPECT_FALSE(LoadILBM(Write(k.name, IlbmFile(c)).c_str(), &image));
    EXPECT_STREQ(errorText, k.message);
    EXPECT_EQ(image.pixels, nullptr);
  }
  // 24 planes need no palette.
  Bytes c;
  IlbmChunk(c, "BMHD", IlbmHeader(1, 1, 24, 0));
  // One pixel still needs 2 bytes in each of 24 plane rows, hence 48.
  Bytes body(48, 0);
  for (int p = 0; p < 8; p++) body[p * 2] = 0x80;
  IlbmChunk(c, "BODY", body);
  errorText[0] = 0;
  ASSERT_TRUE(LoadILBM(Write("rgb", IlbmFile(c)).c_str(), &image));
  EXPECT_EQ(image.bytesPerPixel, 3);
  EXPECT_EQ(image.palette, nullptr);
  EXPECT_EQ(image.pixels[0], 255);
  EXPECT_EQ(image.pixels[1], 0);
  EXPECT_EQ(image.pixels[2], 0);
}

TEST_F(IlbmTest, RecognisesOnlyIlbmForms) {
  Bytes c;
  IlbmChunk(c, "BMHD", IlbmHeader(1, 1, 8, 0));
  EXPECT_FALSE(TestILBM(Write("pbm", IlbmFile(c, "PBM ")).c_str()));
  EXPECT_FALSE(TestILBM(Write("gfx", {0x31, 0x58, 0x46, 0x47, 0, 0, 0, 0, 0, 0, 0, 0}).c_str()));
  EXPECT_FALSE(TestILBM(Write("tiny", {'F', 'O', 'R', 'M'}).c_str()));
  // A file of another kind is a plain no and leaves no message, unlike the file below that cannot
  // be opened.
  EXPECT_STREQ(errorText, "");
  std::string missing = dir + "/missing.iff";
  EXPECT_FALSE(TestILBM(missing.c_str()));
  EXPECT_EQ(std::string(errorText), "TestILBM() - Couldn't open file '" + missing + "'");
  EXPECT_FALSE(LoadILBM(missing.c_str(), &image));
  // Comparing the whole text also shows that the new message replaces the old one instead of being
  // added to it.
  EXPECT_EQ(std::string(errorText), "LoadILBM() - Couldn't open file '" + missing + "'");
}

TEST_F(IlbmTest, HostileFilesStayInsideTheirBuffers) {
  // A colour map longer than 256 colours, a short body, a packed body
  // that ends early, a mask plane.
  Bytes c;
  IlbmChunk(c, "BMHD", IlbmHeader(20, 2, 2, 0));
  IlbmChunk(c, "CMAP", Palette(300));
  // One byte of the 16 is present. It covers the first 8 pixels of plane 0 in row 0, giving colour
  // 1 there and 0 in the other 32 pixels.
  IlbmChunk(c, "BODY", {0xFF});
  ASSERT_TRUE(LoadILBM(Write("short", IlbmFile(c)).c_str(), &image));
  EXPECT_EQ(image.palette[255 * 3], (uint8_t)(255 * 10));
  for (int x = 0; x < 8; x++) EXPECT_EQ(image.pixels[x], 1);
  for (int x = 8; x < 40; x++) EXPECT_EQ(image.pixels[x], 0);

  c.clear();
  IlbmChunk(c, "BMHD", IlbmHeader(20, 2, 2, 1));
  IlbmChunk(c, "CMAP", Palette(4));
  // 0xF9 repeats 0xFF 8 times, which fills both 4-byte plane rows of row 0 and gives colour 3. The
  // literal has no data, so row 1 stays 0.
  IlbmChunk(c, "BODY", {0xF9, 0xFF, 0x05});  // 8 bytes (row 0), then a cut literal
  ASSERT_TRUE(LoadILBM(Write("cutpacked", IlbmFile(c)).c_str(), &image));
  EXPECT_EQ(image.pixels[0], 3);
  EXPECT_EQ(image.pixels[20], 0);

  // The mask plane after each row's planes is dropped.
  Bytes body;
  for (int y = 0; y < 2; y++) {
    // The mask differs from the plane on purpose. Taken as a second plane it would turn even
    // pixels into 3, and left out of the row step it would be read as row 1.
    Bytes plane0 = {0xFF, 0xFF, 0xF0, 0}, mask = {0xAA, 0xAA, 0xA0, 0};
    body.insert(body.end(), plane0.begin(), plane0.end());
    body.insert(body.end(), mask.begin(), mask.end());
  }
  c.clear();
  IlbmChunk(c, "BMHD", IlbmHeader(20, 2, 1, 0, 1));
  IlbmChunk(c, "CMAP", Palette(2));
  IlbmChunk(c, "BODY", body);
  ASSERT_TRUE(LoadILBM(Write("masked", IlbmFile(c)).c_str(), &image));
  for (int i = 0; i < 40; i++) ASSERT_EQ(image.pixels[i], 1) << i;

  // A form size that lies: the chunk loop ends with the file.
  Bytes lying = IlbmFile(c);
  // Byte 4 is the top byte of the big-endian form size, which now claims about 2 GB.
  lying[4] = 0x7F;
  ASSERT_TRUE(LoadILBM(Write("lying", lying).c_str(), &image));
}

TEST_F(IlbmTest, UnusableSizesAreFatalErrors) {
  // Sizes are signed 16-bit values, so 40000 reads as -25536. The 4100 x 1 picture is small in
  // area, so it takes a limit on the side length to refuse it.
  struct Case {
    const char* name;
    int width, height, planes;
  } cases[] = {
      {"wide", 40000, 2, 8},  // 32768 and more reads negative
      {"zero", 0, 2, 8},
      {"tall", 2, 0x8000, 8},
      {"planes", 2, 2, 40},
      // A few bytes that would decode into tens of megabytes.
      {"huge", 32000, 32000, 24},
      {"past the side", 4100, 1, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bytes c;
    IlbmChunk(c, "BMHD", IlbmHeader(k.width, k.height, k.planes, 0));
    IlbmChunk(c, "CMAP", Palette(4));
    IlbmChunk(c, "BODY", {0, 0});
    errorText[0] = 0;
    EXPECT_FALSE(LoadILBM(Write(k.name, IlbmFile(c)).c_str(), &image));
    // rfind from position 0 tests for a prefix, which leaves the rest of the message free to
    // change.
    EXPECT_EQ(std::string(errorText).rfind("LoadILBM() - Unsupported picture size", 0), 0u) << errorText;
  }
}

// ---- Pictures written by netpbm's ppmtoilbm --------------------------------

struct NetpbmTest : IlbmTest {
  std::string ppm;
  int w = 37, h = 9;
  Bytes rgb;
  void SetUp() override {
    // Has to come first, because Write needs the folder.
    IlbmTest::SetUp();
    // Skipping returns from here and the test body does not run, but TearDown still does.
    if (std::system("command -v ppmtoilbm >/dev/null 2>&1") != 0) GTEST_SKIP() << "netpbm is missing";
    // A picture of 27 colours over an odd width.
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        // The three base-3 digits of i choose red, green and blue. For i = 14 they are 2, 1, 1,
        // giving 254, 120, 100.
        int i = x + y * 3;
        rgb.insert(rgb.end(), {(uint8_t)(i % 3 * 127), (uint8_t)(i / 3 % 3 * 120), (uint8_t)(i / 9 % 3 * 100)});
      }
    Bytes file;
    std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), rgb.begin(), rgb.end());
    ppm = Write("in.ppm", file);
  }
  // The options stay unquoted so that the shell splits them into words. A failed command is
  // recorded as a test failure, but the path is returned all the same.
  std::string Convert(const char* options, const char* name) {
    std::string out = dir + "/" + name;
    std::string command = std::string("ppmtoilbm ") + options + " '" + ppm + "' > '" + out + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
  }
  // Compares colours rather than indices, because the converter is free to order its palette as it
  // likes. The ASSERT macros leave just this helper, not the calling test.
  void ExpectSamePicture() {
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    for (int i = 0; i < w * h; i++) {
      const uint8_t* got = image.depth == 24 ? image.pixels + i * 3 : image.palette + image.pixels[i] * 3;
      ASSERT_EQ(got[0], rgb[i * 3]) << i;
      ASSERT_EQ(got[1], rgb[i * 3 + 1]) << i;
      ASSERT_EQ(got[2], rgb[i * 3 + 2]) << i;
    }
  }
};

TEST_F(NetpbmTest, IndexedPictures) {
  for (const char* options : {"", "-cmethod none", "-fixplanes 8"}) {
    SCOPED_TRACE(options);
    std::string path = Convert(options, "indexed.iff");
    ASSERT_TRUE(TestILBM(path.c_str()));
    ASSERT_TRUE(LoadILBM(path.c_str(), &image));
    EXPECT_LE(image.depth, 8);
    ExpectSamePicture();
  }
}

TEST_F(NetpbmTest, TwentyFourBitPictures) {
  // 27 colours fit a palette, so 24 planes have to be forced. Both packed and plain bodies are
  // covered.
  for (const char* options : {"-24force", "-24force -cmethod none"}) {
    SCOPED_TRACE(options);
    std::string path = Convert(options, "rgb.iff");
    ASSERT_TRUE(LoadILBM(path.c_str(), &image));
    EXPECT_EQ(image.depth, 24);
    ExpectSamePicture();
  }
}

}  // namespace
