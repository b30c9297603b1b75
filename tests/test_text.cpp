// Sprite-font text: drawing, measuring, alignment, the caret, wrapping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/image.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "platform/i_system.h"
#include "shell/shell.h"
#include "support/null_display.h"

namespace {

// A font whose glyphs are one white pixel at their left edge; the space is
// a black (keyed, invisible) pixel. Characters 32 to 95 have glyphs; lower
// case has none. Letters advance 5, the space 3, "#" 101; frame 64 is a red
// caret 3 wide.
struct TextTest : ::testing::Test {
  Image* font = nullptr;
  void SetUp() override {
    OpenNullDisplay();
    ASSERT_TRUE(DisplayReady());
    font = NewImage(3, 1, 24);
    font->pixels[0] = font->pixels[1] = font->pixels[2] = 255;  // white
    font->pixels[6] = 255;                                      // red
    for (int c = 32; c < 96; c++) {
      AddSpriteFrame(font, c == ' ' ? 1 : 0, 0, 1, 1);
      font->frames[c - 32].logicalWidth = c == ' ' ? 3 : c == '#' ? 101 : 5;
    }
    AddSpriteFrame(font, 2, 0, 1, 1);
    font->frames[64].logicalWidth = 3;
    CreateImageSurface(font);
    ASSERT_NE(font->surface, nullptr);
    FillRect(0, 0, 640, 480, 0);
  }
  void TearDown() override { FreeAllImages(); }
  // The row y from x0 as text: W white, R red, . black.
  std::string Row(int x0, int y, int n) {
    std::string s;
    for (int x = x0; x < x0 + n; x++) {
      uint16_t* p = LockScreen(x, y, 1, 1);
      uint16_t v = p ? *p : 0;
      UnlockScreen();
      s += v == 0xFFFF ? 'W' : v == 0xF800 ? 'R' : '.';
    }
    return s;
  }
};

TEST_F(TextTest, DrawsAndMeasuresWithSpacing) {
  DrawString(nullptr, 10, 5, "AB C", font, 0, -1);
  EXPECT_EQ(Row(10, 5, 14), "W...W.....W...");
  EXPECT_EQ(StringWidth("AB C", font, 0, -1), 4 + 4 + 2 + 4);
  EXPECT_EQ(StringWidth("AB", font, 0, 2), 14);
  EXPECT_EQ(StringWidth("", font, 0, -1), 0);
}

TEST_F(TextTest, CharactersWithoutGlyphsNeitherDrawNorMove) {
  DrawString(nullptr, 0, 0, "AabB\xE9", font, 0, 0);
  EXPECT_EQ(Row(0, 0, 7), "W....W.");
  EXPECT_EQ(StringWidth("aAb", font, 0, 0), 5);
  // A base that moves the space's glyph: frames below 0 are missing too.
  EXPECT_EQ(StringWidth("!A", font, -2, 0), 5);
}

TEST_F(TextTest, CentredAndRightAligned) {
  EXPECT_EQ(StringWidth("#", font, 0, 0), 101);
  DrawStringCentred(nullptr, 200, 0, "#", font, 0, 0);
  EXPECT_EQ(Row(149, 0, 3), ".W.");  // starts at 200 - 50
  DrawStringRight(nullptr, 100, 1, "AA", font, 0, -1);
  EXPECT_EQ(Row(91, 1, 6), ".W...W");  // 100 - 8 = 92
}

TEST_F(TextTest, TheCaretStandsBeforeItsCharacter) {
  DrawStringWithCaret(nullptr, 0, 0, "AB", font, 0, 1, 64, -1);
  EXPECT_EQ(Row(0, 0, 12), "W...R.W.....");
  DrawStringWithCaret(nullptr, 0, 1, "AB", font, 0, 5, 64, -1);  // past the end
  EXPECT_EQ(Row(0, 1, 12), "W...W...R...");
  DrawStringWithCaret(nullptr, 0, 2, "", font, 0, 0, 64, -1);
  EXPECT_EQ(Row(0, 2, 3), "R..");
  DrawStringWithCaret(nullptr, 0, 3, "AB", font, 0, -1, 64, -1);
  EXPECT_EQ(Row(0, 3, 12), "W...W.......");
  // A character without a glyph still counts for the position.
  DrawStringWithCaret(nullptr, 0, 4, "aB", font, 0, 1, 64, -1);
  EXPECT_EQ(Row(0, 4, 8), "R.W.....");
}

struct WrapCase {
  const char* text;
  int width;
  const char* wrapped;
  int widest;
  int lines;
};

TEST_F(TextTest, WrapStringBreaksAtSpacesOnly) {
  // Letters advance 4 with spacing -1, spaces 2.
  const WrapCase cases[] = {
      {"AAAAAAAAAAAA", 20, "AAAAAAAAAAAA", 49, 1},   // no space: one long line
      {"AAA BBB CCC", 30, "AAA BBB@CCC", 26, 2},     // two words and both spaces fit
      {"AAA BBB CCC", 28, "AAA@BBB CCC", 27, 2},     // the space after BBB reaches 28
      {"AAA BBB CCC", 12, "AAA@BBB@CCC", 13, 3},
      {"AAA BBB CCC", 100, "AAA BBB CCC", 41, 1},
      {"", 10, "", 1, 1},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.text + std::string(" / ") + std::to_string(c.width));
    char buffer[64];
    std::strcpy(buffer, c.text);
    int lines = 0;
    EXPECT_EQ(WrapString(buffer, c.width, font, 0, -1, &lines), c.widest);
    EXPECT_STREQ(buffer, c.wrapped);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(TextTest, MarkersAreMeasuredAsOrdinaryGlyphs) {
  // "@" is no space: no break candidate, and it adds its advance.
  char text[] = "AAA@BBB";
  int lines = 0;
  EXPECT_EQ(WrapString(text, 10, font, 0, -1, &lines), 29);
  EXPECT_STREQ(text, "AAA@BBB");
  EXPECT_EQ(lines, 1);
}

TEST_F(TextTest, WrappedTextStartsANewLineAtEachMarker) {
  DrawWrappedString(nullptr, 10, 20, "AB@C", font, 0, 15, -1);
  EXPECT_EQ(Row(10, 20, 6), "W...W.");
  EXPECT_EQ(Row(10, 35, 6), "W.....");
  EXPECT_EQ(Row(10, 36, 6), "......");
}

TEST_F(TextTest, ClipActorAndClipRectangleCutText) {
  Actor* none = nullptr;
  SetClip(0, 0, 12, 479);
  DrawString(none, 10, 0, "AAA", font, 0, -1);
  ResetClip();
  EXPECT_EQ(Row(10, 0, 10), "W.........");
}

}  // namespace
