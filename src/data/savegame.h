// Save slots: GameList entries with a SavedGame each, stored in Games.bin.
#pragma once

#include <cstdint>
#include <string>

struct World;

struct SavedGame {
  int32_t score;
  int32_t worldIndex;
  int32_t currentLevel[64];
  int32_t bestLevel[64];
};

extern SavedGame* CurrentGame;
extern World* CurrentWorld;

// The most save slots the game keeps: far more than players make, few
// enough that no Games.bin, however made, fills the memory (each slot
// takes half a kilobyte).
constexpr int MaxSlots = 1000;

// A new slot, or null when there are MaxSlots already.
SavedGame* NewGame(const char* name);
// A slot's name as Games.bin keeps it: cut to the 259 bytes a stored
// string holds, so that a name is the same after it was saved and read.
std::string SlotName(const char* text);
void DeleteGame(SavedGame* game);
void LoadGames();
int SaveGames();
void FreeGames();
void SelectGame(SavedGame* game);
void SelectWorld(World* world, int index);
void SetCurrentLevel(int level);
int GetCurrentLevel();
void NextLevel();
int GetPlayableLevelCount();
void SetScore(int value);
void AddScore(int amount);
int GetScore();

// The save file's name ("Games.bin"); tests may point it elsewhere.
extern const char* gamesFilePath;
