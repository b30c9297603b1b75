// Save slots: every player's name, score and progress per world, kept in
// GameList and stored together in Games.bin with the menu's selections.
#include "data/savegame.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/world.h"
#include "frontend/screens.h"
#include "frontend/widgets.h"
#include "game/gamescene.h"
#include "shell/scene.h"
#include "shell/shell.h"

SavedGame* CurrentGame = nullptr;
World* CurrentWorld = nullptr;
const char* gamesFilePath = "Games.bin";

namespace {

constexpr int32_t TagGames = MakeTag("VNGS");
// Worlds a slot keeps progress for.
constexpr int SlotWorlds = 64;

// Tells the player that the games could not be saved, and why.
void ReportSaveFailure() {
  std::string text = std::string("The games could not be saved (") + FileErrorText() +
                     "). The progress of this session is lost.";
  ReportProblem(text.c_str(), True);
}

bool WorldIndexValid(int index) { return index >= 0 && index < SlotWorlds; }

int ClampLevel(int32_t level, int highest) {
  if (level < 0) return 0;
  if (level > highest) return highest;
  return level;
}

// One slot as read from the file, before it joins GameList.
struct LoadedSlot {
  char* name;
  int32_t score;
  int32_t worldIndex;
  std::vector<int32_t> triples;
};

}  // namespace

std::string SlotName(const char* text) {
  std::string name = text ? text : "";
  if (name.size() > MaxStringBytes) name.resize(MaxStringBytes);
  return name;
}

SavedGame* NewGame(const char* name) {
  if (GameList.count >= MaxSlots) return nullptr;
  SavedGame* game = (SavedGame*)std::calloc(1, sizeof(SavedGame));
  if (!game) return nullptr;
  // Cut as Games.bin keeps it, so that the name read back is the same.
  NamedEntry* entry = Add(&GameList, SlotName(name ? name : GetText(TextUntitled)).c_str());
  if (!entry) {
    std::free(game);
    return nullptr;
  }
  entry->data = game;
  return game;
}

void DeleteGame(SavedGame* game) {
  if (!game) return;
  NamedEntry* entry = FindByData(&GameList, game);
  if (!entry) return;
  if (CurrentGame == game) CurrentGame = nullptr;
  std::free(game);
  entry->data = nullptr;
  Remove(&GameList, entry);
}

void LoadGames() {
  // A save killed half-way in an earlier run left its temporary file.
  RemoveStaleSaves(gamesFilePath);
  FileHandle file = OpenFile(gamesFilePath, "rb", LittleEndian);
  if (!file) return;
  if (ReadLong(file) != TagGames || FileEnded(file)) {
    CloseFile(file);
    return;
  }
  int32_t slotCount = ReadLong(file);
  int32_t selectedSlot = ReadLong(file);
  int32_t selectedPanel = ReadLong(file);
  if (FileEnded(file)) {
    CloseFile(file);
    return;
  }
  // The menu has two panels (help and languages); any other stored value
  // leaves the panel as it is.
  if (selectedPanel >= 0 && selectedPanel < 2) InfoTabList.selected = selectedPanel;
  // Read every slot that is there in full; a slot cut short by the end of
  // the file is dropped, and so is everything after it.
  bool ended = false;
  for (int32_t s = 0; s < slotCount && !ended; s++) {
    // The slots past the most the game keeps are not read.
    if (GameList.count >= MaxSlots) {
      ended = true;
      break;
    }
    char* name = ReadString(file);
    int32_t score = ReadLong(file);
    int32_t worldIndex = ReadLong(file);
    int32_t worldCount = ReadLong(file);
    if (FileEnded(file) || !name) {
      std::free(name);
      ended = true;
      break;
    }
    std::vector<int32_t> triples;
    // A negative count holds no triples; a count beyond what the file
    // holds ends at the end of the file.
    for (int32_t w = 0; w < worldCount; w++) {
      int32_t number = ReadLong(file);
      int32_t current = ReadLong(file);
      int32_t best = ReadLong(file);
      if (FileEnded(file)) {
        ended = true;
        break;
      }
      triples.push_back(number);
      triples.push_back(current);
      triples.push_back(best);
    }
    if (ended) {
      std::free(name);
      break;
    }
    SavedGame* game = NewGame(name);
    std::free(name);
    if (!game) break;
    game->score = score < 0 ? 0 : score;
    game->worldIndex = WorldIndexValid(worldIndex) && worldIndex < WorldList.count ? worldIndex : 0;
    for (size_t t = 0; t + 2 < triples.size(); t += 3) {
      int index = FindWorldByNumber(triples[t]);
      if (!WorldIndexValid(index)) continue;  // a world no longer here
      World* world = (World*)WorldList.entries[index].data;
      // A level past the world's last one (the world has fewer levels than
      // when the progress was saved) starts the world again, as finishing
      // it does.
      int levels = world ? world->levelCount : WorldLevels;
      int current = ClampLevel(triples[t + 1], WorldLevels - 1);
      game->currentLevel[index] = current < levels ? current : 0;
      game->bestLevel[index] = ClampLevel(triples[t + 2], levels);
    }
  }
  if (selectedSlot >= 0 && selectedSlot < GameList.count)
    GameList.selected = selectedSlot;
  else if (GameList.count > 0)
    GameList.selected = 0;
  if (!ended) {
    int32_t language = ReadLong(file);
    // A language that is no longer there leaves the current one chosen.
    if (!FileEnded(file) && language >= 0 && language < LanguageList.count)
      LanguageList.selected = language;
  }
  CloseFile(file);
}

