// The level solver's model of the rules: small boards whose answer is known,
// each turning on one rule, and the replay that checks a solution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/world.h"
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

TEST(Solver, GivesUpAtItsLimit) {
  // Many movable blocks of different kinds: more positions than allowed.
  std::vector<int> cells = Level({"S#######", "########", "##X##B##", "##v##^##", "##<##>##",
                                  "########", "#######L", "######.E"});
  SolverOptions options;
  options.maxStates = 500;
  SolverStats stats;
  EXPECT_FALSE(SolveLevel(cells.data(), nullptr, &options, &stats));
  EXPECT_TRUE(stats.gaveUp);
  EXPECT_LE(stats.states, 500);
}

}  // namespace
