// Language files and the text table: every text the player reads comes
// from the current language's file in Languages/.
#include "data/language.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/files.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "shell/shell.h"

const char* const textKeys[TextKeyCount] = {
    "Untitled",
    "Yes!",
    "Start",
    "GAME",
    "WORLD",
    "LEVEL",
    "HELP",
    "LANGUAGE",
    "GIVEUP",
    "POCKET",
    "SWAPS",
    "LEFT",
    "Training Mission",
    "Score (Tips)",
    "Back (Tips)",
    "Delete Game (Req)",
    "Quit (Req)",
    "Introduction",
    "History",
    "About",
    "How to play",
    "Select game",
    "Select language",
    "Select world",
    "Select level",
    "Start game",
    "Create a new game",
    "Delete an existing game",
    "Exit Vantrel",
    "Introduction (Tips)",
    "History (Tips)",
    "About (Tips)",
    "How to play (Tips)",
    "Select game (Tips)",
    "Select language (Tips)",
    "Select world (Tips)",
    "Select level (Tips)",
    "Start game (Tips)",
    "Create a new game (Tips)",
    "Delete an existing game (Tips)",
    "Exit Vantrel (Tips)",
    "Training Tips 1",
    "Training Tips 2",
    "Training Tips 3",
    "Training Tips 4",
    "Training Tips 5",
    "Training Tips 6",
    "Training Tips 10",
    "Training Tips 20",
    "Training Tips 21",
    "Training Tips 30",
    "Training Tips 31",
    "Training Tips 40",
    "Training Tips 50",
    "Training Tips 60",
    "Training Tips 70",
};

namespace {

// The longest quoted string a language file may hold; longer ones are cut.
constexpr size_t MaxTextBytes = 1023;
// The largest language file read: the 56 texts at their longest, with
// room for comments, are far less.
constexpr long long MaxLanguageBytes = 1 << 20;
// The first and last help topic keys.
constexpr int FirstTopic = TextIntroduction;
constexpr int LastTopic = TextExitGame;

char* CopyText(const char* text) {
  size_t length = std::strlen(text);
  char* copy = (char*)std::malloc(length + 1);
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

void InitTextTable() {
  if (TextTable.count > 0) return;
  for (int i = 0; i < TextKeyCount; i++) Add(&TextTable, textKeys[i]);
}

const char* GetText(int key) {
  if (key < 0 || key >= TextTable.count || !TextTable.entries) return "";
  const char* text = (const char*)TextTable.entries[key].data;
  return text ? text : "";
}

int LoadTexts(NamedList* list, const char* path) {
  if (!list || !path) return 0;
  FileHandle file = OpenFile(path, "rb", LittleEndian);
  if (!file) return 0;
  // A file far larger than any language needs is damaged: it is not read,
  // and the texts stay as they were.
  long long size = FileSize(file);
  if (size < 0 || size > MaxLanguageBytes) {
    CloseFile(file);
    std::string text = std::string(path) + " is not used: " + std::to_string(size) +
                       " bytes, where a language file holds at most " +
                       std::to_string(MaxLanguageBytes) + ".";
    ReportProblem(text.c_str(), False);
    return 0;
  }
  FreeData(list);
  bool inString = false;
  NamedEntry* pending = nullptr;
  std::string text;
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF) break;
    if (c == '"') {
      if (!inString) {
        inString = true;
        text.clear();
        continue;
      }
      inString = false;
      if (pending) {
        std::free(pending->data);
        pending->data = CopyText(text.c_str());
        pending = nullptr;
      } else {
        // A string that is no key is dropped, and the next string is
        // taken as a key again.
        pending = FindByName(list, text.c_str());
      }
      continue;
    }
    if (inString && text.size() < MaxTextBytes) text.push_back((char)c);
  }
  CloseFile(file);
  return -1;
}

void BuildLanguageList() {
  NamedList files = {0, 0, -1, nullptr};
  ListDirectory(&files, "Languages/*.txt", -1);
  for (int i = 0; i < files.count; i++) {
    const char* name = files.entries[i].name;
    if (!name || std::strncmp(name, "<dir> ", 6) == 0) continue;
    Add(&LanguageList, name);
  }
  Clear(&files);
  LoadTexts(&TextTable, "Languages/English.txt");
  RebuildMenuLists();
  NamedEntry* english = FindByName(&LanguageList, "English");
  if (english) Select(&LanguageList, english);
}

void ApplyLanguage() {
  NamedEntry* language = SelectedEntry(&LanguageList);
  if (!language || !language->name) return;
  std::string path = std::string("Languages/") + language->name + ".txt";
  // Slots that still carry the default name lose it here and take the new
  // language's default name below; slots the player named keep theirs.
  std::string untitled = SlotName(GetText(TextUntitled));
  for (int i = 0; i < GameList.count; i++) {
    NamedEntry* entry = &GameList.entries[i];
    if (entry->name && strcasecmp(entry->name, untitled.c_str()) == 0) {
      std::free(entry->name);
      entry->name = nullptr;
    }
  }
  LoadTexts(&TextTable, path.c_str());
  RebuildMenuLists();
  for (int i = 0; i < GameList.count; i++) {
    NamedEntry* entry = &GameList.entries[i];
    if (!entry->name) entry->name = CopyText(SlotName(GetText(TextUntitled)).c_str());
  }
}

void RebuildMenuLists() {
  Clear(&InfoTabList);
  Add(&InfoTabList, GetText(TextHelp));
  Add(&InfoTabList, GetText(TextLanguage));
  Clear(&HelpTopicList);
  for (int key = FirstTopic; key <= LastTopic; key++) Add(&HelpTopicList, GetText(key));
}
