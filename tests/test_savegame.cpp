// Save slots: the exact bytes of Games.bin, progress keyed by world number,
// hostile files, the score floor, the level flow at the end of a world, and
// a save cut short by a full disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/files.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "frontend/screens.h"
#include "game/gamescene.h"
#include "platform/i_system.h"
#include "shell/scene.h"
#include "support/data_support.h"
#include "support/play.h"

using namespace data_test;

namespace {

// The start of a Games.bin image: the tag, then the number of slots, the index of the selected
// slot and the index of the selected menu panel. The slots follow it and the language index closes
// the file, so a complete image ends in one more Long.
std::string Header(int32_t slots, int32_t selected, int32_t panel) {
  return "SGNV" + Long(slots) + Long(selected) + Long(panel);
}

// One slot record. The triples run world number, current level, best level; the world number is
// the one given to AddWorld, not an index into WorldList, while worldIndex is such an index. {7,
// 3, 5, 8, 2, 2} has six values and so gets the count 2.
std::string Slot(const std::string& name, int32_t score, int32_t worldIndex,
                 std::initializer_list<int32_t> triples, int32_t count = -1) {
  std::string out = name;
  out.push_back(0);
  out += Long(score) + Long(worldIndex);
  // A count of 0 or more is written as given even when it disagrees with the triples. This is how
  // a record can claim 100000 worlds and hold one.
  out += Long(count >= 0 ? count : (int32_t)(triples.size() / 3));
  for (int32_t v : triples) out += Long(v);
  return out;
}

// The lists, the text table and the file path are globals that outlive a test, so each test starts
// and ends by resetting the lists.
struct SaveTest : ::testing::Test {
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    EnterScratch();
    ResetLists();
    if (TextTable.count == 0) InitTextTable();
    // A relative path, so it means the scratch folder entered above.
    gamesFilePath = "Games.bin";
  }
  void TearDown() override {
    // A fault that a failed test left armed would otherwise hit a save in a later test.
    I_ClearFileFaults();
    ResetLists();
    LeaveScratch();
  }
};

// A missing file is no error: LoadGames leaves the list empty, and it is the caller that then
// makes a slot. NewGame given no name takes the default one in the current language.
TEST_F(SaveTest, FirstRunWithoutAFileMakesOneDefaultSlot) {
  AddWorld("Training", -10, 8);
  AddWorld("Garden", 1, 12);
  LoadGames();
  EXPECT_EQ(GameList.count, 0);
  // What start-up does next.
  SavedGame* game = NewGame(nullptr);
  ASSERT_NE(game, nullptr);
  SelectGame((SavedGame*)GameList.entries[GameList.selected].data);
  EXPECT_EQ(CurrentGame, game);
  EXPECT_STREQ(GameList.entries[0].name, GetText(TextUntitled));
  EXPECT_EQ(GetScore(), 0);
  EXPECT_EQ(CurrentWorld, WorldList.entries[0].data);
  EXPECT_EQ(GetCurrentLevel(), 0);
  ASSERT_TRUE(SaveGames());
  // Both worlds get a triple although neither was played, in list order and under their numbers,
  // -10 and 1. The closing Long is the language index.
  std::string expected = Header(1, 0, 0) +
                         Slot(GetText(TextUntitled), 0, 0, {-10, 0, 0, 1, 0, 0}) + Long(0);
  EXPECT_EQ(ReadFile("Games.bin"), expected);
}

