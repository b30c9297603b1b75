// The level solver's model of the rules: small boards whose answer is known,
// each turning on one rule, and the replay that checks a solution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/world.h"
#include "game/board.h"
#include "game/solver.h"

namespace {

// A level from up to 8 rows of cell symbols; missing cells are holes.
std::vector<int> Level(const std::vector<std::string>& rows) {
  std::vector<int> cells(64, -1);
  for (size_t r = 0; r < rows.size() && r < 8; r++)
    for (size_t c = 0; c < rows[r].size() && c < 8; c++) cells[c + 8 * r] = CellFromSymbol(rows[r][c]);
  return cells;
}

struct Case {
  const char* rule;
  std::vector<std::string> rows;
  bool solvable;
  int swaps;  // fewest swaps, when solvable
  int moves;  // moves of the solution found
};

const Case cases[] = {
    {"a straight path", {"S#E"}, true, 0, 2},
    {"no start tile", {"##E"}, false, 0, 0},
    {"the exit bursts the marble while a gem is left", {"S#E*"}, false, 0, 0},
    {"a gem before the exit", {"S*#", "..E"}, true, 0, 3},
    {"left blocks vanish: no way back", {"*S#E"}, false, 0, 0},
    {"stones carry the marble twice", {".#*", "So#", ".E."}, true, 0, 6},
    {"floor carries it once", {".#*", "S##", ".E."}, false, 0, 0},
    {"a skull bursts the marble, a swap moves it", {"SXE", ".#."}, true, 1, 2},
    {"a fixed block cannot be swapped away", {"SLE", ".=."}, false, 0, 0},
    {"a key opens every lock", {"SkLE"}, true, 0, 3},
    {"an arrow pushes on", {"S>#E"}, true, 0, 2},
    {"an arrow off the board", {"S#^", "..E"}, false, 0, 0},
    {"an arrow onto the exit", {"S#v", "..E"}, true, 0, 2},
    {"an arrow turned by a swap", {"S#^#E", "..>.."}, true, 1, 3},
    {"a warp to the last other warp", {"SW.W.", "...WE"}, true, 0, 2},
    {"a used warp pair leaves a lone warp", {"SW.WE", "...W."}, false, 0, 0},
    {"a lone warp swallows the marble", {"SW#E"}, false, 0, 0},
    {"a bomb clears a skull", {"SBXE"}, true, 0, 3},
    {"a bomb leaves the exit alone", {"S#BE"}, true, 0, 3},
    {"a bomb destroys a gem", {"SB*", ".#.", ".E."}, false, 0, 0},
    {"coins are not needed", {"ScE", ".C."}, true, 0, 2},
};

TEST(Solver, KnowsEveryRule) {
  for (const Case& c : cases) {
    std::vector<int> cells = Level(c.rows);
    std::vector<SolverAction> solution;
    SolverStats stats;
    bool solved = SolveLevel(cells.data(), &solution, nullptr, &stats);
    EXPECT_EQ(solved, c.solvable) << c.rule;
    if (!solved || !c.solvable) continue;
    EXPECT_EQ(stats.swaps, c.swaps) << c.rule;
    EXPECT_EQ(stats.moves, c.moves) << c.rule;
    EXPECT_TRUE(ReplaySolution(cells.data(), solution)) << c.rule;
  }
}

TEST(Solver, ReplayRefusesWrongActions) {
  std::vector<int> cells = Level({"SXE", ".#."});
  std::vector<SolverAction> solution;
  ASSERT_TRUE(SolveLevel(cells.data(), &solution));
  EXPECT_TRUE(ReplaySolution(cells.data(), solution));
  EXPECT_FALSE(ReplaySolution(cells.data(), {}));
  // Without the swap the marble rolls onto the skull.
  EXPECT_FALSE(ReplaySolution(cells.data(), {{SolverMove, 1, 0, 0, 0}, {SolverMove, 2, 0, 1, 0}}));
  // A swap of a fixed block, of the marble's cell, or off the board.
  EXPECT_FALSE(ReplaySolution(cells.data(), {{SolverSwap, 2, 0, 1, 1}}));
  EXPECT_FALSE(ReplaySolution(cells.data(), {{SolverSwap, 0, 0, 1, 1}}));
  EXPECT_FALSE(ReplaySolution(cells.data(), {{SolverSwap, 1, 0, 9, 1}}));
  // A move that is not one step away.
  EXPECT_FALSE(ReplaySolution(cells.data(), {{SolverMove, 2, 0, 0, 0}}));
  // Actions after the level is won.
  std::vector<SolverAction> longer = solution;
  longer.push_back({SolverMove, 1, 0, 2, 0});
  EXPECT_FALSE(ReplaySolution(cells.data(), longer));
}

}  // namespace

