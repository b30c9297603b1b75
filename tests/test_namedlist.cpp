// The named-entry list: growth, removal, both sorts, look-ups, selection
// and the directory listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/namedlist.h"
#include "platform/i_system.h"

namespace {

// Checks the named list as an array that grows, keeps its order on removal and carries a data
// pointer and a value with each name. Names copies the names out in order, so a test can compare
// the whole list at once. Entries are reached by pointer or index into the array, and the
// selection is a plain index that other changes to the list do not adjust. The tests therefore use
// a pointer from Add at once, before another call can move the entries.
std::vector<std::string> Names(NamedList* list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->count; i++) names.push_back(list->entries[i].name);
  return names;
}

struct ListTest : ::testing::Test {
  // All zero is a valid empty list, so no call is needed before the first Add.
  NamedList list{};
  void TearDown() override { Clear(&list); }
};

TEST_F(ListTest, GrowsAtThe31stEntryKeepingContents) {
  Add(&list, "first");
  EXPECT_EQ(list.capacity, 32);
  // With "first" this makes 30 entries, the most that fit a capacity of 32, because two places are
  // kept spare.
  for (int i = 1; i < 30; i++) Add(&list, std::to_string(i).c_str())->value = i;
  EXPECT_EQ(list.count, 30);
  EXPECT_EQ(list.capacity, 32);
  Add(&list, "31st");
  // Capacity grows in steps of 32: the 31st entry leads to 64, which lasts up to 62 entries, and
  // the 63rd leads to 96.
  EXPECT_EQ(list.capacity, 64);
  EXPECT_STREQ(list.entries[0].name, "first");
  EXPECT_EQ(list.entries[29].value, 29);
  EXPECT_STREQ(list.entries[30].name, "31st");
  for (int i = 31; i < 62; i++) Add(&list, "x");
  EXPECT_EQ(list.capacity, 64);
  Add(&list, "63rd");
  EXPECT_EQ(list.capacity, 96);
  EXPECT_LE(list.count, list.capacity - 2);
}

TEST_F(ListTest, AddCopiesTheTextAndStartsEmpty) {
  char text[] = "Slot";
  NamedEntry* e = Add(&list, text);
  // Changing the source afterwards shows that the entry has its own copy.
  text[0] = 'X';
  EXPECT_STREQ(e->name, "Slot");
  EXPECT_EQ(e->data, nullptr);
  EXPECT_EQ(e->value, 0);
}

