// libFuzzer harness: Games.bin on any bytes, read into a fixed catalogue of
// worlds and languages. Whatever the file holds, every slot stays inside
// the catalogue and its worlds' levels, every selection points at an entry,
// and what is saved reads back the same and saves the same bytes again.
#include <cstring>
#include <string>

#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "fuzz_support.h"
#include "support/data_support.h"

namespace {

// The catalogue: the training world, two of made levels, an empty one.
void MakeCatalogue() {
  data_test::ResetLists();
  if (TextTable.count == 0) InitTextTable();
  data_test::AddWorld("Training", -10, 8);
  data_test::AddWorld("Garden", 1, 12);
  data_test::AddWorld("Full", 900, 64);
  data_test::AddWorld("Empty", 501, 0);
  for (const char* language : {"Deutsch", "English", "Fran\xe7" "ais"}) Add(&LanguageList, language);
  Clear(&InfoTabList);
  Add(&InfoTabList, "HELP");
  Add(&InfoTabList, "LANGUAGE");
}

void CheckSlots() {
  if (GameList.count > 0 && (GameList.selected < 0 || GameList.selected >= GameList.count))
    __builtin_trap();
  if (LanguageList.selected < 0 || LanguageList.selected >= LanguageList.count) __builtin_trap();
  if (InfoTabList.selected < 0 || InfoTabList.selected > 1) __builtin_trap();
  for (int s = 0; s < GameList.count; s++) {
    const NamedEntry& entry = GameList.entries[s];
    const SavedGame* game = (const SavedGame*)entry.data;
    if (!game || !entry.name || std::strlen(entry.name) > 259) __builtin_trap();
    if (game->score < 0 || game->worldIndex < 0 || game->worldIndex >= WorldList.count)
      __builtin_trap();
    for (int w = 0; w < 64; w++) {
      const World* world = w < WorldList.count ? (const World*)WorldList.entries[w].data : nullptr;
      int levels = world ? world->levelCount : 0;
      int current = game->currentLevel[w], best = game->bestLevel[w];
      if (current < 0 || best < 0 || best > levels) __builtin_trap();
      if (current != 0 && current >= levels) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  MakeCatalogue();
  gamesFilePath = "Games.bin";
  FuzzWriteInput("Games.bin", data, size);
  LoadGames();
  CheckSlots();
  // As at start-up: one slot at least, and the selected one made current.
  if (GameList.count == 0) NewGame(nullptr);
  NamedEntry* selected = SelectedEntry(&GameList);
  if (!selected || !selected->data) __builtin_trap();
  SelectGame((SavedGame*)selected->data);
  if (!CurrentWorld || GetCurrentLevel() < 0 ||
      (GetCurrentLevel() > 0 && GetCurrentLevel() >= CurrentWorld->levelCount))
    __builtin_trap();

  if (!SaveGames()) __builtin_trap();
  std::string saved = data_test::ReadFile(FuzzPath("Games.bin"));
  int slots = GameList.count;
  FreeGames();
  Clear(&GameList);
  LoadGames();
  CheckSlots();
  if (GameList.count != slots || !SaveGames() || data_test::ReadFile(FuzzPath("Games.bin")) != saved)
    __builtin_trap();
  return 0;
}