TEST_F(SaveTest, SavesTheDocumentedBytes) {
  AddWorld("Seven", 7, 10);
  AddWorld("Eight", 8, 10);
  SavedGame* a = NewGame("Ann");
  SavedGame* b = NewGame("Bob");
  // The level arrays are indexed by place in WorldList: index 0 is world 7 and index 1 is world 8.
  // Current and best differ for world 7, so swapping the two fields in the file would show.
  a->score = 1234;
  a->worldIndex = 1;
  a->currentLevel[0] = 3;
  a->bestLevel[0] = 5;
  a->currentLevel[1] = 2;
  a->bestLevel[1] = 2;
  b->score = 7;
  GameList.selected = 1;
  InfoTabList.selected = 1;
  LanguageList.selected = 2;
  ASSERT_TRUE(SaveGames());
  std::string expected = Header(2, 1, 1) + Slot("Ann", 1234, 1, {7, 3, 5, 8, 2, 2}) +
                         Slot("Bob", 7, 0, {7, 0, 0, 8, 0, 0}) + Long(2);
  EXPECT_EQ(ReadFile("Games.bin"), expected);
}

TEST_F(SaveTest, ProgressFollowsWorldNumbersAndDropsMissingWorlds) {
  AddWorld("Garden", 1, 12);
  AddWorld("Seven", 7, 10);
  Add(&LanguageList, "Deutsch");
  Add(&LanguageList, "English");
  // World 7 is second in the catalogue, so its 4 and 6 must land at index 1. The slot's world
  // index, 3, is past the two worlds there are.
  WriteFile("Games.bin", Header(1, 0, 1) + Slot("Zoe", 900, 3, {7, 4, 6, 900, 9, 9}) + Long(1));
  LoadGames();
  ASSERT_EQ(GameList.count, 1);
  SavedGame* game = (SavedGame*)GameList.entries[0].data;
  EXPECT_STREQ(GameList.entries[0].name, "Zoe");
  EXPECT_EQ(game->score, 900);
  EXPECT_EQ(game->currentLevel[1], 4);
  EXPECT_EQ(game->bestLevel[1], 6);
  EXPECT_EQ(game->currentLevel[0], 0);
  EXPECT_EQ(InfoTabList.selected, 1);
  EXPECT_EQ(LanguageList.selected, 1);
  // World 900 is not in the catalogue: the next save holds only 1 and 7.
  ASSERT_TRUE(SaveGames());
  // The world index 3 has become 0, and world 1, which the file did not mention, is written with
  // zeros.
  EXPECT_EQ(ReadFile("Games.bin"),
            Header(1, 0, 1) + Slot("Zoe", 900, 0, {1, 0, 0, 7, 4, 6}) + Long(1));
}

