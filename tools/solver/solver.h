// An independent model of the board rules and a search that finds a way
// through a level: steps of the marble to neighbouring blocks and swaps of
// two movable blocks. Used to prove the shipped levels can be solved and to
// replay their solutions.
#pragma once

#include <cstdint>
#include <vector>

enum SolverActionKind { SolverMove = 0, SolverSwap = 1 };

// One thing the player does. A move gives the neighbouring cell (col, row)
// as the marble's destination, the marble resting on (col2, row2); a swap
// exchanges the blocks of (col, row) and (col2, row2). Every action is made
// while the marble rests.
struct SolverAction {
  int kind;
  int col, row;
  int col2, row2;
};

struct SolverOptions {
  // The search gives up after this many board positions.
  long maxStates = 2000000;
  // No solution uses more swaps than this.
  int maxSwaps = 8;
};

struct SolverStats {
  long states = 0;   // board positions visited
  int moves = 0;     // in the solution found
  int swaps = 0;     // in the solution found
  int gaveUp = 0;    // non-zero: the search hit maxStates before it finished
};

// Searches for the fewest swaps, then few moves, that bring the marble to
// the exit with every gem taken. cells: one level, index col + 8 * row.
bool SolveLevel(const int cells[64], std::vector<SolverAction>* solution,
                const SolverOptions* options = nullptr, SolverStats* stats = nullptr);

// Plays a list of actions on a level with the same rules; true when the
// last action completes the level (and every action before it was allowed
// and kept the marble alive).
bool ReplaySolution(const int cells[64], const std::vector<SolverAction>& actions);

// The cell of the marble's start tile (the last one in row-major order), or
// -1 when the level has none.
int SolverStartCell(const int cells[64]);
