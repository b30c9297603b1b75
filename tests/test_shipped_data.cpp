// The data the game ships with: every level of every world can be solved
// (and the solution plays through the real game), the built world files
// match their text, and every language gives every key a text the fonts can
// show. The training tips' balloons are checked in test_training.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/image.h"
#include "display/text.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "game/solver.h"
#include "support/data_support.h"
#include "support/play.h"

namespace fs = std::filesystem;

namespace {

// Both folders are fixed at compile time. The world texts are read from the source folder, while
// the built worlds, pictures and languages come from the game folder.
const std::string sourceDir = VANTREL_SOURCE_DIR;
const std::string gameDir = VANTREL_GAME_DIR;

// The level count is a lower bound, so a world can gain levels without a change here, while its
// number must match exactly.
struct ShippedWorld {
  const char* file;
  int number;
  int minLevels;
};
const ShippedWorld shippedWorlds[] = {
    {"Training", -10, 8}, {"Garden", 1, 16}, {"Quarry", 2, 16}, {"Harbour", 3, 16},
    {"Observatory", 4, 16}, {"Vault", 5, 16}, {"Citadel", 6, 16}, {"Workshop", 501, 1}};

// The caller owns the result and releases it with FreeWorld. A parse error is recorded with
// EXPECT, since ASSERT cannot be used in a function that returns a value; the world is returned
// even then.
World* LoadText(const std::string& file) {
  World* world = (World*)std::calloc(1, sizeof(World));
  std::string text = data_test::ReadFile(sourceDir + "/data/worlds/" + file + ".txt");
  std::string error;
  EXPECT_TRUE(WorldFromText(text, world, &error)) << file << ": " << error;
  return world;
}

void FreeWorld(World* world) {
  std::free(world->name);
  std::free(world);
}

// Every world the game ships, by the name of its text in data/worlds/: the
// campaign's new worlds are solved and played without being listed here.
std::vector<std::string> AllWorldTexts() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(sourceDir + "/data/worlds"))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  // A directory iterator gives no fixed order, so sorting keeps the order of the tests' output the
  // same from machine to machine.
  std::sort(names.begin(), names.end());
  return names;
}

// A world's levels lie one after another, 64 cells each: cell 5 of level 2 is world->cells[133].
// Working on a copy keeps the world itself unchanged.
void LevelCells(const World* world, int level, int cells[64]) {
  for (int i = 0; i < 64; i++) cells[i] = world->cells[level * 64 + i];
}

TEST(ShippedWorlds, HaveTheirNumbersAndGemFrames) {
  for (const ShippedWorld& w : shippedWorlds) {
    World* world = LoadText(w.file);
    EXPECT_EQ(world->number, w.number) << w.file;
    EXPECT_EQ(world->gemFrameCount, 16) << w.file;
    EXPECT_GE(world->levelCount, w.minLevels) << w.file;
    FreeWorld(world);
  }
}

// Each solution is also replayed from the starting cells, so a solver that reports success with a
// wrong list of actions is caught too.
TEST(ShippedWorlds, EveryLevelIsSolvable) {
  for (const std::string& file : AllWorldTexts()) {
    World* world = LoadText(file);
    for (int level = 0; level < world->levelCount; level++) {
      int cells[64];
      LevelCells(world, level, cells);
      std::vector<SolverAction> solution;
      SolverStats stats;
      // A level without a solution ends the whole test, because there would be nothing to replay.
      ASSERT_TRUE(SolveLevel(cells, &solution, nullptr, &stats))
          << file << " level " << level << " (" << stats.states << " positions)";
      EXPECT_TRUE(ReplaySolution(cells, solution)) << file << " level " << level;
      std::printf("%s level %d: %zu actions (%d moves, %d swaps)\n", file.c_str(), level,
                  solution.size(), stats.moves, stats.swaps);
    }
    FreeWorld(world);
  }
}

// The text is turned into file bytes in memory and compared with the built file byte for byte, so
// a world edited in its text but not built again fails.
TEST(ShippedWorlds, BuiltFilesMatchTheirText) {
  int checked = 0;
  for (const std::string& file : AllWorldTexts()) {
    std::string built = gameDir + "/Worlds/" + file + ".wld";
    // A world not built yet is passed over. If that holds for all of them, the test reports itself
    // as skipped below rather than as passed with nothing compared.
    if (!fs::exists(built)) continue;
    World* world = LoadText(file);
    std::string bytes;
    WorldFileBytes(world, &bytes);
    EXPECT_EQ(data_test::ReadFile(built), bytes) << built;
    FreeWorld(world);
    checked++;
  }
  if (checked == 0) GTEST_SKIP() << "the game's worlds are not built yet";
}

