// The level solver: an independent model of the board rules, an exact
// search for the cheapest way through a level, and the figures that tell
// how hard a level is. The editor asks it whether a level can be won; the
// tools measure and generate levels with it; the tests replay its answers
// through the real game.
#pragma once

#include <atomic>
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
  // A search gives up once it keeps this many board positions.
  long maxStates = 3000000;
  // No solution uses more swaps than this.
  int maxSwaps = 8;
  // When set and raised (by another thread), a search stops at once and
  // gives up.
  const std::atomic<int>* cancel = nullptr;
  // Non-zero: the exact search tries every swap at every rest and goes on
  // from positions it knows to be lost; slow, for checking that what it
  // leaves out never changes an answer.
  int plainSearch = 0;
};

struct SolverStats {
  long states = 0;  // board positions kept by the search
  long proof = 0;   // positions expanded to prove the optimum (see SolveLevel)
  int moves = 0;    // in the solution found
  int swaps = 0;    // in the solution found
  int gaveUp = 0;   // non-zero: the search hit maxStates (or was cancelled)
};

// Searches for the fewest swaps, then the fewest actions, that bring the
// marble to the exit with every gem taken; the answer is exact. cells: one
// level, index col + 8 * row, in the game's cell codes. The proof count is
// the number of positions that any search in order of cost must expand:
// every position cheaper than the one the last action leaves from, and that
// one.
bool SolveLevel(const int cells[64], std::vector<SolverAction>* solution,
                const SolverOptions* options = nullptr, SolverStats* stats = nullptr);

// Plays a list of actions on a level with the same rules; true when the
// last action completes the level (and every action before it was allowed
// and kept the marble alive).
bool ReplaySolution(const int cells[64], const std::vector<SolverAction>& actions);

// The cell of the marble's start tile (the last one in row-major order), or
// -1 when the level has none.
int SolverStartCell(const int cells[64]);

// What the solver learns about one level.
struct LevelFigures {
  int blocks = 0;      // cells that hold a block
  int kindCount = 0;   // different block kinds among them
  uint32_t kinds = 0;  // bit c set for every cell code c used
  // 1: it can be won; 0: it cannot (proven, up to maxSwaps swaps); -1: the
  // search did not settle it within its limit.
  int solvable = -1;
  int swaps = 0;    // fewest swaps
  int actions = 0;  // fewest actions (moves and swaps) with that many swaps
  long proof = 0;   // positions expanded to prove that optimum
  long states = 0;  // positions the exact search kept
  // Legal first actions: steps of the marble onto a neighbouring block, and
  // swaps of two movable blocks of different kinds away from the marble.
  int firstMoves = 0, firstSwaps = 0;
  // Of them, those after which the level can still be won with no more
  // swaps in all than its fewest: the action is on a best line.
  int keepMoves = 0, keepSwaps = 0;
  // First moves that lose or strand the marble: afterwards the level cannot
  // be won at all (a first swap can always be undone).
  int deadMoves = 0;
  // Of the first moves, those that lose the marble there and then (onto a
  // skull, a lock, the exit too early ...), and those that win at once.
  int lethalMoves = 0, instantWins = 0;
  // First actions the searches could not settle within their limit.
  int unsettled = 0;
  // The chance that a player who steps to a neighbour chosen uniformly at
  // every rest, and never swaps, wins; -1 when there were too many
  // positions to settle it.
  double walkWin = -1;
  // The same for a careful player, who never takes a step that loses the
  // marble there and then (onto a skull, a lock, a lone warp, the exit
  // with gems left, or through an arrow into a hole) and never misses one
  // that wins at once.
  double carefulWin = -1;
  // For a level that needs swaps (where both walks are 0): the careful
  // walk once the best line's swaps are made, all at the start when the
  // line still plays that way, else from its last swap on.
  double walkAfterSwaps = -1;
  long walkPositions = 0;  // positions the random walks went through
  double seconds = 0;      // time taken by all the searches
  double difficulty = 0;   // DifficultyScore of these figures
};

// Measures a level: every figure above, each search held to
// options->maxStates positions.
void MeasureLevel(const int cells[64], const SolverOptions* options, LevelFigures* figures);

// One number per level, so that levels can be ordered and compared; its
// terms are roughly bits, the information a player must find:
//   4 per swap needed
//   + log2(legal first actions / first actions on a best line): moves only
//     when no swap is needed, moves and swaps when one is; moves that lose
//     at once are no choice, and a move that wins at once leaves none
//   + log2(1 / careful random walk's win chance), at most 12; for a level
//     that needs swaps, the careful walk after them (walkAfterSwaps)
//   + 1.5 x log10(proof positions / actions), the search beyond the length
//     of the line itself, never below 0
// A corridor of any length scores 0. An unsolvable or unsettled level
// scores 100.
double DifficultyScore(const LevelFigures& figures);
