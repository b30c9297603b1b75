// The named-entry list: a growable array of (name, data, value) entries
// with a selection index, the one container of the game, and the static
// lists that live for the whole run.
#include "data/namedlist.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/shell.h"

// Every static list starts zeroed: empty, selection at entry 0.
NamedList GameList;
NamedList WorldList;
NamedList LevelList;
NamedList InfoTabList;
NamedList HelpTopicList;
NamedList LanguageList;
NamedList TextTable;

// Null is copied as an empty string, so a null result means only that memory ran out. The caller
// owns the copy.
static char* CopyText(const char* text) {
  if (!text) text = "";
  size_t n = std::strlen(text) + 1;
  char* copy = (char*)std::malloc(n);
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// Room for index count + 1: 32 slots at first, then 32 more whenever fewer
// than two would stay free. False when memory ran out (nothing changes).
static bool MakeRoom(NamedList* list) {
  if (!list->entries) {
    NamedEntry* entries = (NamedEntry*)std::calloc(32, sizeof(NamedEntry));
    if (!entries) return false;
    list->entries = entries;
    list->capacity = 32;
    list->count = 0;
    return true;
  }
  // At 30 entries of 32, 30 + 2 reaches the capacity and the array grows to 64. The realloc may
  // move the array, so an entry pointer held across an Add can go stale; an index stays good.
  if (list->count + 2 >= list->capacity) {
    int capacity = list->capacity + 32;
    NamedEntry* entries =
        (NamedEntry*)std::realloc(list->entries, (size_t)capacity * sizeof(NamedEntry));
    if (!entries) return false;
    // realloc leaves the added slots undefined; zeroing them matches what calloc gave the first
    // block.
    std::memset(entries + list->capacity, 0, 32 * sizeof(NamedEntry));
    list->entries = entries;
    list->capacity = capacity;
  }
  return true;
}

NamedEntry* Add(NamedList* list, const char* text) {
  if (!list) return nullptr;
  // The name is copied before room is made, so a failure of either step leaves count unchanged and
  // no half-filled entry.
  char* name = CopyText(text);
  if (!name || !MakeRoom(list)) {
    std::free(name);
    return nullptr;
  }
  NamedEntry* entry = &list->entries[list->count++];
  entry->name = name;
  entry->data = nullptr;
  entry->value = 0;
  return entry;
}

int EntryIndex(NamedList* list, NamedEntry* entry) {
  if (!list || !entry || !list->entries) return -1;
  if (entry < list->entries || entry >= list->entries + list->count) return -1;
  return (int)(entry - list->entries);
}

// Frees the name but not the data, which the caller must release first, as DeleteGame does. Later
// entries move down one slot, so pointers to them no longer match, and selected keeps its number.
int Remove(NamedList* list, NamedEntry* entry) {
  int index = EntryIndex(list, entry);
  if (index < 0) return 0;  // not an entry of this list
  std::free(entry->name);
  // With 5 entries and index 1, the 3 entries after it move down.
  std::memmove(&list->entries[index], &list->entries[index + 1],
               (size_t)(list->count - index - 1) * sizeof(NamedEntry));
  list->count--;
  list->entries[list->count] = NamedEntry{nullptr, nullptr, 0};
  return -1;
}

// Attached data is not freed; call FreeData first if the list owns it. The selection is kept, so
// RebuildMenuLists can refill a list without losing the chosen row.
void Clear(NamedList* list) {
  if (!list) return;
  for (int i = 0; i < list->count; i++) std::free(list->entries[i].name);
  std::free(list->entries);
  list->entries = nullptr;
  list->count = 0;
  list->capacity = 0;
}

// Folds only A to Z; other bytes, such as accented letters, must match exactly.
static int EqualNoCase(const char* a, const char* b) {
  for (;; a++, b++) {
    unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return 0;
    if (!ca) return -1;
  }
}

NamedEntry* FindByName(NamedList* list, const char* text) {
  if (!list || !text) return nullptr;
  for (int i = 0; i < list->count; i++)
    if (list->entries[i].name && EqualNoCase(list->entries[i].name, text)) return &list->entries[i];
  return nullptr;
}

// A null data pointer finds the first entry that has nothing attached.
NamedEntry* FindByData(NamedList* list, const void* data) {
  if (!list) return nullptr;
  for (int i = 0; i < list->count; i++)
    if (list->entries[i].data == data) return &list->entries[i];
  return nullptr;
}

NamedEntry* EntryAt(NamedList* list, int index) {
  if (!list || index < 0 || index >= list->count) return nullptr;
  return &list->entries[index];
}

NamedEntry* SelectedEntry(NamedList* list) {
  if (!list) return nullptr;
  return EntryAt(list, list->selected);
}

// A null entry, or one from another list, clears the selection to -1.
void Select(NamedList* list, NamedEntry* entry) {
  if (!list) return;
  list->selected = EntryIndex(list, entry);
}

// Unlike Select, a miss leaves the selection as it was.
int SelectByData(NamedList* list, const void* data) {
  NamedEntry* entry = FindByData(list, data);
  if (!entry) return 0;
  list->selected = EntryIndex(list, entry);
  return -1;
}

// True when name b orders strictly before name a: bytes compare unsigned,
// and the end of a name ranks above every byte (abc before ab).
static bool NameBefore(const char* b, const char* a) {
  const unsigned char* p = (const unsigned char*)(b ? b : "");
  const unsigned char* q = (const unsigned char*)(a ? a : "");
  for (;; p++, q++) {
    int cp = *p ? *p : 256;
    int cq = *q ? *q : 256;
    if (cp != cq) return cp < cq;
    // Equal names must give false, or BubbleSort would swap them forever.
    if (cp == 256) return false;
  }
}

// Passes repeat until one makes no swap. Equal entries keep their order as long as before is
// strict. Whole entries are swapped, so name, data and value stay together, but selected does not
// follow its entry.
template <typename Before>
static void BubbleSort(NamedList* list, Before before) {
  if (!list || list->count < 2) return;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < list->count; i++) {
      NamedEntry* e = list->entries;
      if (before(e[i + 1], e[i])) {
        NamedEntry t = e[i];
        e[i] = e[i + 1];
        e[i + 1] = t;
        swapped = true;
      }
    }
  }
}

