// World files and the catalogue: the tags, the level count, the exact
// bytes of a saved world, the order of the catalogue, the progress texts,
// hostile files, and the readable text form.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "platform/i_system.h"
#include "support/data_support.h"

using namespace data_test;

namespace {

// Gives each world test a working folder of its own and empty global lists, because LoadWorld and
// ScanWorlds enter what they read in the shared WorldList and the paths here are relative. Worlds
// that come from LoadWorld are left to ResetLists in TearDown; those a test allocates with calloc
// never enter the list, so the test frees them itself, name and path included.
struct WorldTest : ::testing::Test {
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    EnterScratch();
    ResetLists();
  }
  void TearDown() override {
    // A fault that a failed test left armed must not carry over into the next test's file work.
    I_ClearFileFaults();
    ResetLists();
    LeaveScratch();
  }
};

// Damages one good file at a time, at the edges of the three four-byte tags, so a comparison that
// is one byte short would show up.
TEST_F(WorldTest, OnlyFilesWithAllThreeTagsAreListed) {
  std::string good = WorldFile("Good", 1, 0, Levels(2));
  struct Case {
    int offset;
    const char* why;
  } cases[] = {{0, "first tag"}, {3, "last byte of the first tag"}, {4, "second tag"},
               {8, "third tag"}, {11, "last byte of the third tag"}};
  for (const Case& c : cases) {
    std::string bad = good;
    // Flipping a single bit guarantees a byte that differs from the right one, whatever it was.
    bad[c.offset] ^= 0x20;
    WriteFile("Worlds/Bad.wld", bad);
    EXPECT_EQ(LoadWorld("Worlds/Bad.wld"), nullptr) << c.why;
    // A refused file must leave no half-made entry behind, so the count is still 0 when the good
    // file is loaded below.
    EXPECT_EQ(WorldList.count, 0) << c.why;
  }
  WriteFile("Worlds/Good.wld", good);
  World* world = LoadWorld("Worlds/Good.wld");
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(WorldList.count, 1);
  EXPECT_STREQ(WorldList.entries[0].name, "Good");
  EXPECT_EQ(WorldList.entries[0].value, 1);
  EXPECT_EQ(WorldList.entries[0].data, world);
  EXPECT_STREQ(world->path, "Worlds/Good.wld");
  EXPECT_EQ(LoadWorld("Worlds/Missing.wld"), nullptr);
}

// A level is 64 consecutive cells and counts as empty when all of them are -1. Counting goes up
// from level 0 and stops at the first empty one: with level 5 blanked the answer is 5, although
// levels 6 to 63 are still filled.
TEST_F(WorldTest, LevelCountStopsAtTheFirstEmptyLevel) {
  std::vector<int32_t> fifth = Levels(64);
  for (int i = 0; i < 64; i++) fifth[5 * 64 + i] = -1;
  std::vector<int32_t> first = Levels(64);
  for (int i = 0; i < 64; i++) first[i] = -1;
  struct Case {
    std::vector<int32_t> cells;
    int expected;
  } cases[] = {{fifth, 5}, {Levels(64), 64}, {first, 0}, {Levels(0), 0}};
  for (const Case& c : cases) {
    World* world = (World*)std::calloc(1, sizeof(World));
    std::memcpy(world->cells, c.cells.data(), sizeof world->cells);
    // An impossible count beforehand proves that CountLevels sets the field even when the answer
    // is 0.
    world->levelCount = -7;
    CountLevels(world);
    EXPECT_EQ(world->levelCount, c.expected);
    std::free(world);
  }
  // A level of other negative values is not empty: only -1 is a hole in the file.
  std::vector<int32_t> odd = Levels(0);
  // One cell that is not -1 is enough to make level 0 count, so the result goes from 0 to 1.
  odd[3] = -2;
  World* world = (World*)std::calloc(1, sizeof(World));
  std::memcpy(world->cells, odd.data(), sizeof world->cells);
  CountLevels(world);
  EXPECT_EQ(world->levelCount, 1);
  std::free(world);
}

