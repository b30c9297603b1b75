// The training tips as a player meets them, in every shipped language: each
// balloon opens on screen, its pointer lands on the block its text is about,
// and it hides no block of the board. Also the texts' length in wrapped
// lines, and the score font, which only ever draws digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "frontend/screens.h"
#include "frontend/tips.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "game/solver.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/data_support.h"
#include "support/play.h"

namespace fs = std::filesystem;

namespace {

const std::string sourceDir = VANTREL_SOURCE_DIR;
const std::string gameDir = VANTREL_GAME_DIR;

using data_test::GamePath;

std::vector<std::string> LanguageFiles() { return data_test::ShippedLanguageFiles(); }

std::string LanguageName(const std::string& file) { return fs::path(file).stem().string(); }

bool FontsBuilt() { return fs::exists(gameDir + "/Graphics/Fonts.gfx"); }

// What a training stage's balloon points at.
enum Target {
  AtCode,    // a block of the given cell code
  AtArrow,   // any of the four arrows
  AtCoin,    // a small or a large coin
  AtFixed,   // a block that cannot be swapped
  AtPocket,  // the give-up pocket of the HUD
  AtScore,   // the score of the HUD
  AtWorlds,  // the menu's world list
  AtNothing  // a word that points at nothing on the board
};

struct StageSubject {
  int stage;
  Target target;
  int code;  // for AtCode
};

const StageSubject subjects[] = {
    {1, AtCode, CellStart},  // the marble rests on its start tile
    {2, AtCode, CellExit},   {10, AtCode, CellGem},   {11, AtCode, CellExit},
    {12, AtCoin, 0},         {20, AtCode, CellSkull}, {21, AtFixed, 0},
    {30, AtArrow, 0},        {31, AtPocket, 0},       {40, AtCode, CellWarp},
    {50, AtCode, CellBomb},  {51, AtScore, 0},        {60, AtCode, CellKey},
    {61, AtCode, CellStones}, {70, AtWorlds, 0}, {999, AtNothing, 0},
};

// The stages each training level shows, in order.
const std::vector<int> levelStages[7] = {{1, 2},   {10, 11, 12}, {20, 21}, {30, 31},
                                          {40},     {50, 51},     {60, 61}};

// A balloon may lie over the edge of a block, as a pointer touching a block
// from above does, but no deeper than a quarter of a cell in both
// directions: past that it hides the block.
constexpr int EdgeAllowed = 12;

struct Rect {
  int x, y, w, h;
};

int Overlap(int a, int aw, int b, int bw) { return std::min(a + aw, b + bw) - std::max(a, b); }

bool InsideRect(int x, int y, Rect r) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

std::string Where(const std::string& file, int level, int stage) {
  return LanguageName(file) + ", level " + std::to_string(level) + ", stage " + std::to_string(stage);
}

// Checks the balloon shown for stage on the board as it stands.
void CheckBalloon(const std::string& where, int stage) {
  int x, y, pointer, left, top, w, h;
  ASSERT_TRUE(TipPoint(&x, &y, &pointer)) << where;
  ASSERT_TRUE(TipRect(&left, &top, &w, &h)) << where;
  std::printf("%s: point %d,%d mode %d, balloon %d,%d %dx%d\n", where.c_str(), x, y, pointer,
              left, top, w, h);
  SCOPED_TRACE(where + ": balloon " + std::to_string(left) + "," + std::to_string(top) + " " +
               std::to_string(w) + "x" + std::to_string(h));
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  EXPECT_LE(left + w, 640);
  EXPECT_LE(top + h, 480);

  const StageSubject* subject = nullptr;
  for (const StageSubject& s : subjects)
    if (s.stage == stage) subject = &s;
  ASSERT_NE(subject, nullptr) << "no subject for stage " << stage;
  int col, row;
  PixelToCell(x, y, &col, &row);
  bool onBoard = x >= board.originX && y >= board.originY && col < 8 && row < 8;
  int code = onBoard ? GetCell(col, row) : -1;
  switch (subject->target) {
    case AtCode: EXPECT_EQ(code, subject->code) << "the point " << x << "," << y; break;
    case AtArrow: EXPECT_TRUE(code >= CellArrowUp && code <= CellArrowRight) << code; break;
    case AtCoin: EXPECT_TRUE(code == CellCoinSmall || code == CellCoinLarge) << code; break;
    case AtFixed: EXPECT_TRUE(code >= 0 && IsFixedCell(code)) << code; break;
    case AtPocket: EXPECT_TRUE(InsideRect(x, y, {41, 298, 60, 60})); break;
    case AtScore: EXPECT_TRUE(InsideRect(x, y, {44, 152, 125, 30})); break;
    case AtWorlds: EXPECT_TRUE(InsideRect(x, y, {342, 60, 230, 128})); return;  // no board
    case AtNothing: break;
  }

  // No block of the board under the balloon.
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++) {
      if (!HasBlock(c, r)) continue;
      int bx = (int)board.originX + 48 * c, by = (int)board.originY + 48 * r;
      int across = Overlap(left, w, bx, 48), down = Overlap(top, h, by, 48);
      EXPECT_FALSE(across > EdgeAllowed && down > EdgeAllowed)
          << "the balloon hides the block at " << c << "," << r << " (code " << GetCell(c, r)
          << "): " << across << " by " << down << " pixels";
    }
}

