// Language files and the text table: the key order, the pairing of quoted
// strings, texts across lines, reloading, the language list and the
// renaming of slots that still carry the default name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "platform/i_system.h"
#include "support/data_support.h"

using namespace data_test;

namespace {

// Writes small language files into a scratch directory, loads them into the global text table and
// checks the texts and the lists built from them. Some tests call LoadTexts directly; others
// choose an entry of LanguageList and call ApplyLanguage, which loads the file of that name and
// then refreshes the lists and the default slot names. The table and the lists outlive a test, so
// the fixture empties them before and after each one.
struct LanguageTest : ::testing::Test {
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    EnterScratch();
    ResetLists();
    // The keys are made once per process. FreeData drops only the texts and leaves the entries, so
    // later tests find the keys in place.
    if (TextTable.count == 0) InitTextTable();
    FreeData(&TextTable);
  }
  void TearDown() override {
    FreeData(&TextTable);
    ResetLists();
    Clear(&InfoTabList);
    Clear(&HelpTopicList);
    LeaveScratch();
  }
};

TEST_F(LanguageTest, TheKeysStandInTableOrder) {
  ASSERT_EQ(TextTable.count, 56);
  InitTextTable();  // a second call adds nothing
  ASSERT_EQ(TextTable.count, 56);
  struct Case {
    int index;
    const char* key;
  } cases[] = {{TextUntitled, "Untitled"},         {TextYes, "Yes!"},
               {TextHelp, "HELP"},                 {TextPocket, "POCKET"},
               {TextDeleteGameReq, "Delete Game (Req)"}, {TextIntroduction, "Introduction"},
               {TextExitGame, "Exit Vantrel"},     {TextIntroductionTips, "Introduction (Tips)"},
               {TextExitGame + 12, "Exit Vantrel (Tips)"}, {TextTrainingTips1, "Training Tips 1"},
               {TextTrainingTips10, "Training Tips 10"}, {TextTrainingTips70, "Training Tips 70"}};
  // GetText looks a text up by its index, so the constants, textKeys and the table must agree on
  // the order. A key inserted in the middle shifts all that follow, including the tips keys: the
  // one for Exit Vantrel is reached as TextExitGame + 12.
  for (const Case& c : cases) {
    EXPECT_STREQ(textKeys[c.index], c.key);
    EXPECT_STREQ(TextTable.entries[c.index].name, c.key);
  }
}

TEST_F(LanguageTest, PairsQuotedStringsByTheRules) {
  WriteFile("Languages/Test.txt",
            "A comment outside the quotes.\r\n"
            "\"select WORLD\" \"Pick a world\"\n"
            "\"no such key\" \"Yes!\" \"Sure!\"\n"
            "\"Quit (Req)\" \"Line one\r\nline two\"\n"
            "\"Untitled\" \"first\" \"UNTITLED\" \"second\"\n"
            "\"HELP\"");
  ASSERT_TRUE(LoadTexts(&TextTable, "Languages/Test.txt"));
  // Keys match without regard to case.
  EXPECT_STREQ(GetText(TextSelectWorld), "Pick a world");
  // An unknown key is skipped alone, without taking the next string as its text. "Yes!" is
  // therefore read as a key and "Sure!" as its text.
  EXPECT_STREQ(GetText(TextYes), "Sure!");
  EXPECT_STREQ(GetText(TextQuitReq), "Line one\r\nline two");
  // When a key occurs twice, the later text replaces the earlier one.
  EXPECT_STREQ(GetText(TextUntitled), "second");
  EXPECT_STREQ(GetText(TextHelp), "");  // a key at the end keeps no text
  EXPECT_STREQ(GetText(TextAbout), "");
  // The valid indexes are 0 to 55; outside them the result is an empty string, not null, so
  // callers can print it unchecked.
  EXPECT_STREQ(GetText(56), "");
  EXPECT_STREQ(GetText(-1), "");
}