TEST_F(WorldTest, LoadAndSaveReproduceTheFileByteForByte) {
  std::vector<int32_t> cells = Levels(3);
  // Cell 70 lies in level 1 and cell 150 in level 2, inside the three counted levels. Cell 4095 is
  // the last cell of level 63, so saving must write all 4096 cells and not just levelCount levels.
  cells[70] = 18;
  cells[4095] = 123456;  // beyond the first empty level, kept all the same
  cells[150] = -99;
  std::string bytes = WorldFile("Meadow Hill", -10, 16, cells);
  // The fixed part is 16405 bytes, of which 12 are tags and 16384 are cells (64 * 64 * 4); the 11
  // are the letters of the name.
  ASSERT_EQ(bytes.size(), 16405u + 11u);
  WriteFile("Worlds/Meadow.wld", bytes);
  World* world = LoadWorld("Worlds/Meadow.wld");
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->number, -10);
  EXPECT_EQ(world->gemFrameCount, 16);
  EXPECT_EQ(world->levelCount, 3);
  EXPECT_EQ(world->cells[4095], 123456);
  // Spoils the file first, so that the comparison below can only succeed if SaveWorld really wrote
  // it.
  WriteFile("Worlds/Meadow.wld", "overwritten");
  EXPECT_TRUE(SaveWorld(world));
  EXPECT_EQ(ReadFile("Worlds/Meadow.wld"), bytes);
  std::string exact;
  EXPECT_TRUE(WorldFileBytes(world, &exact));
  EXPECT_EQ(exact, bytes);
}

TEST_F(WorldTest, SaveWithoutWorldOrPathFails) {
  EXPECT_FALSE(SaveWorld(nullptr));
  World* world = (World*)std::calloc(1, sizeof(World));
  // The record from calloc has a null path, which SaveWorld must answer with false.
  EXPECT_FALSE(SaveWorld(world));
  world->path = strdup("NoSuchFolder/x.wld");
  EXPECT_FALSE(SaveWorld(world));
  std::free(world->path);
  std::free(world);
}

TEST_F(WorldTest, AFailedSaveKeepsTheOldFile) {
  std::string bytes = WorldFile("Keep", 4, 0, Levels(2));
  WriteFile("Worlds/Keep.wld", bytes);
  World* world = LoadWorld("Worlds/Keep.wld");
  ASSERT_NE(world, nullptr);
  world->cells[0] = 8;
  // Byte 2000 falls between the tags, which end at 12, and the end of the cells at 16396, so the
  // write fails with part of the new data already out.
  I_InjectFileFault(FileStepWrite, 2000, ENOSPC);  // the disk fills up inside the cells
  EXPECT_FALSE(SaveWorld(world));
  EXPECT_EQ(ReadFile("Worlds/Keep.wld"), bytes);
  // The fault strikes once, so the same save now goes through without clearing it. The changed
  // cell is still in memory and makes the new file differ from the old.
  EXPECT_TRUE(SaveWorld(world));
  EXPECT_NE(ReadFile("Worlds/Keep.wld"), bytes);
}

TEST_F(WorldTest, FilesThatEndEarlyAreSkipped) {
  std::string bytes = WorldFile("Short", 3, 16, Levels(4));
  // The cells end at byte 16396. The later cuts fall in what follows them: 3 is inside the name
  // "Short", 6 is right after the name and its end byte, and 8 and 13 are inside the two numbers
  // behind it.
  size_t cuts[] = {12, 100, 16396, 16396 + 3, 16396 + 6, 16396 + 8, 16396 + 13};
  for (size_t cut : cuts) {
    WriteFile("Worlds/Short.wld", bytes.substr(0, cut));
    EXPECT_EQ(LoadWorld("Worlds/Short.wld"), nullptr) << "cut at " << cut;
    EXPECT_EQ(WorldList.count, 0) << "cut at " << cut;
  }
  WriteFile("Worlds/Short.wld", bytes);
  EXPECT_NE(LoadWorld("Worlds/Short.wld"), nullptr);
}

TEST_F(WorldTest, LongNamesAreCutAtTheFileLimit) {
  std::string name(300, 'n');
  WriteFile("Worlds/Long.wld", WorldFile(name, 1, 0, Levels(1)));
  World* world = LoadWorld("Worlds/Long.wld");
  ASSERT_NE(world, nullptr);
  // The reader keeps 259 of the 300 letters but must still step over the other 41, or the number
  // would be read out of the middle of the name.
  EXPECT_EQ(std::strlen(world->name), 259u);
  EXPECT_EQ(world->number, 1);  // read from after the whole name
}