TEST_F(ListTest, RemoveKeepsOrderAndSelection) {
  for (const char* n : {"a", "b", "c", "d"}) Add(&list, n);
  list.selected = 2;
  EXPECT_TRUE(Remove(&list, &list.entries[3]));
  EXPECT_EQ(Names(&list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(Remove(&list, &list.entries[0]));
  EXPECT_EQ(Names(&list), (std::vector<std::string>{"b", "c"}));
  // The index is not moved along with the entries. Two entries are left, so 2 is past the end and
  // SelectedEntry gives null.
  EXPECT_EQ(list.selected, 2);
  EXPECT_EQ(SelectedEntry(&list), nullptr);  // outside the entries now
  NamedEntry foreign{};
  // An entry that is not in the array is refused and nothing is shifted.
  EXPECT_FALSE(Remove(&list, &foreign));
  EXPECT_EQ(list.count, 2);
}

TEST_F(ListTest, ClearKeepsSelection) {
  Add(&list, "a");
  list.selected = 0;
  Clear(&list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.capacity, 0);
  EXPECT_EQ(list.entries, nullptr);
  // Only the selection survives, so a list can be cleared and filled again with the same line
  // chosen.
  EXPECT_EQ(list.selected, 0);
}

TEST_F(ListTest, SortByNameUsesBytesAndPutsLongerNamesFirst) {
  for (const char* n : {"ab", "abc", "B", "a"}) Add(&list, n);
  SortByName(&list);
  // 'B' is 66 and comes before 'a' at 97. Where one name begins with the other, the longer one
  // goes first, against the usual string order.
  EXPECT_EQ(Names(&list), (std::vector<std::string>{"B", "abc", "ab", "a"}));
}

TEST_F(ListTest, SortByNameComparesUnsignedBytesAndMovesWholeEntries) {
  int tag1 = 1, tag2 = 2;
  Add(&list, "\xE9t\xE9")->data = &tag1;  // a Latin-1 byte above 127
  Add(&list, "zebra")->data = &tag2;
  SortByName(&list);
  // 0xE9 is 233 and sorts after 'z' at 122; compared as a signed char it would be -23 and come
  // first.
  EXPECT_STREQ(list.entries[0].name, "zebra");
  EXPECT_EQ(list.entries[0].data, &tag2);
  EXPECT_EQ(list.entries[1].data, &tag1);
}

TEST_F(ListTest, SortsAreStableForEqualKeys) {
  int one = 1, two = 2;
  Add(&list, "same")->data = &one;
  Add(&list, "same")->data = &two;
  Add(&list, "aaa");
  SortByName(&list);
  EXPECT_STREQ(list.entries[0].name, "aaa");
  // Equal names keep the order in which they were added, which the data pointers show.
  EXPECT_EQ(list.entries[1].data, &one);
  EXPECT_EQ(list.entries[2].data, &two);

  Clear(&list);
  const int values[] = {5, -3, 5, 0, -7};
  for (int i = 0; i < 5; i++) {
    NamedEntry* e = Add(&list, std::to_string(i).c_str());
    e->value = values[i];
  }
  SortByValue(&list);
  // The names are the old positions: -7 was at 4, -3 at 1 and 0 at 3, and the two fives keep their
  // order, 0 before 2.
  EXPECT_EQ(Names(&list), (std::vector<std::string>{"4", "1", "3", "0", "2"}));
}

TEST_F(ListTest, FindIgnoresAsciiCaseAndFindsFirst) {
  int data = 0;
  Add(&list, "Deutsch");
  Add(&list, "English")->data = &data;
  Add(&list, "ENGLISH");
  // Two entries match without regard to case, and the first is returned. A mere beginning of a
  // name does not match.
  EXPECT_EQ(FindByName(&list, "ENGLISH"), &list.entries[1]);
  EXPECT_EQ(FindByName(&list, "Englis"), nullptr);
  EXPECT_EQ(FindByData(&list, &data), &list.entries[1]);
  EXPECT_EQ(EntryIndex(&list, &list.entries[2]), 2);
}

TEST_F(ListTest, Selection) {
  // Only the addresses matter; they serve as three different data pointers.
  int a = 0, b = 0, missing = 0;
  Add(&list, "a")->data = &a;
  Add(&list, "b")->data = &b;
  Select(&list, &list.entries[1]);
  EXPECT_EQ(list.selected, 1);
  EXPECT_TRUE(SelectByData(&list, &a));
  EXPECT_EQ(list.selected, 0);
  EXPECT_FALSE(SelectByData(&list, &missing));
  // A failed search leaves the selection where it was.
  EXPECT_EQ(list.selected, 0);
  list.selected = -1;
  EXPECT_EQ(SelectedEntry(&list), nullptr);
  list.selected = 1;
  EXPECT_EQ(SelectedEntry(&list), &list.entries[1]);
}

TEST_F(ListTest, FreeDataAndRename) {
  // FreeData releases the memory, so it has to come from malloc; an entry without data is passed
  // over.
  Add(&list, "k")->data = std::malloc(10);
  Add(&list, "empty");
  FreeData(&list);
  EXPECT_EQ(list.entries[0].data, nullptr);
  // The entries themselves stay, with their data set to null.
  EXPECT_EQ(list.count, 2);
  RenameEntry(&list.entries[1], "renamed");
  EXPECT_STREQ(list.entries[1].name, "renamed");
}

TEST_F(ListTest, StaticListsStartEmptyWithEntryZeroSelected) {
  // These lists are global, so entries left by an earlier test in the same process would show up
  // here.
  for (NamedList* l : {&GameList, &WorldList, &LevelList, &InfoTabList, &HelpTopicList,
                       &LanguageList}) {
    EXPECT_EQ(l->count, 0);
    EXPECT_EQ(l->selected, 0);
    EXPECT_EQ(l->entries, nullptr);
  }
}

TEST_F(ListTest, ListDirectoryStripsNamesAndMarksFolders) {
  I_SelectBackend(PlatformNull);
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("vantrel_list_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "saves");
  for (const char* n : {"Deutsch.txt", "x.y.txt", "English.txt", "readme"}) std::ofstream(dir / n) << "x";
  std::string base = dir.string();

  // Listing replaces the old contents, so this entry must not appear in the result.
  Add(&list, "old entry");
  ListDirectory(&list, (base + "/*").c_str(), -1);
  // Names are cut at the first dot, so "x.y.txt" becomes "x". The result is sorted by bytes, which
  // puts '<' before the letters and capitals before small letters.
  EXPECT_EQ(Names(&list), (std::vector<std::string>{"<dir> saves", "Deutsch", "English", "readme", "x"}));
  EXPECT_EQ(list.selected, -1);

  ListDirectory(&list, (base + "/*.txt").c_str(), 0);
  // With 0 the names stay whole, and the pattern leaves out "readme" and the folder.
  EXPECT_EQ(Names(&list), (std::vector<std::string>{"Deutsch.txt", "English.txt", "x.y.txt"}));

  // A folder that does not exist gives an empty list, and the three earlier names are gone as
  // well.
  ListDirectory(&list, (base + "/nothing/*.wld").c_str(), -1);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.selected, -1);
  fs::remove_all(dir);
}

}  // namespace