TEST_F(LanguageTest, AStringLeftOpenIsDropped) {
  WriteFile("Languages/Open.txt", "\"Yes!\" \"Fine\" \"About\" \"never closed");
  ASSERT_TRUE(LoadTexts(&TextTable, "Languages/Open.txt"));
  EXPECT_STREQ(GetText(TextYes), "Fine");
  // The key was read, but its text has no closing quote, so the key stays without a text.
  EXPECT_STREQ(GetText(TextAbout), "");
}

TEST_F(LanguageTest, OverlongStringsAreCutNotOverrun) {
  std::string longText(5000, 'x');
  WriteFile("Languages/Long.txt", "\"About\" \"" + longText + "\" \"Yes!\" \"Ok\"");
  ASSERT_TRUE(LoadTexts(&TextTable, "Languages/Long.txt"));
  // A text holds 1023 characters and the terminator. The rest is read past up to the closing
  // quote, which keeps the following pair in step.
  EXPECT_EQ(std::strlen(GetText(TextAbout)), 1023u);
  EXPECT_STREQ(GetText(TextYes), "Ok");
}

TEST_F(LanguageTest, ReloadingReplacesEveryText) {
  WriteFile("Languages/One.txt", "\"Yes!\" \"One\" \"About\" \"Only in one\"");
  WriteFile("Languages/Two.txt", "\"Yes!\" \"Two\"");
  ASSERT_TRUE(LoadTexts(&TextTable, "Languages/One.txt"));
  // Loading over existing texts must give the same result as loading once.
  ASSERT_TRUE(LoadTexts(&TextTable, "Languages/One.txt"));
  EXPECT_STREQ(GetText(TextYes), "One");
  EXPECT_STREQ(GetText(TextAbout), "Only in one");
  ASSERT_TRUE(LoadTexts(&TextTable, "Languages/Two.txt"));
  EXPECT_STREQ(GetText(TextYes), "Two");
  // Two.txt does not mention this key, so the text from One.txt has to be dropped before the new
  // file is read.
  EXPECT_STREQ(GetText(TextAbout), "");
  // A file that cannot be opened leaves the texts as they are.
  EXPECT_FALSE(LoadTexts(&TextTable, "Languages/Missing.txt"));
  EXPECT_STREQ(GetText(TextYes), "Two");
}

TEST_F(LanguageTest, TheLanguageListStartsInEnglish) {
  WriteFile("Languages/English.txt", "\"HELP\" \"HELP\" \"LANGUAGE\" \"LANGUAGE\" \"About\" \"About\"");
  WriteFile("Languages/Deutsch.txt", "\"HELP\" \"HILFE\"");
  WriteFile("Languages/Brezhoneg.txt", "\"HELP\" \"SKOAZELL\"");
  LanguageList.selected = 0;
  BuildLanguageList();
  ASSERT_EQ(LanguageList.count, 3);
  EXPECT_STREQ(LanguageList.entries[0].name, "Brezhoneg");
  EXPECT_STREQ(LanguageList.entries[1].name, "Deutsch");
  EXPECT_STREQ(LanguageList.entries[2].name, "English");
  // English is chosen by its name, not by its position: the selection was 0 and moves to the entry
  // at index 2.
  EXPECT_EQ(LanguageList.selected, 2);
  // Building the list also applies the language, so the tabs and topics are filled without a call
  // to ApplyLanguage.
  ASSERT_EQ(InfoTabList.count, 2);
  EXPECT_STREQ(InfoTabList.entries[0].name, "HELP");
  EXPECT_STREQ(InfoTabList.entries[1].name, "LANGUAGE");
  ASSERT_EQ(HelpTopicList.count, 12);
  EXPECT_STREQ(HelpTopicList.entries[2].name, "About");
  LanguageList.selected = 1;
  InfoTabList.selected = 1;
  ApplyLanguage();
  EXPECT_STREQ(InfoTabList.entries[0].name, "HILFE");
  // The German file has no "LANGUAGE" pair. The tab stays in the list with an empty name rather
  // than showing the English one.
  EXPECT_STREQ(InfoTabList.entries[1].name, "");
  EXPECT_EQ(InfoTabList.selected, 1);  // the lists keep their selections
  // The topics are built anew on each switch, not appended; otherwise there would be 24.
  ASSERT_EQ(HelpTopicList.count, 12);
}

