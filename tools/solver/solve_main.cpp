// vantrel-solve FILE.wld [LEVEL]: finds a solution for every level of a
// world (or one level) and prints it. Exits with 1 when a level has none.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/world.h"
#include "solver.h"

static const char* Direction(const SolverAction& a) {
  if (a.col < a.col2) return "left";
  if (a.col > a.col2) return "right";
  if (a.row < a.row2) return "up";
  return "down";
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: vantrel-solve FILE.wld [LEVEL]\n");
    return 2;
  }
  World* world = (World*)std::calloc(1, sizeof(World));
  if (!world) return 1;
  std::string error;
  if (!ReadWorldFile(argv[1], world, &error)) {
    std::fprintf(stderr, "vantrel-solve: %s: %s\n", argv[1], error.c_str());
    std::free(world);
    return 1;
  }
  int first = 0, last = world->levelCount - 1;
  if (argc == 3) {
    first = last = std::atoi(argv[2]);
    if (first < 0 || first >= world->levelCount) {
      std::fprintf(stderr, "vantrel-solve: the world has levels 0 to %d\n", world->levelCount - 1);
      std::free(world->name);
      std::free(world);
      return 2;
    }
  }
  std::printf("%s (number %d, %d levels)\n", world->name, world->number, world->levelCount);
  int unsolved = 0;
  for (int level = first; level <= last; level++) {
    int cells[64];
    for (int i = 0; i < 64; i++) cells[i] = world->cells[level * 64 + i];
    std::vector<SolverAction> solution;
    SolverStats stats;
    bool solved = SolveLevel(cells, &solution, nullptr, &stats);
    if (!solved) {
      unsolved++;
      std::printf("level %d: NO SOLUTION%s (%ld positions searched)\n", level,
                  stats.gaveUp ? " FOUND BEFORE THE LIMIT" : "", stats.states);
      continue;
    }
    std::printf("level %d: %zu actions (%d moves, %d swaps, %ld positions):", level,
                solution.size(), stats.moves, stats.swaps, stats.states);
    for (const SolverAction& a : solution) {
      if (a.kind == SolverSwap)
        std::printf(" swap(%d,%d|%d,%d)", a.col, a.row, a.col2, a.row2);
      else
        std::printf(" %s", Direction(a));
    }
    std::printf("\n");
    if (!ReplaySolution(cells, solution)) {
      std::printf("level %d: the solution does not replay!\n", level);
      unsolved++;
    }
  }
  std::free(world->name);
  std::free(world);
  return unsolved ? 1 : 0;
}