// Plays a level of the loaded world from its start and checks every balloon
// as it opens; each is read and clicked away. Answers the stages seen.
std::vector<int> WatchTips(const std::string& file, int level) {
  std::vector<int> seen;
  play::MoveTo(630, 470);  // clear of the board and the HUD
  play::StartLevel(level, false);
  bool read = false;  // a balloon has been read and waits for its click
  for (int frame = 0; frame < 300; frame++) {
    int before = tipStage;
    play::Frame();
    if (tipStage != before && TipShown()) {
      seen.push_back(before);
      CheckBalloon(Where(file, level, before), before);
      read = true;
    }
    // A click is a press seen in one frame: let go first if still down.
    if (leftDown) {
      play::Release();
    } else if (read) {
      play::Press();
      read = false;
    }
  }
  return seen;
}

class TrainingTips : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FontsBuilt()) GTEST_SKIP() << "Fonts.gfx is not built yet";
    play::SetUp();
    // The menu's own picture, for the closing word shown there.
    std::error_code error;
    fs::copy_file(gameDir + "/Graphics/Progress.gfx", play::fixtureDir + "/Graphics/Progress.gfx",
                  fs::copy_options::skip_existing, error);
  }
  void TearDown() override {
    HideTip();
    play::Release();
    play::Frame();
  }
};

TEST_F(TrainingTips, EveryBalloonPointsAtItsBlockAndHidesNone) {
  std::string world = data_test::ReadFile(sourceDir + "/data/worlds/Training.txt");
  ASSERT_FALSE(world.empty());
  for (const std::string& file : LanguageFiles()) {
    ASSERT_TRUE(LoadTexts(&TextTable, GamePath(file).c_str())) << file;
    play::LoadWorldText(world, 0);
    ASSERT_EQ(CurrentWorld->number, -10);
    for (int level = 0; level < 7; level++)
      EXPECT_EQ(WatchTips(file, level), levelStages[level]) << LanguageName(file) << " level " << level;

    // The last level, played to its end, leads to the menu, which says a
    // closing word.
    int last = CurrentWorld->levelCount - 1;
    int cells[64];
    for (int i = 0; i < 64; i++) cells[i] = CurrentWorld->cells[last * 64 + i];
    std::vector<SolverAction> solution;
    ASSERT_TRUE(SolveLevel(cells, &solution));
    play::MoveTo(630, 470);
    play::StartLevel(last);
    play::PlayActions(solution);
    ASSERT_TRUE(levelWon) << LanguageName(file);
    play::MoveTo(630, 470);
    ASSERT_TRUE(play::RunUntil([] { return currentScene != nullptr &&
                                           currentScene->callback == ProgressScene &&
                                           TipShown() != 0; }, 400))
        << LanguageName(file) << ": no closing word on the menu";
    CheckBalloon(LanguageName(file) + ", the closing word on the menu", 70);
    HideTip();
  }
}

TEST_F(TrainingTips, TheEditorHintLeavesTheWorkshopsFirstLevelInView) {
  std::string world = data_test::ReadFile(sourceDir + "/data/worlds/Workshop.txt");
  ASSERT_FALSE(world.empty());
  play::LoadWorldText(world, 0);
  ASSERT_GT(CurrentWorld->number, 500);
  EXPECT_EQ(WatchTips("Workshop", 0), std::vector<int>{999});
}

// ---- Texts -------------------------------------------------------------------

// The font each key's text is drawn with, as a glyph base in Fonts.gfx:
// tab and HUD labels 236, menu headings 428, everything else body text 0.
// POCKET is never drawn; it is held to the labels' codes like its siblings.
int FontBaseOf(int key) {
  switch (key) {
    case TextHelp:
    case TextLanguage:
    case TextGiveUp:
    case TextPocket:
    case TextSwaps:
    case TextLeft: return 236;
    case TextGame:
    case TextWorld:
    case TextLevel: return 428;
    default: return 0;
  }
}

class ShippedTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FontsBuilt()) GTEST_SKIP() << "Fonts.gfx is not built yet";
    if (TextTable.count == 0) InitTextTable();
    font = NewImage(1, 1, 24);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(LoadImageFile((gameDir + "/Graphics/Fonts.gfx").c_str(), font));
    ASSERT_EQ(font->bytesPerPixel, 3);
  }
  void TearDown() override {
    if (font != nullptr) FreeImage(font);
  }
  // The glyph frame has a visible pixel (or is a space's advance).
  bool HasGlyph(int base, unsigned char c) {
    int frame = c - 32 + base;
    if (c < 32 || frame >= font->frameCount) return false;
    const SpriteFrame& f = font->frames[frame];
    if (c == ' ' || c == 160) return f.logicalWidth > 0;
    // The sheet's colour key is magenta; anything else is ink.
    for (int y = f.top; y < f.top + f.height; y++)
      for (int x = f.left; x < f.left + f.width; x++) {
        const uint8_t* p = font->pixels + ((size_t)y * font->width + x) * 3;
        if (!(p[0] >= 248 && p[1] < 4 && p[2] >= 248)) return true;
      }
    return false;
  }
  int Lines(int key) {
    std::string text = GetText(key);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    int lines = 0;
    WrapString(buffer.data(), 200, font, 0, -1, &lines);
    return lines;
  }
  Image* font = nullptr;
};

TEST_F(ShippedTexts, EveryCharacterHasAGlyphInTheFontThatDrawsIt) {
  for (const std::string& file : LanguageFiles()) {
    ASSERT_TRUE(LoadTexts(&TextTable, GamePath(file).c_str())) << file;
    for (int key = 0; key < TextKeyCount; key++) {
      for (const unsigned char* p = (const unsigned char*)GetText(key); *p; p++)
        EXPECT_TRUE(HasGlyph(FontBaseOf(key), *p))
            << LanguageName(file) << ": " << textKeys[key] << ": character " << (int)*p;
    }
  }
}

// Help topics, tips and requesters say one thing each, in at most ten lines
// of the balloon's 200-pixel wrap.
TEST_F(ShippedTexts, BalloonTextsFitTenLines) {
  std::vector<int> keys = {TextScoreTips, TextBackTips, TextDeleteGameReq, TextQuitReq};
  for (int key = TextIntroductionTips; key < TextIntroductionTips + 12; key++) keys.push_back(key);
  for (int key = TextTrainingTips1; key < TextKeyCount; key++) keys.push_back(key);
  for (const std::string& file : LanguageFiles()) {
    ASSERT_TRUE(LoadTexts(&TextTable, GamePath(file).c_str())) << file;
    std::string figures = LanguageName(file) + " help topics:";
    for (int key : keys) {
      int lines = Lines(key);
      EXPECT_LE(lines, 10) << LanguageName(file) << ": " << textKeys[key];
      if (key >= TextIntroductionTips && key < TextIntroductionTips + 12)
        figures += " " + std::to_string(lines);
    }
    std::printf("%s\n", figures.c_str());
  }
}

// The score font holds the digits alone; the frames of its other codes
// carry letters of the body font. A count below zero must not reach it.
TEST(ScoreFont, ACountBelowZeroShowsAsZero) {
  if (!FontsBuilt()) GTEST_SKIP() << "Fonts.gfx is not built yet";
  // The marble steps onto an arrow that points off the board: the start
  // tile and the arrow both vanish, and one more block has gone than the
  // level had besides the marble's.
  play::LoadWorld({{"........", "........", "........", "S<......", "........", "........",
                    "........", "........"}});
  play::StartLevel(0);
  play::DragMarbleTo(1, 3);
  ASSERT_TRUE(play::RunUntil([] { return board.blocksLeft < 0; }, 400));

  // The LEFT counter's place on the HUD, drawn for -1, 0 and 1.
  auto counter = [](int left) {
    board.blocksLeft = left;
    FillRect(100, 380, 80, 50, 0);
    DrawGameHud();
    std::vector<uint16_t> pixels;
    uint16_t* p = LockScreen(0, 0, screenWidth, screenHeight);
    for (int y = 380; y < 430; y++)
      for (int x = 100; x < 180; x++) pixels.push_back(p ? p[ScreenPitch() * y + x] : 0);
    UnlockScreen();
    return pixels;
  };
  std::vector<uint16_t> minusOne = counter(-1), zero = counter(0), one = counter(1);
  EXPECT_TRUE(minusOne == zero);
  EXPECT_FALSE(one == zero);  // the place does show the count
}

}  // namespace
