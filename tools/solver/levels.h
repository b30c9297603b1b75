// What the level tools share: worlds read from their file or their text
// form, the figures of every level, the report of them, and the rules a
// shipped campaign world must keep.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "game/solver.h"

struct World;

// Reads a whole file; false when it cannot.
bool ReadFileBytes(const char* path, std::string* bytes);
// Reads a world file (.wld) or a world in its text form, by content. Null,
// with the reason in *error, when it cannot. Free it with FreeToolWorld.
World* ReadAnyWorld(const char* path, std::string* error);
void FreeToolWorld(World* world);
// The 64 cells of one level.
void CopyLevel(const World* world, int level, int cells[64]);

// The symbols of the cell codes in a kinds mask, in code order ("E#S*").
std::string KindSymbols(unsigned kinds);

// The figures of one level of one world.
struct LevelEntry {
  std::string world;  // the world's name
  int number = 0;     // the world's number
  int level = 0;      // index in the world
  LevelFigures figures;
};

// Measures every level of a world (or only the one given) into entries
// (appended).
void MeasureWorld(const World* world, const SolverOptions* options, std::vector<LevelEntry>* entries,
                  int onlyLevel = -1);

// A figure as the report writes it: "-" when unsettled.
std::string WalkText(double walkWin);
// "won", "none" or "?" and the best line, as "2 swaps, 14 actions".
std::string OptimumText(const LevelFigures& f);

// The plain-text report: a legend, one line per level, and the searches'
// speed. The CSV report: a header line and one line per level.
void PrintReport(std::FILE* out, const std::vector<LevelEntry>& entries);
void PrintCsv(std::FILE* out, const std::vector<LevelEntry>& entries);
// The legend of the report's columns and of the difficulty score.
extern const char* const figuresLegend;

// ---- The campaign's rules ------------------------------------------------------------

// Worlds numbered 1 to 6 are the campaign; below is the training world,
// above 500 the player's own.
constexpr int FirstCampaignWorld = 1;
constexpr int LastCampaignWorld = 6;
constexpr int MinCampaignBlocks = 24;
// In the last third of worlds 4 to 6 a level must need this many swaps, or
// a proof this big, or a first swap this rare.
constexpr int HardSwaps = 3;
constexpr long HardProof = 100000;
constexpr int RareSwapOneIn = 20;

// The difficulty each campaign world aims at: most of its levels between
// low and high, its median near median. Each band's median lies above the
// one before, as the rules demand of the worlds themselves.
struct DifficultyBand {
  int world;
  double low, high, median;
  const char* character;  // what its levels are like
};
extern const DifficultyBand campaignBands[LastCampaignWorld];

// The median of a world's difficulty scores.
double MedianDifficulty(const std::vector<LevelEntry>& world);
// True when a level meets the hard end's demand (see above).
bool IsHardEnough(const LevelFigures& f);
// Checks one world's levels (entries of one world, in level order) against
// the rules of a level and of a world; each broken rule is one line in
// *broken. previousMedian: the median of the world before, or a negative
// value when there is none to compare with.
void CheckCampaignWorld(const std::vector<LevelEntry>& world, double previousMedian,
                        std::vector<std::string>* broken);