namespace {

// ---- The figures of a level ----------------------------------------------------------

// Levels worked out by hand. -1 in a figure: not checked.
struct FigureCase {
  const char* what;
  std::vector<std::string> rows;
  int solvable, swaps, actions;
  long proof;
  int firstMoves, firstSwaps, keepMoves, keepSwaps, deadMoves, lethalMoves, instantWins;
  double walk, careful, walkAfterSwaps, score;
};

const FigureCase figureCases[] = {
    // A corridor, however long, scores nothing: nothing to find.
    {"a short corridor", {"S##E"}, 1, 0, 3, 3, 1, 0, 1, 0, 0, 0, 0, 1.0, 1.0, -1, 0},
    {"a long corridor", {"S######E"}, 1, 0, 7, 7, 1, 0, 1, 0, 0, 0, 0, 1.0, 1.0, -1, 0},
    // Left strands the marble at once; right wins. Score: 1 bit for the
    // first choice, 1 for the walk.
    {"a fork with one dead branch", {"#S#E"}, 1, 0, 2, 2, 2, 0, 1, 0, 1, 0, 0, 0.5, 0.5, -1, 2},
    // Four ways out of the start, one of them the exit: a plain walker
    // finds it a time in four, a careful one always; nothing to find.
    {"a star", {".E.", "#S#", ".#."}, 1, 0, 1, 1, 4, 0, 1, 0, 3, 0, 1, 0.25, 1.0, -1, 0},
    // Stones carry the marble twice: of the three ways on from them, the
    // exit loses and each of the other two wins half the time; the careful
    // walker never takes the exit too early.
    {"stones", {".#*", "So#", ".E."}, 1, 0, 6, -1, 1, 2, 1, 0, 0, 0, 0, 1.0 / 3, 0.5, -1, -1},
    // Fewest swaps come first: the long way round, not the skull swapped
    // away. The careful walker never steps onto the skull.
    {"no swap beats a shorter line", {"SXE", "#.#", "###"}, 1, 0, 6, -1, 2, 5, 1, 0, 1, 1, 0, 0.5, 1.0, -1, -1},
    // The skull must go: 4 for the swap. Stepping onto the skull is no
    // choice, the swap is the only one left, and after it the walk is sure.
    {"one swap", {"SXE", ".#."}, 1, 1, 3, 3, 1, 1, 0, 1, 1, 1, 0, 0.0, 0.0, 1.0, 4},
    // Two skulls and two floors: every first swap keeps, both first moves
    // die (down leaves one floor for two skulls).
    {"two swaps", {"SXXE", "##.."}, 1, 2, 5, -1, 2, 4, 0, 4, 2, 1, 0, 0.0, 0.0, 1.0, -1},
    // The skull cannot be swapped with anything: no way through.
    {"unsolvable", {"SXE"}, 0, -1, -1, -1, 1, 0, 0, 0, 1, 1, 0, 0.0, 0.0, -1, 100},
    {"no start tile", {"##E"}, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0, -1, 100},
};

TEST(SolverFigures, HandWorkedLevels) {
  for (const FigureCase& c : figureCases) {
    SCOPED_TRACE(c.what);
    std::vector<int> cells = Level(c.rows);
    LevelFigures f;
    MeasureLevel(cells.data(), nullptr, &f);
    EXPECT_EQ(f.solvable, c.solvable);
    if (c.swaps >= 0) {
      EXPECT_EQ(f.swaps, c.swaps);
    }
    if (c.actions >= 0) {
      EXPECT_EQ(f.actions, c.actions);
    }
    if (c.proof >= 0) {
      EXPECT_EQ(f.proof, c.proof);
    }
    EXPECT_EQ(f.firstMoves, c.firstMoves);
    EXPECT_EQ(f.firstSwaps, c.firstSwaps);
    EXPECT_EQ(f.keepMoves, c.keepMoves);
    EXPECT_EQ(f.keepSwaps, c.keepSwaps);
    EXPECT_EQ(f.deadMoves, c.deadMoves);
    EXPECT_EQ(f.lethalMoves, c.lethalMoves);
    EXPECT_EQ(f.instantWins, c.instantWins);
    EXPECT_EQ(f.unsettled, 0);
    EXPECT_NEAR(f.walkWin, c.walk, 1e-9);
    EXPECT_NEAR(f.carefulWin, c.careful, 1e-9);
    if (c.walkAfterSwaps >= 0) {
      EXPECT_NEAR(f.walkAfterSwaps, c.walkAfterSwaps, 1e-9);
    }
    if (c.score >= 0) {
      EXPECT_NEAR(f.difficulty, c.score, 1e-9);
    }
  }
}

// The blocks and kinds of a level, and the best line that the exact search
// reports, which replays through the solver's rules.
TEST(SolverFigures, BlocksKindsAndTheBestLine) {
  std::vector<int> cells = Level({"SXXE", "##.."});
  LevelFigures f;
  MeasureLevel(cells.data(), nullptr, &f);
  EXPECT_EQ(f.blocks, 6);
  EXPECT_EQ(f.kindCount, 4);
  EXPECT_EQ(f.kinds, (1u << CellExit) | (1u << CellFloor) | (1u << CellSkull) | (1u << CellStart));
  std::vector<SolverAction> line;
  SolverStats stats;
  ASSERT_TRUE(SolveLevel(cells.data(), &line, nullptr, &stats));
  EXPECT_EQ(stats.swaps, 2);
  EXPECT_EQ((int)line.size(), f.actions);
  EXPECT_EQ(stats.proof, f.proof);
  EXPECT_TRUE(ReplaySolution(cells.data(), line));
}

// A search held to a small limit gives up, says so in every figure it could
// not settle, and never claims a level unsolvable.
TEST(SolverFigures, UnsettledWithinASmallLimit) {
  // Many movable blocks of different kinds: more positions than allowed.
  std::vector<int> cells = Level({"S#######", "########", "##X##B##", "##v##^##", "##<##>##",
                                  "########", "#######L", "######XE"});
  SolverOptions options;
  options.maxStates = 2000;
  SolverStats stats;
  EXPECT_FALSE(SolveLevel(cells.data(), nullptr, &options, &stats));
  EXPECT_TRUE(stats.gaveUp);
  EXPECT_LE(stats.states, 2000);
  LevelFigures f;
  MeasureLevel(cells.data(), &options, &f);
  EXPECT_EQ(f.solvable, -1);
  EXPECT_LE(f.states, 2000);
  EXPECT_EQ(f.unsettled, f.firstMoves + f.firstSwaps);
  EXPECT_EQ(f.walkWin, -1);
  EXPECT_EQ(f.difficulty, 100);
}

// Up from the start leaves the marble with no block beside it: lost, though
// two warps and many movable blocks would let the search swap for ever. A
// small limit must still settle it as a dead first move.
TEST(SolverFigures, AMarbleWithNoBlockBesideItIsLostAmongWarps) {
  std::vector<int> cells = Level(
      {".#......", ".S###*##", ".....#W#", ".W##.###", ".#X#.#X#", ".#B#.#.#", ".#oo.#vE", "........"});
  SolverOptions options;
  options.maxStates = 20000;
  LevelFigures f;
  MeasureLevel(cells.data(), &options, &f);
  EXPECT_EQ(f.solvable, 1);
  EXPECT_EQ(f.firstMoves, 2);
  EXPECT_EQ(f.keepMoves, 1);
  EXPECT_EQ(f.deadMoves, 1);
  EXPECT_EQ(f.unsettled, 0);
}

}  // namespace