TEST_F(WorldTest, FilesThatCannotBeWorldsAreLeftOutUnreadAndNamed) {
  // A huge file with the right tags (sparse: it takes no room), a link to
  // an endless device, a pipe nobody writes to, a folder: none is read
  // whole, none blocks, and each is named.
  std::string tags = WorldFile("Huge", 1, 0, Levels(1)).substr(0, 12);
  WriteFile("Worlds/Huge.wld", tags);
  // Since the tags are right, only the size can rule this file out. 1L << 30 is the 1073741824
  // bytes that the message must quote.
  ASSERT_EQ(truncate("Worlds/Huge.wld", 1L << 30), 0);
  std::filesystem::create_symlink("/dev/zero", "Worlds/Zero.wld");
  // Opening a pipe for reading normally waits for a writer, so a plain open would hang the scan
  // here.
  ASSERT_EQ(mkfifo("Worlds/Pipe.wld", 0600), 0);
  std::filesystem::create_directories("Worlds/Folder.wld");
  WriteFile("Worlds/Good.wld", WorldFile("Good", 2, 0, Levels(3)));
  testing::internal::CaptureStderr();
  ScanWorlds();
  std::string told = testing::internal::GetCapturedStderr();
  ASSERT_EQ(WorldList.count, 1);
  EXPECT_STREQ(WorldList.entries[0].name, "Good");
  EXPECT_NE(told.find("Worlds/Huge.wld is left out: not a world file (1073741824 bytes"),
            std::string::npos) << told;
  for (const char* name : {"Worlds/Zero.wld", "Worlds/Pipe.wld"})
    EXPECT_NE(told.find(std::string(name) + " is left out: it cannot be opened"), std::string::npos)
        << told;
  // A file with the wrong tags, and one cut short, say so too.
  WriteFile("Worlds/Text.wld", "not a world at all");
  // Byte 5000 is past the tags and short of 16396, hence the message about the level cells.
  WriteFile("Worlds/Short.wld", WorldFile("Short", 3, 0, Levels(2)).substr(0, 5000));
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadWorld("Worlds/Text.wld"), nullptr);
  EXPECT_EQ(LoadWorld("Worlds/Short.wld"), nullptr);
  told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("Worlds/Text.wld is left out: not a world file (its tags"), std::string::npos)
      << told;
  EXPECT_NE(told.find("Worlds/Short.wld is left out: the file ends inside the level cells"),
            std::string::npos) << told;
}

TEST_F(WorldTest, EmptyNamesAndTrailingSpacesSurviveTheTextForm) {
  // The last name is the four characters \x20, not a space. The text form must escape its
  // backslash, or it would come back as a single space.
  for (const char* name : {"", " ", "a ", "two  words", "\\x20"}) {
    World world{};
    world.name = strdup(name);
    world.number = 501;
    for (int32_t& c : world.cells) c = -1;
    world.cells[0] = 1;
    std::string text, error;
    ASSERT_TRUE(WorldToText(&world, &text));
    World back{};
    EXPECT_TRUE(WorldFromText(text, &back, &error)) << "name \"" << name << "\": " << error;
    EXPECT_STREQ(back.name ? back.name : "(none)", name);
    std::free(world.name);
    std::free(back.name);
  }
  // An indented name line, and one that ends with the word.
  for (const char* text : {"            name\nnumber 1\ngems 0\n", "  name  x\nnumber 1\ngems 0\n",
                           "name\nnumber 1\ngems 0\n"}) {
    World world{};
    std::string error;
    EXPECT_TRUE(WorldFromText(text, &world, &error)) << text << error;
    // Exactly one space after the word is the separator and any further one belongs to the name,
    // so "  name  x" gives " x". Only that text has its n at index 2, which is how the expected
    // value is picked.
    EXPECT_STREQ(world.name, text[2] == 'n' ? " x" : "") << text;
    std::free(world.name);
  }
  // Names longer than the files keep are refused by the text form.
  std::string longText = "name " + std::string(260, 'x') + "\nnumber 1\ngems 0\n";
  World refused{};
  std::string error;
  EXPECT_FALSE(WorldFromText(longText, &refused, &error));
  EXPECT_NE(error.find("longer than 259 bytes"), std::string::npos) << error;
}

