// libFuzzer harness: a language file on any bytes. Every text stays within
// the longest string a file may hold and holds no quote; loading the file
// twice gives the same table; switching to it keeps the default-named
// slots following the language.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "fuzz_support.h"
#include "support/data_support.h"

namespace {

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (int key = 0; key < TextKeyCount; key++) texts.push_back(GetText(key));
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  data_test::ResetLists();
  if (TextTable.count == 0) InitTextTable();
  FuzzWriteInput("Languages/Fuzz.txt", data, size);
  if (!LoadTexts(&TextTable, "Languages/Fuzz.txt")) __builtin_trap();
  std::vector<std::string> first = Texts();
  for (const std::string& text : first)
    if (text.size() > 1023 || text.find('"') != std::string::npos) __builtin_trap();
  if (GetText(TextKeyCount)[0] != 0 || GetText(-1)[0] != 0) __builtin_trap();
  if (!LoadTexts(&TextTable, "Languages/Fuzz.txt") || Texts() != first) __builtin_trap();

  // A slot with the default name follows the language; a named one stays.
  LoadTexts(&TextTable, "Languages/None.txt");  // missing: the texts stay
  if (Texts() != first) __builtin_trap();
  NewGame(nullptr);
  NewGame("Player");
  Add(&LanguageList, "Fuzz");
  LanguageList.selected = 0;
  ApplyLanguage();
  // (Unless the language's own default name is "player".)
  bool playerIsDefault = strcasecmp(GetText(TextUntitled), "Player") == 0;
  if (GameList.count != 2 || (!playerIsDefault && std::strcmp(GameList.entries[1].name, "Player") != 0))
    __builtin_trap();
  if (GameList.entries[0].name != SlotName(GetText(TextUntitled))) __builtin_trap();
  if (InfoTabList.count != 2 || HelpTopicList.count != 12) __builtin_trap();
  return 0;
}
