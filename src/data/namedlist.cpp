// The named-entry list (minimal bodies, being filled in).
#include "data/namedlist.h"

NamedList GameList = {0, 0, -1, nullptr};
NamedList WorldList = {0, 0, -1, nullptr};
NamedList LevelList = {0, 0, -1, nullptr};
NamedList InfoTabList = {0, 0, -1, nullptr};
NamedList HelpTopicList = {0, 0, -1, nullptr};
NamedList LanguageList = {0, 0, -1, nullptr};
NamedList TextTable = {0, 0, -1, nullptr};

NamedEntry* Add(NamedList*, const char*) { return nullptr; }
int Remove(NamedList*, NamedEntry*) { return 0; }
void Clear(NamedList*) {}
NamedEntry* FindByName(NamedList*, const char*) { return nullptr; }
NamedEntry* FindByData(NamedList*, const void*) { return nullptr; }
NamedEntry* EntryAt(NamedList*, int) { return nullptr; }
NamedEntry* SelectedEntry(NamedList*) { return nullptr; }
void Select(NamedList*, NamedEntry*) {}
int SelectByData(NamedList*, const void*) { return 0; }
void SortByName(NamedList*) {}
void SortByValue(NamedList*) {}
void FreeData(NamedList*) {}
void RenameEntry(NamedEntry*, const char*) {}
void ListDirectory(NamedList*, const char*, int) {}
int EntryIndex(NamedList*, NamedEntry*) { return -1; }