TEST_F(WorldTest, EqualNumbersStayInFileNameOrder) {
  // Bee is written before Ant, so the order in which the files were made cannot produce the
  // expected result. The scan must list by file name and SortByValue must keep equal numbers in
  // the order it finds them.
  WriteFile("Worlds/b.wld", WorldFile("Bee", 3, 0, Levels(1)));
  WriteFile("Worlds/a.wld", WorldFile("Ant", 3, 0, Levels(1)));
  WriteFile("Worlds/c.wld", WorldFile("Cat", 1, 0, Levels(1)));
  WriteFile("Worlds/t.wld", WorldFile("Training", -10, 0, Levels(1)));
  WriteFile("Worlds/notes.txt", "not a world");
  ScanWorlds();
  SortByValue(&WorldList);
  ASSERT_EQ(WorldList.count, 4);
  EXPECT_STREQ(WorldList.entries[0].name, "Training");
  EXPECT_STREQ(WorldList.entries[1].name, "Cat");
  EXPECT_STREQ(WorldList.entries[2].name, "Ant");
  EXPECT_STREQ(WorldList.entries[3].name, "Bee");
  // Ant and Bee both have number 3; the search answers with the index of the first.
  EXPECT_EQ(FindWorldByNumber(3), 2);
  EXPECT_EQ(FindWorldByNumber(-10), 0);
  EXPECT_EQ(FindWorldByNumber(77), -1);
  EXPECT_STREQ(((World*)WorldList.entries[2].data)->path, "Worlds/a.wld");
}

TEST_F(WorldTest, NoMoreThan64WorldsAreListed) {
  for (int i = 0; i < 70; i++) {
    char name[32];
    std::snprintf(name, sizeof name, "Worlds/w%02d.wld", i);
    WriteFile(name, WorldFile(name, 100 - i, 0, Levels(1)));
  }
  ScanWorlds();
  EXPECT_EQ(WorldList.count, 64);
}

// The share is cut to a whole percent, not rounded: 3 of 7 levels is 42.86 and shows 42%. Results
// outside the range are clamped, so 99 of 7 shows 100% and -5 of 10 shows 0%.
TEST_F(WorldTest, PercentagesFollowTheCurrentSlot) {
  AddWorld("Seven", 1, 7);
  AddWorld("Empty", 2, 0);
  AddWorld("Ten", 3, 10);
  SavedGame* game = NewGame("Player");
  ASSERT_NE(game, nullptr);
  CurrentGame = game;
  struct Case {
    int best7, best10;
    const char *text7, *text10;
  } cases[] = {{3, 0, "42%", "0%"}, {7, 10, "100%", "100%"}, {0, 1, "0%", "10%"}, {99, -5, "100%", "0%"}};
  for (const Case& c : cases) {
    game->bestLevel[0] = c.best7;
    // With a level count of 0 there is nothing to divide by, so this world needs its own answer.
    game->bestLevel[1] = 5;  // a world without levels still shows 0%
    game->bestLevel[2] = c.best10;
    UpdateWorldPercentages();
    EXPECT_STREQ(((World*)WorldList.entries[0].data)->percentText, c.text7);
    EXPECT_STREQ(((World*)WorldList.entries[1].data)->percentText, "0%");
    EXPECT_STREQ(((World*)WorldList.entries[2].data)->percentText, c.text10);
  }
  // The last case left "100%" in the first world, so the 0% below shows that the text is rewritten
  // when no game is current.
  CurrentGame = nullptr;
  UpdateWorldPercentages();
  EXPECT_STREQ(((World*)WorldList.entries[0].data)->percentText, "0%");
}

TEST_F(WorldTest, CellSymbolsGoBothWays) {
  // The known codes run from -1 to 18. Outside them CellSymbol answers '?' and CellFromSymbol
  // answers -2, and neither value may double as a real symbol or code.
  for (int code = -1; code <= 18; code++) {
    char symbol = CellSymbol(code);
    EXPECT_NE(symbol, '?') << code;
    EXPECT_EQ(CellFromSymbol(symbol), code) << code;
  }
  EXPECT_EQ(CellSymbol(19), '?');
  EXPECT_EQ(CellSymbol(-2), '?');
  EXPECT_EQ(CellFromSymbol('?'), -2);
  EXPECT_EQ(CellFromSymbol('Q'), -2);
}

