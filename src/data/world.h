// Worlds: up to 64 levels of 8x8 cells with a name and a number, one file
// each in Worlds/, listed in WorldList sorted by number.
#pragma once

#include <cstdint>
#include <string>

constexpr int WorldLevels = 64;
constexpr int LevelCells = 64;

struct World {
  char* name;          // owned
  char* path;          // "Worlds/<file>.wld", owned
  int32_t levelCount;  // levels before the first empty level
  int32_t number;      // -10 training world; above 500 made with the editor
  int32_t gemFrameCount;
  int32_t cells[WorldLevels * LevelCells];  // level L, col c, row r at L*64 + c + 8*r
  char percentText[8];
};

void ScanWorlds();
World* LoadWorld(const char* path);
void CountLevels(World* world);
int SaveWorld(World* world);
int FindWorldByNumber(int number);
void FreeWorlds();
void UpdateWorldPercentages();

// The readable text form of a world (tools and tests): name, number, gem
// frame count, then each level as 8 lines of 8 cell symbols.
bool WorldToText(const World* world, std::string* text);
bool WorldFromText(const std::string& text, World* world, std::string* error);
// The symbol of a cell code in the text form, and back (-2 when unknown).
char CellSymbol(int code);
int CellFromSymbol(char symbol);
// Writes a world to any path in the file layout (tools).
bool WriteWorldFile(const World* world, const char* path);
// Reads a world file strictly into a record (tools): false, with the
// reason in *error, when the file is short, has the wrong tags or carries
// bytes after its gem frame count. The record's name is replaced (owned);
// its path is left alone.
bool ReadWorldFile(const char* path, World* world, std::string* error);
// The exact bytes of a world's file.
bool WorldFileBytes(const World* world, std::string* bytes);