TEST_F(LanguageTest, SwitchingRenamesOnlyDefaultNamedSlots) {
  WriteFile("Languages/English.txt", "\"Untitled\" \"Untitled\"");
  WriteFile("Languages/Deutsch.txt", "\"Untitled\" \"Unbenannt\"");
  // The list is filled by hand, so the indexes used below are known: 0 is Deutsch and 1 is
  // English.
  Add(&LanguageList, "Deutsch");
  Add(&LanguageList, "English");
  LanguageList.selected = 1;
  ApplyLanguage();
  // A null name gives the slot the current default text, so a language must be applied first.
  NewGame(nullptr);
  NewGame("Kim");
  NewGame("untitled");  // the player's own spelling of the default
  EXPECT_STREQ(GameList.entries[0].name, "Untitled");
  LanguageList.selected = 0;
  // Slots are compared with the default name of the old language, ignoring case, and get that of
  // the new one. The old text must therefore still be known when the new file is loaded.
  ApplyLanguage();
  EXPECT_STREQ(GameList.entries[0].name, "Unbenannt");
  EXPECT_STREQ(GameList.entries[1].name, "Kim");
  EXPECT_STREQ(GameList.entries[2].name, "Unbenannt");
  LanguageList.selected = 1;
  ApplyLanguage();
  EXPECT_STREQ(GameList.entries[0].name, "Untitled");
  EXPECT_STREQ(GameList.entries[1].name, "Kim");
  // No language chosen: nothing happens.
  LanguageList.selected = -1;
  ApplyLanguage();
  EXPECT_STREQ(GetText(TextUntitled), "Untitled");
}

TEST_F(LanguageTest, AMissingLanguageFileKeepsTheTexts) {
  WriteFile("Languages/English.txt", "\"Untitled\" \"Untitled\"");
  Add(&LanguageList, "English");
  Add(&LanguageList, "Gone");
  LanguageList.selected = 0;
  ApplyLanguage();
  NewGame(nullptr);
  LanguageList.selected = 1;
  ApplyLanguage();
  // The load fails and the old texts stay, so the slot keeps a name that matches the default and
  // can still be renamed by a later switch.
  EXPECT_STREQ(GetText(TextUntitled), "Untitled");
  EXPECT_STREQ(GameList.entries[0].name, "Untitled");
}

}  // namespace

namespace {

TEST_F(LanguageTest, AFileFarLargerThanALanguageIsNotReadAndIsNamed) {
  WriteFile("Languages/English.txt", "\"Untitled\" \"Untitled\"");
  ASSERT_TRUE(LoadTexts(&TextTable, "Languages/English.txt"));
  // Just over a megabyte (sparse: it takes no room), and just at it.
  WriteFile("Languages/Huge.txt", "\"Untitled\" \"Huge\"");
  // Growing the file with truncate fills it with zero bytes after the one pair. The size is
  // 1048576 + 1 bytes, one over the limit.
  ASSERT_EQ(truncate("Languages/Huge.txt", (1 << 20) + 1), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadTexts(&TextTable, "Languages/Huge.txt"));
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("Languages/Huge.txt is not used: 1048577 bytes"), std::string::npos) << told;
  // A refused file leaves the loaded texts alone.
  EXPECT_STREQ(GetText(TextUntitled), "Untitled");
  // One byte less is exactly the limit, which is still accepted, and the pair in front of the zero
  // bytes is found.
  ASSERT_EQ(truncate("Languages/Huge.txt", 1 << 20), 0);
  EXPECT_TRUE(LoadTexts(&TextTable, "Languages/Huge.txt"));
  EXPECT_STREQ(GetText(TextUntitled), "Huge");
}

}  // namespace