// The solver's solutions, played with the mouse through the real game.
TEST(ShippedWorlds, SolutionsPlayThroughTheGame) {
  for (const std::string& file : AllWorldTexts()) {
    World* world = LoadText(file);
    std::vector<play::Level> levels;
    for (int level = 0; level < world->levelCount; level++) {
      play::Level rows;
      for (int row = 0; row < 8; row++) {
        std::string line;
        // Rebuilds the rows of symbols from the cell numbers. Level 1, row 2, column 3 is cell 64
        // + 3 + 16 = 83.
        for (int col = 0; col < 8; col++) line += CellSymbol(world->cells[level * 64 + col + 8 * row]);
        rows.push_back(line);
      }
      levels.push_back(rows);
    }
    // Played as an ordinary world: no training tips and no lock on the board.
    play::LoadWorld(levels, 1);
    for (int level = 0; level < world->levelCount; level++) {
      int cells[64];
      LevelCells(world, level, cells);
      std::vector<SolverAction> solution;
      // Solved from the text's cells but played on the world loaded above, which was made from the
      // same cells, so the actions fit both.
      ASSERT_TRUE(SolveLevel(cells, &solution));
      play::StartLevel(level);
      play::PlayActions(solution);
      EXPECT_TRUE(levelWon) << file << " level " << level;
    }
    FreeWorld(world);
  }
  // The played worlds stay behind in these globals, so they are cleared before other tests look at
  // them.
  CurrentGame = nullptr;
  CurrentWorld = nullptr;
}

// ---- Languages ---------------------------------------------------------------

// Texts drawn with the label and tab font (short capitals).
const std::set<int> labelKeys = {TextStart, TextGame,   TextWorld,  TextLevel, TextHelp,
                                 TextLanguage, TextGiveUp, TextPocket, TextSwaps, TextLeft};
// The glyph base of the label font in Fonts.gfx.
constexpr int LabelGlyphBase = 236;

using data_test::GamePath;
using data_test::ShippedLanguageFiles;

// The table of keys is set up when it has no entries yet; each test then loads the languages into
// it in turn, and the loaded texts are freed afterwards.
struct LanguageFiles : ::testing::Test {
  void SetUp() override {
    if (TextTable.count == 0) InitTextTable();
  }
  void TearDown() override { FreeData(&TextTable); }
};

TEST_F(LanguageFiles, ThreeLanguagesGiveEveryKeyAText) {
  std::vector<std::string> files = ShippedLanguageFiles();
  std::vector<std::string> names;
  for (const std::string& f : files) names.push_back(fs::path(f).stem().string());
  // Stems are compared as UTF-8, with the literal split so that the "a" is not taken into the
  // escape.
  EXPECT_EQ(names, (std::vector<std::string>{"Deutsch", "English", "Fran\xC3\xA7" "ais"}));
  for (const std::string& file : files) {
    ASSERT_TRUE(LoadTexts(&TextTable, GamePath(file).c_str())) << file;
    for (int key = 0; key < TextKeyCount; key++)
      EXPECT_STRNE(GetText(key), "") << file << ": " << textKeys[key];
  }
}

// Both fonts begin with the glyph for byte 32. Text may use bytes up to 255, labels up to 223.
TEST_F(LanguageFiles, TextsStayWithinTheirFonts) {
  for (const std::string& file : ShippedLanguageFiles()) {
    ASSERT_TRUE(LoadTexts(&TextTable, GamePath(file).c_str())) << file;
    for (int key = 0; key < TextKeyCount; key++) {
      bool label = labelKeys.count(key) != 0;
      int highest = label ? 223 : 255;
      // Read as unsigned char, since with a signed char the accented Latin-1 letters would be
      // negative and fail the lower limit.
      for (const unsigned char* p = (const unsigned char*)GetText(key); *p; p++) {
        EXPECT_GE(*p, 32) << file << ": " << textKeys[key];
        EXPECT_LE(*p, highest) << file << ": " << textKeys[key] << " has byte " << (int)*p;
        EXPECT_NE(*p, '@') << file << ": " << textKeys[key];
      }
    }
    // The labels are short capitals, like the English ones.
    for (int key : {TextHelp, TextLanguage, TextGiveUp, TextSwaps, TextLeft, TextGame, TextWorld,
                    TextLevel}) {
      std::string text = GetText(key);
      EXPECT_LE(text.size(), 9u) << file << ": " << textKeys[key];
      // Just the plain letters are tested here. Accented small letters start at 224 in Latin-1 and
      // are already stopped by the limit of 223 for labels.
      for (unsigned char c : text) EXPECT_FALSE(c >= 'a' && c <= 'z') << file << ": " << text;
    }
  }
}