void SortByName(NamedList* list) {
  BubbleSort(list, [](const NamedEntry& b, const NamedEntry& a) { return NameBefore(b.name, a.name); });
}

void SortByValue(NamedList* list) {
  BubbleSort(list, [](const NamedEntry& b, const NamedEntry& a) { return a.value > b.value; });
}

void FreeData(NamedList* list) {
  if (!list) return;
  for (int i = 0; i < list->count; i++) {
    std::free(list->entries[i].data);
    list->entries[i].data = nullptr;
  }
}

// The copy is made before the old name is freed, so text may be the entry's own name.
void RenameEntry(NamedEntry* entry, const char* text) {
  if (!entry) return;
  char* name = CopyText(text);
  if (!name) return;  // the old name stays
  std::free(entry->name);
  entry->name = name;
}

void ListDirectory(NamedList* list, const char* pattern, int strip) {
  if (!list) return;
  Clear(list);
  FileEntry entry;
  if (pattern && ListFirstFile(pattern, &entry)) {
    do {
      entry.name[sizeof entry.name - 1] = 0;
      if (entry.isDirectory) {
        // In a do-while, continue still runs the condition, so the listing moves on to the next
        // file.
        if (std::strcmp(entry.name, ".") == 0) continue;
        Add(list, (std::string("<dir> ") + entry.name).c_str());
      } else {
        if (strip) {
          // Cuts at the first dot, not the last: "a.b.txt" becomes "a".
          char* dot = std::strchr(entry.name, '.');
          if (dot) *dot = 0;
        }
        Add(list, entry.name);
      }
    } while (ListNextFile(&entry));
  }
  // Bytes decide the order, so "<dir> " entries come after names starting with a digit and before
  // those starting with a letter.
  SortByName(list);
  list->selected = -1;
}