TEST_F(SaveTest, HostileFilesNeverReachMissingEntries) {
  AddWorld("Seven", 7, 10);
  Add(&LanguageList, "English");
  LanguageList.selected = 0;
  // There is no language index at the end. Cutting five bytes therefore reaches into the last
  // triple of "Two", which is dropped while "One", read whole, is kept.
  std::string twoSlots = Header(2, 1, 0) + Slot("One", 5, 0, {7, 1, 1}) + Slot("Two", 6, 0, {7, 2, 2});
  std::string many;
  // World numbers 1000 to 1068 match nothing in the catalogue; the 70th triple names world 7.
  for (int i = 0; i < 70; i++) many += Long(i < 69 ? 1000 + i : 7) + Long(3) + Long(3);
  // The bytes of a file and the state expected after loading it. A slot counts once its whole
  // record could be read: a claim of 1000000 slots with one present gives one, but a slot claiming
  // 100000 worlds with one triple gives none. The negative world count is built by keeping ten
  // bytes of a slot (name and its zero, score, world index) and putting -5 where the count
  // belongs.
  struct Case {
    const char* what;
    std::string bytes;
    int slots;
    int selected;
    int language;
  } cases[] = {
      {"wrong tag", "SGNX" + Long(1) + Long(0) + Long(0), 0, 0, 0},
      {"empty file", "", 0, 0, 0},
      {"header cut short", "SGNV" + Long(1), 0, 0, 0},
      {"selection past the end", Header(1, 5, 0) + Slot("A", 0, 0, {}) + Long(0), 1, 0, 0},
      {"negative selection", Header(1, -3, 0) + Slot("A", 0, 0, {}) + Long(0), 1, 0, 0},
      {"language past the end", Header(1, 0, 0) + Slot("A", 0, 0, {}) + Long(4), 1, 0, 0},
      {"negative language", Header(1, 0, 0) + Slot("A", 0, 0, {}) + Long(-2), 1, 0, 0},
      {"negative slot count", Header(-4, 0, 0) + Long(0), 0, 0, 0},
      {"menu panel past the end", Header(1, 0, 9) + Slot("A", 0, 0, {}) + Long(0), 1, 0, 0},
      {"negative world count", Header(1, 0, 0) + Slot("A", 0, 0, {}, 0).substr(0, 10) + Long(-5) + Long(0),
       1, 0, 0},
      {"second slot cut short", twoSlots.substr(0, twoSlots.size() - 5), 1, 0, 0},
      {"slot count beyond the file", Header(1000000, 0, 0) + Slot("A", 0, 0, {}), 1, 0, 0},
      {"world count beyond the file", Header(1, 0, 0) + Slot("A", 0, 0, {7, 1, 1}, 100000), 0, 0, 0},
      {"more than 64 triples", Header(1, 0, 0) + "M" + std::string(1, 0) + Long(0) + Long(0) + Long(70) + many + Long(0),
       1, 0, 0},
  };
  for (const Case& c : cases) {
    // Without a fresh start, slots from the case before would be counted in this one. One world
    // and one language are put back, so 0 is the sole valid language index.
    ResetLists();
    AddWorld("Seven", 7, 10);
    Add(&LanguageList, "English");
    WriteFile("Games.bin", c.bytes);
    LoadGames();
    EXPECT_EQ(GameList.count, c.slots) << c.what;
    // With no slots there is no valid index to check.
    if (GameList.count > 0) {
      EXPECT_GE(GameList.selected, 0) << c.what;
      EXPECT_LT(GameList.selected, GameList.count) << c.what;
    }
    EXPECT_EQ(LanguageList.selected, c.language) << c.what;
    EXPECT_TRUE(InfoTabList.selected == 0 || InfoTabList.selected == 1) << c.what;
  }
  // The 70 triples: only world 7 (the last one) was restored.
  SavedGame* game = (SavedGame*)GameList.entries[0].data;
  // This reads what the last case of the table left loaded, so the case with 70 triples has to
  // stay last.
  EXPECT_EQ(game->currentLevel[0], 3);
  EXPECT_EQ(game->bestLevel[0], 3);
}

TEST_F(SaveTest, StoredLevelsAreKeptInsideTheWorld) {
  AddWorld("Seven", 7, 10);
  // Each value is out of range: a negative score, world index 99 with one world, level 5000 of 10
  // and a negative best level.
  WriteFile("Games.bin", Header(1, 0, 0) + Slot("A", -50, 99, {7, 5000, -3}) + Long(0));
  LoadGames();
  ASSERT_EQ(GameList.count, 1);
  SavedGame* game = (SavedGame*)GameList.entries[0].data;
  EXPECT_EQ(game->score, 0);
  EXPECT_EQ(game->worldIndex, 0);
  SelectGame(game);
  EXPECT_GE(GetCurrentLevel(), 0);
  EXPECT_LT(GetCurrentLevel(), 64);
  EXPECT_EQ(game->bestLevel[0], 0);
}