// A text can keep within the byte limits and still use a character the font has no picture for;
// this test looks up the glyph frame for each byte.
TEST_F(LanguageFiles, EveryCharacterHasAGlyphInTheBuiltFont) {
  std::string fontPath = gameDir + "/Graphics/Fonts.gfx";
  if (!fs::exists(fontPath)) GTEST_SKIP() << "Fonts.gfx is not built yet";
  // The size given here is a placeholder; loading the file fills the image with the font's frames.
  Image* font = NewImage(1, 1, 24);
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(LoadImageFile(fontPath.c_str(), font));
  for (const std::string& file : ShippedLanguageFiles()) {
    ASSERT_TRUE(LoadTexts(&TextTable, GamePath(file).c_str())) << file;
    for (int key = 0; key < TextKeyCount; key++) {
      int base = labelKeys.count(key) ? LabelGlyphBase : 0;
      for (const unsigned char* p = (const unsigned char*)GetText(key); *p; p++) {
        // Glyphs follow the character codes from 32 on: "A" (65) is frame 33 in the text font and
        // 33 + 236 = 269 in the label font.
        int frame = *p - 32 + base;
        // The frame has to exist and have a width. A frame that is there but zero wide counts as
        // missing, and this goes for the space as well.
        bool drawn = frame >= 0 && frame < font->frameCount && font->frames[frame].logicalWidth > 0;
        EXPECT_TRUE(drawn) << file << ": " << textKeys[key] << ": character " << (int)*p;
      }
    }
  }
  FreeImage(font);
}

}  // namespace