namespace {

// The exact search leaves out swaps that no step reads before the next rest
// and positions that can no longer be won. On small random boards of every
// kind of block, that never changes the answer.
TEST(SolverFigures, WhatTheSearchLeavesOutNeverChangesTheAnswer) {
  const char palette[] = "####XX^v<>WWoBkL*=";
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  int solved = 0, compared = 0, withSwaps = 0;
  for (int board = 0; board < 300; board++) {
    std::vector<int> cells(64, -1);
    // A 4 x 3 patch with a start, an exit and ten random cells or holes.
    for (int row = 0; row < 3; row++)
      for (int col = 0; col < 4; col++) {
        int r = next() % 24;
        cells[col + 8 * row] = r < (int)sizeof palette - 1 ? CellFromSymbol(palette[r]) : -1;
      }
    cells[next() % 4 + 8 * (next() % 3)] = CellStart;
    int exit = next() % 4 + 8 * (next() % 3);
    if (cells[exit] == CellStart) continue;
    cells[exit] = CellExit;
    SolverOptions plain;
    plain.plainSearch = -1;
    plain.maxSwaps = 3;
    plain.maxStates = 400000;
    SolverOptions pruned = plain;
    pruned.plainSearch = 0;
    SolverStats a, b;
    std::vector<SolverAction> lineA, lineB;
    bool wonA = SolveLevel(cells.data(), &lineA, &plain, &a);
    bool wonB = SolveLevel(cells.data(), &lineB, &pruned, &b);
    if (a.gaveUp) continue;
    compared++;
    ASSERT_FALSE(b.gaveUp) << "board " << board;
    ASSERT_EQ(wonA, wonB) << "board " << board;
    if (!wonA) continue;
    solved++;
    withSwaps += a.swaps > 0;
    EXPECT_EQ(a.swaps, b.swaps) << "board " << board;
    EXPECT_EQ(a.moves, b.moves) << "board " << board;
    EXPECT_LE(b.states, a.states) << "board " << board;
    EXPECT_TRUE(ReplaySolution(cells.data(), lineB)) << "board " << board;
  }
  // Enough of both kinds to mean something.
  EXPECT_GT(compared, 200);
  EXPECT_GT(solved, 40);
  EXPECT_GT(withSwaps, 20);
  std::printf("%d boards compared, %d of them solvable, %d with swaps\n", compared, solved, withSwaps);
}

}  // namespace