TEST_F(SaveTest, ALevelPastTheWorldsLastStartsTheWorldAgain) {
  // The world has 10 levels now; the file was saved when it had more.
  AddWorld("Seven", 7, 10);
  AddWorld("Eight", 8, 10);
  AddWorld("Empty", 9, 0);
  // Levels count from 0, so 9 is the last of ten. World 7 holds 20 and 30, both too high; world 8
  // sits exactly on the limit; world 9 has no levels, so its 3 and 4 must both become 0.
  WriteFile("Games.bin", Header(1, 0, 0) + Slot("A", 0, 0, {7, 20, 30, 8, 9, 9, 9, 3, 4}) + Long(0));
  LoadGames();
  ASSERT_EQ(GameList.count, 1);
  SavedGame* game = (SavedGame*)GameList.entries[0].data;
  EXPECT_EQ(game->currentLevel[0], 0) << "past the last level: the world starts again";
  EXPECT_EQ(game->bestLevel[0], 10) << "every level of it was reached";
  EXPECT_EQ(game->currentLevel[1], 9) << "the last level itself stays";
  EXPECT_EQ(game->bestLevel[1], 9);
  EXPECT_EQ(game->currentLevel[2], 0);
  EXPECT_EQ(game->bestLevel[2], 0);
  SelectGame(game);
  EXPECT_EQ(GetCurrentLevel(), 0);
  // A best level of 10 means all ten are open, not eleven.
  EXPECT_EQ(GetPlayableLevelCount(), 10);
}

TEST_F(SaveTest, AKilledSaveLeavesTheOldFileWhole) {
  AddWorld("Seven", 7, 10);
  SavedGame* game = NewGame("Keeper");
  game->score = 100;
  ASSERT_TRUE(SaveGames());
  std::string before = ReadFile("Games.bin");
  game->score = 999999;
  NewGame("Second");
  // The disk fills up at the first, the second, a middle and the last
  // write.
  I_ClearFileFaults();
  // A complete save with no fault armed, run to count its writes. It replaces Games.bin, so the
  // old bytes are put back before the failing saves.
  ASSERT_TRUE(SaveGames());
  WriteFile("Games.bin", before);
  int writes = I_FileStepCount(FileStepWrite);
  // The number is how many writes pass before one fails: 0 stops the first, writes - 1 the last.
  for (int failing : {0, 1, writes / 2, writes - 1}) {
    I_InjectFileFault(FileStepWrite, failing, ENOSPC);
    EXPECT_FALSE(SaveGames()) << failing;
    EXPECT_EQ(ReadFile("Games.bin"), before) << failing;
  }
  // No temporary file is left lying about.
  int files = 0;
  // Temporary names begin with the name of the file they replace, so a prefix match finds them
  // too; a count of 1 is Games.bin alone.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().rfind("Games.bin", 0) == 0) files++;
  EXPECT_EQ(files, 1);
  // No clearing is needed first: an injected fault fires once and is then used up.
  ASSERT_TRUE(SaveGames());
  EXPECT_NE(ReadFile("Games.bin"), before);
}

TEST_F(SaveTest, ScoreNeverGoesBelowZero) {
  EXPECT_EQ(GetScore(), 0);
  SetScore(50);  // no slot: nothing happens
  EXPECT_EQ(GetScore(), 0);
  CurrentGame = NewGame("S");
  SetScore(200);
  // 200 - 500 would be -300.
  AddScore(-500);
  EXPECT_EQ(GetScore(), 0);
  SetScore(-1);
  EXPECT_EQ(GetScore(), 0);
  AddScore(75);
  AddScore(25);
  EXPECT_EQ(GetScore(), 100);
  SetScore(2147483000);
  // Only 647 points fit below the 32-bit maximum, so adding 5000 has to stop there instead of
  // wrapping to a negative score.
  AddScore(5000);
  EXPECT_EQ(GetScore(), 2147483647);
}