namespace {

// Where each tip balloon opens: the point it touches and its pointer mode.
struct TipPlace {
  int key;
  int x, y;
  int pointer;
};

// The balloon of a wrapped text (200 pixels wide, 15-pixel lines) lies
// wholly on the 640 x 480 screen.
void ExpectBalloonOnScreen(Image* font, const std::string& file, const TipPlace& place) {
  std::string text = GetText(place.key);
  // WrapString takes a writable buffer, so it gets a copy with its own end mark and the text in
  // the table stays as loaded.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  int lines = 0;
  int widest = WrapString(buffer.data(), 200, font, 0, -1, &lines);
  // The frame adds 9 pixels to the widest line and 8 to the height: three lines with the widest at
  // 190 make a box of 199 by 53.
  int w = widest + 9, h = lines * 15 + 8;
  int left = 0, top = 0;
  // The pointer mode decides where the box lies from its point: 0 below it, 1 above it, 2 above it
  // and reaching to the left, 3 to its right, 4 to its left, and any other value centred on it.
  switch (place.pointer) {
    case 0: left = place.x - 10, top = place.y + 10; break;
    case 1: left = place.x - 10, top = place.y - h - 10; break;
    case 2: left = place.x - w + 10, top = place.y - h - 10; break;
    case 3: left = place.x + 10, top = place.y - 10; break;
    case 4: left = place.x - w - 10, top = place.y - 10; break;
    default: left = place.x - w / 2, top = place.y - h / 2; break;
  }
  EXPECT_GE(left, 0) << file << ": " << textKeys[place.key];
  // This limits the length of tips near the top. At y = 66 in mode 1, three lines give 66 - 53 -
  // 10 = 3 and fit, while a fourth makes it -12 and fails.
  EXPECT_GE(top, 0) << file << ": " << textKeys[place.key] << " (" << lines << " lines)";
  EXPECT_LE(left + w, 640) << file << ": " << textKeys[place.key];
  EXPECT_LE(top + h, 480) << file << ": " << textKeys[place.key] << " (" << lines << " lines)";
}

TEST_F(LanguageFiles, TipsAndLabelsFitTheScreen) {
  std::string fontPath = gameDir + "/Graphics/Fonts.gfx";
  if (!fs::exists(fontPath)) GTEST_SKIP() << "Fonts.gfx is not built yet";
  Image* font = NewImage(1, 1, 24);
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(LoadImageFile(fontPath.c_str(), font));
  for (const std::string& file : ShippedLanguageFiles()) {
    ASSERT_TRUE(LoadTexts(&TextTable, GamePath(file).c_str())) << file;
    // Measured anew for each language, because one of the introduction tips below stands at a
    // distance from the left that depends on the width of the help label.
    int helpWidth = StringWidth(GetText(TextHelp), font, LabelGlyphBase, -1);
    // These points repeat the places where the tips open, so a tip moved in the game has to be
    // moved here too, or the check goes on testing the old place.
    const TipPlace places[] = {
        {TextTrainingTips1, 380, 212, 1},  {TextTrainingTips2, 476, 212, 2},
        {TextTrainingTips21, 380, 66, 1},  {TextTrainingTips10, 407, 95, 3},
        {TextTrainingTips20, 380, 113, 1}, {TextTrainingTips30, 380, 147, 0},
        {TextTrainingTips31, 90, 314, 3},  {TextTrainingTips40, 403, 235, 1},
        {TextTrainingTips50, 475, 378, 2}, {TextTrainingTips60, 356, 139, 1},
        {TextScoreTips, 100, 150, 1},      {TextBackTips, 50, 437, 1},
        {TextIntroductionTips, 170, 342, 1}, {TextIntroductionTips + 1, 170, 342, 1},
        {TextIntroductionTips + 2, 170, 342, 1}, {TextIntroductionTips + 3, 360, 70, 4},
        {TextIntroductionTips + 4, 170, 236, 0}, {TextIntroductionTips + 5, helpWidth + 88, 295, 1},
        {TextIntroductionTips + 6, 360, 118, 4}, {TextIntroductionTips + 7, 404, 234, 1},
        {TextIntroductionTips + 8, 550, 450, 2}, {TextIntroductionTips + 9, 58, 100, 1},
        {TextIntroductionTips + 10, 81, 100, 1}, {TextIntroductionTips + 11, 288, 100, 1},
    };
    for (const TipPlace& place : places) ExpectBalloonOnScreen(font, file, place);
    // The two requesters: the box and the button hanging 23 pixels below it.
    for (const TipPlace& req : {TipPlace{TextDeleteGameReq, 60, 120, 0}, TipPlace{TextQuitReq, 268, 117, 0}}) {
      std::string text = GetText(req.key);
      std::vector<char> buffer(text.begin(), text.end());
      buffer.push_back(0);
      int lines = 0;
      // The same width formula as for the balloons, but a requester's x and y are the corner of
      // its box, so no pointer offset is added.
      int w = WrapString(buffer.data(), 200, font, 0, -1, &lines) + 9;
      EXPECT_LE(req.x + w, 640) << file << ": " << textKeys[req.key];
      // With three lines at y = 120 the button ends at 120 + 45 + 8 + 23 = 196.
      EXPECT_LE(req.y + lines * 15 + 8 + 23, 480) << file << ": " << textKeys[req.key];
    }
    // The game screen's labels: SWAPS and LEFT, centred 59 pixels apart,
    // must not run into each other; GIVE UP sits over the 60-pixel pocket.
    int swaps = StringWidth(GetText(TextSwaps), font, LabelGlyphBase, -1);
    int left = StringWidth(GetText(TextLeft), font, LabelGlyphBase, -1);
    int giveUp = StringWidth(GetText(TextGiveUp), font, LabelGlyphBase, -1);
    // Half of each label reaches into the 59 pixels between their centres. Widths of 61 and 51
    // give 30 + 25 = 55, which passes and leaves a gap of about 3 pixels.
    EXPECT_LT(swaps / 2 + left / 2, 56) << file << ": " << swaps << " and " << left;
    // The label may be wider than the pocket below it, by up to 34 pixels.
    EXPECT_LE(giveUp, 94) << file << ": " << GetText(TextGiveUp) << " is " << giveUp << " wide";
  }
  FreeImage(font);
}

}  // namespace
