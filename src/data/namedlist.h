// The one container: a growable array of (name, data, value) entries with a
// selection index, and the program's static lists.
#pragma once

#include <cstdint>

struct NamedEntry {
  char* name;    // owned copy
  void* data;    // whatever the list's user attaches; 0 when none
  int32_t value; // a number the user attaches
};

struct NamedList {
  int32_t count;
  int32_t capacity;
  int32_t selected;  // -1: no selection
  NamedEntry* entries;
};

NamedEntry* Add(NamedList* list, const char* text);
int Remove(NamedList* list, NamedEntry* entry);
void Clear(NamedList* list);
NamedEntry* FindByName(NamedList* list, const char* text);
NamedEntry* FindByData(NamedList* list, const void* data);
NamedEntry* EntryAt(NamedList* list, int index);
NamedEntry* SelectedEntry(NamedList* list);
void Select(NamedList* list, NamedEntry* entry);
int SelectByData(NamedList* list, const void* data);
void SortByName(NamedList* list);
void SortByValue(NamedList* list);
// Releases every data pointer with free() (the records attached are
// allocated with malloc/calloc) and sets it to zero.
void FreeData(NamedList* list);
void RenameEntry(NamedEntry* entry, const char* text);
void ListDirectory(NamedList* list, const char* pattern, int strip);
// Index of an entry in its list.
int EntryIndex(NamedList* list, NamedEntry* entry);

extern NamedList GameList;
extern NamedList WorldList;
extern NamedList LevelList;
extern NamedList InfoTabList;
extern NamedList HelpTopicList;
extern NamedList LanguageList;
extern NamedList TextTable;