TEST_F(WorldTest, TextFormRoundTripsEveryWorld) {
  std::vector<int32_t> cells = Levels(5);
  // Puts all twenty known codes side by side in level 1, in its cells 19 to 38.
  for (int code = -1; code <= 18; code++) cells[64 + 20 + code] = code;
  cells[3 * 64 + 7] = 99;        // a code the symbols do not know: raw level
  // The smallest 32-bit value, written as a subtraction because 2147483648 does not fit an int.
  cells[3 * 64 + 8] = -2147483647 - 1;
  // Level 40 comes after the empty levels from 5 on. The text form must keep it, yet it must not
  // raise the level count, which stays 5 below.
  cells[40 * 64 + 5] = 1;        // a level after an empty one
  World* world = (World*)std::calloc(1, sizeof(World));
  std::memcpy(world->cells, cells.data(), sizeof world->cells);
  // A space at either end, a backslash, a tab and a byte outside ASCII each have to survive a
  // format that is made of lines and words.
  world->name = strdup(" Odd \\ name\twith\xE9 ");
  world->number = -10;
  world->gemFrameCount = 16;
  std::string text;
  ASSERT_TRUE(WorldToText(world, &text));
  EXPECT_NE(text.find("level 3 raw"), std::string::npos);
  World* back = (World*)std::calloc(1, sizeof(World));
  std::string error;
  ASSERT_TRUE(WorldFromText(text, back, &error)) << error;
  std::string a, b;
  // Comparing the file bytes covers name, both numbers and all cells in one go. The levelCount of
  // the source record is still 0 from calloc, so the text writer cannot be relying on it.
  WorldFileBytes(world, &a);
  WorldFileBytes(back, &b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(back->levelCount, 5);
  std::free(world->name);
  std::free(world);
  std::free(back->name);
  std::free(back);
}

TEST_F(WorldTest, BadTextIsRefusedWithItsLine) {
  const std::string head = "name X\nnumber 1\ngems 16\n";
  const std::string row = "S#E.....\n", hole = "........\n";
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {head + "level 0\nS#Q.....\n" + std::string() + hole + hole + hole + hole + hole + hole + hole,
       "line 5"},
      {head + "level 0\n" + row + hole, "8 rows"},
      {head + "level 64\n", "0 to 63"},
      {head + "level 0\nS#E....\n", "exactly 8"},
      {"number 1\ngems 2\n", "no name"},
      {"name A\nnumber x\ngems 2\n", "whole number"},
      {"name A\nnumber 1\n", "no gems"},
      {"name A\nnumber 1\ngems 1\nbogus\n", "bogus"},
      {"name A\\q\nnumber 1\ngems 1\n", "escape"},
      {"name A\\x00\nnumber 1\ngems 1\n", "zero"},
      {head + "level 0 raw\n1 2 3\n", "8 numbers"},
  };
  for (const Case& c : cases) {
    World* world = (World*)std::calloc(1, sizeof(World));
    std::string error;
    EXPECT_FALSE(WorldFromText(c.text, world, &error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << " in: " << error;
    // A text can be refused after its name line was taken in, so the name is freed here too; if
    // none was set it is null and free does nothing.
    std::free(world->name);
    std::free(world);
  }
}

TEST_F(WorldTest, StrictReaderRefusesTrailingBytes) {
  std::string bytes = WorldFile("Tail", 1, 0, Levels(1));
  WriteFile("t.wld", bytes + "x");
  World* world = (World*)std::calloc(1, sizeof(World));
  std::string error;
  // ReadWorldFile fills the caller's record and explains a refusal in error, whereas LoadWorld
  // makes the record itself and lists it.
  EXPECT_FALSE(ReadWorldFile("t.wld", world, &error));
  EXPECT_NE(error.find("1 unexpected"), std::string::npos) << error;
  WriteFile("t.wld", bytes);
  EXPECT_TRUE(ReadWorldFile("t.wld", world, &error)) << error;
  EXPECT_STREQ(world->name, "Tail");
  std::free(world->name);
  std::free(world);
}

TEST_F(WorldTest, FreeWorldsEmptiesTheRecords) {
  WriteFile("Worlds/a.wld", WorldFile("A", 1, 0, Levels(1)));
  ASSERT_NE(LoadWorld("Worlds/a.wld"), nullptr);
  FreeWorlds();
  // The entry's data pointer must be cleared along with the record, or a later lookup through the
  // list would follow freed memory. FindWorldByNumber then no longer finds the number.
  EXPECT_EQ(WorldList.entries[0].data, nullptr);
  EXPECT_EQ(FindWorldByNumber(1), -1);
}

}  // namespace