int SaveGames() {
  // Written beside the old file and renamed over it only when complete, so
  // a full disk or a crash half-way keeps the slots of the last save.
  FileHandle file = OpenFileForReplace(gamesFilePath, LittleEndian);
  if (!file) {
    ReportSaveFailure();
    return 0;
  }
  int worldCount = WorldList.count < SlotWorlds ? WorldList.count : SlotWorlds;
  WriteLong(file, TagGames);
  WriteLong(file, GameList.count);
  WriteLong(file, GameList.selected);
  WriteLong(file, InfoTabList.selected);
  for (int s = 0; s < GameList.count; s++) {
    NamedEntry* entry = &GameList.entries[s];
    SavedGame* game = (SavedGame*)entry->data;
    static const SavedGame empty = {};
    if (!game) game = (SavedGame*)&empty;
    WriteString(file, entry->name ? entry->name : "");
    WriteLong(file, game->score);
    WriteLong(file, game->worldIndex);
    WriteLong(file, worldCount);
    for (int j = 0; j < worldCount; j++) {
      World* world = (World*)WorldList.entries[j].data;
      WriteLong(file, world ? world->number : WorldList.entries[j].value);
      WriteLong(file, game->currentLevel[j]);
      WriteLong(file, game->bestLevel[j]);
    }
  }
  WriteLong(file, LanguageList.selected);
  if (CommitReplacedFile(file, gamesFilePath)) return -1;
  ReportSaveFailure();
  return 0;
}

void FreeGames() {
  CurrentGame = nullptr;
  FreeData(&GameList);
}

void SelectGame(SavedGame* game) {
  CurrentGame = game;
  if (!game) return;
  SelectByData(&GameList, game);
  ScrollListToSelection(&gameListBox);
  int index = WorldList.selected;
  if ((index < 0 || index >= WorldList.count) && WorldList.count > 0) index = 0;
  NamedEntry* entry = index >= 0 && index < WorldList.count ? &WorldList.entries[index] : nullptr;
  if (entry && entry->data) SelectWorld((World*)entry->data, index);
  UpdateWorldPercentages();
}

void SelectWorld(World* world, int index) {
  if (!CurrentGame) return;
  if (!world || !WorldIndexValid(index)) return;
  CurrentWorld = world;
  CurrentGame->worldIndex = index;
  WorldList.selected = index;
  ScrollListToSelection(&worldListBox);
  SetListScroll(&levelListBox, 0);
  SetCurrentLevel(CurrentGame->currentLevel[index]);
}

void SetCurrentLevel(int level) {
  if (!CurrentGame || !WorldIndexValid(CurrentGame->worldIndex)) return;
  // Levels are 0 to 63; a number outside stays inside the world's cells.
  level = ClampLevel(level, WorldLevels);
  CurrentGame->currentLevel[CurrentGame->worldIndex] = level;
  LevelList.selected = level / 4;
  ScrollListToSelection(&levelListBox);
}

int GetCurrentLevel() {
  if (!CurrentGame || !WorldIndexValid(CurrentGame->worldIndex)) return 0;
  return ClampLevel(CurrentGame->currentLevel[CurrentGame->worldIndex], WorldLevels - 1);
}

void NextLevel() {
  if (!CurrentGame || !CurrentWorld || !WorldIndexValid(CurrentGame->worldIndex)) return;
  int i = CurrentGame->worldIndex;
  SetCurrentLevel(CurrentGame->currentLevel[i] + 1);
  int32_t& cur = CurrentGame->currentLevel[i];
  int32_t& best = CurrentGame->bestLevel[i];
  if (best < cur) best = cur;
  if (cur < CurrentWorld->levelCount) {
    SwitchScene(GameScene);
    return;
  }
  cur = 0;
  BeginTransition();
  SwitchScene(ProgressScene);
}

int GetPlayableLevelCount() {
  if (!CurrentGame || !CurrentWorld || !WorldIndexValid(CurrentGame->worldIndex)) return 0;
  int count = CurrentGame->bestLevel[CurrentGame->worldIndex] + 1;
  if (count > CurrentWorld->levelCount) count = CurrentWorld->levelCount;
  if (count < 0) count = 0;
  return count;
}

void SetScore(int value) {
  if (!CurrentGame) return;
  CurrentGame->score = value < 0 ? 0 : value;
}

void AddScore(int amount) {
  if (!CurrentGame) return;
  int64_t sum = (int64_t)CurrentGame->score + amount;
  if (sum < 0) sum = 0;
  if (sum > INT32_MAX) sum = INT32_MAX;
  CurrentGame->score = (int32_t)sum;
}

int GetScore() { return CurrentGame ? CurrentGame->score : 0; }