TEST_F(SaveTest, SelectingAGameKeepsTheChosenWorld) {
  AddWorld("One", 1, 10);
  AddWorld("Two", 2, 10);
  SavedGame* a = NewGame("A");
  SavedGame* b = NewGame("B");
  b->currentLevel[1] = 7;
  b->bestLevel[1] = 10;
  // Slot B still has world index 0. SelectGame takes the world from WorldList.selected and writes
  // it into the slot, not the other way round.
  WorldList.selected = 1;
  SelectGame(b);
  EXPECT_EQ(GameList.selected, 1);
  EXPECT_EQ(CurrentWorld, WorldList.entries[1].data);
  EXPECT_EQ(b->worldIndex, 1);
  EXPECT_EQ(GetCurrentLevel(), 7);
  // LevelList entries are not single levels: level 7 belongs to the entry at index 1.
  EXPECT_EQ(LevelList.selected, 1);
  EXPECT_STREQ(((World*)WorldList.entries[1].data)->percentText, "100%");
  // The percent text is kept in the shared World, not in the slot, so changing slots must work it
  // out again: B's best of 10 out of 10 gave 100%, A's 0 gives 0%.
  SelectGame(a);
  EXPECT_EQ(CurrentWorld, WorldList.entries[1].data);
  EXPECT_EQ(GetCurrentLevel(), 0);
  EXPECT_STREQ(((World*)WorldList.entries[1].data)->percentText, "0%");
  SelectWorld((World*)WorldList.entries[0].data, 0);
  EXPECT_EQ(a->worldIndex, 0);
  EXPECT_EQ(WorldList.selected, 0);
  SetCurrentLevel(7);
  EXPECT_EQ(LevelList.selected, 1);
  EXPECT_EQ(a->currentLevel[0], 7);
  // Indices the slots cannot hold are refused.
  SelectWorld((World*)WorldList.entries[0].data, 64);
  SelectWorld(nullptr, 1);
  // Had the call with a null world been accepted, this would be 1.
  EXPECT_EQ(a->worldIndex, 0);
}

TEST_F(SaveTest, DeletingTheOnlySlotLeavesADefaultOne) {
  AddWorld("One", 1, 10);
  SavedGame* only = NewGame("Mine");
  SelectGame(only);
  // The deleted slot was also the current one, so CurrentGame must move to its replacement. The
  // pointer in only is not to be used after this.
  DeleteGameConfirmed();
  ASSERT_EQ(GameList.count, 1);
  EXPECT_STREQ(GameList.entries[0].name, GetText(TextUntitled));
  EXPECT_NE(CurrentGame, nullptr);
  EXPECT_EQ(GameList.entries[0].data, CurrentGame);
  // DeleteGame of a record that is not listed changes nothing.
  SavedGame stray{};
  DeleteGame(&stray);
  EXPECT_EQ(GameList.count, 1);
}

TEST(NextLevel, TheEndOfATenLevelWorldGoesToTheMenu) {
  play::SetUp();
  std::vector<play::Level> levels(10, play::Level{"S#E.....", "........", "........", "........",
                                                  "........", "........", "........", "........"});
  play::LoadWorld(levels, 3);
  // Level index 8 is the last but one, so the first NextLevel moves on within the world and the
  // second runs off its end.
  CurrentGame->currentLevel[0] = 8;
  CurrentGame->bestLevel[0] = 8;
  EXPECT_EQ(GetPlayableLevelCount(), 9);
  // Cleared so that the checks below see what NextLevel itself sets.
  transitionActive = 0;
  NextLevel();
  EXPECT_EQ(GetCurrentLevel(), 9);
  // The best level rises along with the current one, and the game scene stays without a
  // transition.
  EXPECT_EQ(CurrentGame->bestLevel[0], 9);
  ASSERT_NE(currentScene, nullptr);
  EXPECT_EQ(currentScene->callback, &GameScene);
  EXPECT_FALSE(transitionActive);
  NextLevel();
  EXPECT_EQ(GetCurrentLevel(), 0);
  // The best level goes one past the last index, 9, to mark the world as finished, while the
  // current level returns to 0.
  EXPECT_EQ(CurrentGame->bestLevel[0], 10);
  EXPECT_EQ(GetPlayableLevelCount(), 10);
  EXPECT_TRUE(transitionActive);
  EXPECT_EQ(currentScene->callback, &ProgressScene);
  CurrentGame = nullptr;
  CurrentWorld = nullptr;
  NextLevel();  // nothing to advance
  EXPECT_EQ(GetPlayableLevelCount(), 0);
  EXPECT_EQ(GetCurrentLevel(), 0);
}

}  // namespace
