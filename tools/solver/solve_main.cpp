// vantrel-solve: the level designers' command. Solves levels, measures how
// hard they are, checks the campaign's rules, generates candidate levels and
// writes the levels' page of the documentation.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/world.h"
#include "levels.h"

// Both commands receive only the arguments after their own option, and what they return becomes
// the exit code.
int GenerateCommand(int argc, char** argv);  // generate.cpp
int DocCommand(int argc, char** argv);       // doc.cpp

namespace {

// Goes to stderr, so it never mixes with a report or CSV sent to stdout. It only prints; the
// callers choose the exit code.
void Usage() {
  std::fprintf(stderr,
               "usage: vantrel-solve WORLD [LEVEL]           a best solution of every level\n"
               "       vantrel-solve --stats WORLD... [--level N] [--limit POSITIONS]\n"
               "       vantrel-solve --csv WORLD... [--level N] [--limit POSITIONS]\n"
               "       vantrel-solve --check WORLD...        the campaign's rules\n"
               "       vantrel-solve --generate [options]    candidate levels (--generate --help)\n"
               "       vantrel-solve --doc DIR WORLD...      writes DIR/levels.md and its chart\n"
               "A WORLD is a world file (.wld) or a world's text form (data/worlds/*.txt).\n");
}

// Columns are compared first; rows matter only when the columns are equal.
const char* Direction(const SolverAction& a) {
  if (a.col < a.col2) return "left";
  if (a.col > a.col2) return "right";
  if (a.row < a.row2) return "up";
  return "down";
}

// Returns 0 when every requested level is solved and its solution replays, 1 when the world cannot
// be read or a level fails, and 2 for a level outside the world.
int Solve(const char* path, const char* levelText) {
  std::string error;
  World* world = ReadAnyWorld(path, &error);
  if (!world) {
    std::fprintf(stderr, "vantrel-solve: %s: %s\n", path, error.c_str());
    return 1;
  }
  int first = 0, last = world->levelCount - 1;
  if (levelText) {
    first = last = std::atoi(levelText);
    if (first < 0 || first >= world->levelCount) {
      std::fprintf(stderr, "vantrel-solve: the world has levels 0 to %d\n", world->levelCount - 1);
      FreeToolWorld(world);
      return 2;
    }
  }
  std::printf("%s (number %d, %d levels)\n", world->name, world->number, world->levelCount);
  int unsolved = 0;
  for (int level = first; level <= last; level++) {
    int cells[64];
    CopyLevel(world, level, cells);
    std::vector<SolverAction> solution;
    SolverStats stats;
    bool solved = SolveLevel(cells, &solution, nullptr, &stats);
    // False covers two outcomes, and stats.gaveUp separates a search stopped at its limit from a
    // proof that no solution exists.
    if (!solved) {
      unsolved++;
      std::printf("level %d: %s (%ld positions searched)\n", level,
                  stats.gaveUp ? "not proven within the limit" : "no solution", stats.states);
      continue;
    }
    std::printf("level %d: %zu actions (%d moves, %d swaps, proof %ld positions):", level,
                solution.size(), stats.moves, stats.swaps, stats.proof);
    for (const SolverAction& a : solution) {
      if (a.kind == SolverSwap)
        std::printf(" swap(%d,%d|%d,%d)", a.col, a.row, a.col2, a.row2);
      else
        std::printf(" %s", Direction(a));
    }
    std::printf("\n");
    // Plays the printed line through again as a check on the solver itself. A mismatch counts as
    // unsolved, so scripts see it in the exit code.
    if (!ReplaySolution(cells, solution)) {
      std::printf("level %d: the solution does not replay!\n", level);
      unsolved++;
    }
  }
  FreeToolWorld(world);
  return unsolved ? 1 : 0;
}

// Reads the worlds named on the command line and measures their levels
// (or the one level given with --level).
bool MeasureArguments(int argc, char** argv, std::vector<LevelEntry>* entries,
                      std::vector<std::vector<LevelEntry>>* worlds) {
  // All arguments are parsed before any world is read, so an option also applies to worlds named
  // before it: A.wld --level 3 B.wld measures level 3 of both.
  SolverOptions options;
  int onlyLevel = -1;
  std::vector<const char*> paths;
  for (int i = 0; i < argc; i++) {
    // When --level or --limit comes last with no value, it falls through to the unknown option
    // message.
    if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      onlyLevel = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
      options.maxStates = std::atol(argv[++i]);
      // The limit has a floor: --limit 50 searches with 1000 positions.
      if (options.maxStates < 1000) options.maxStates = 1000;
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "vantrel-solve: unknown option %s\n", argv[i]);
      return false;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.empty()) {
    Usage();
    return false;
  }
  for (const char* path : paths) {
    std::string error;
    World* world = ReadAnyWorld(path, &error);
    if (!world) {
      std::fprintf(stderr, "vantrel-solve: %s: %s\n", path, error.c_str());
      return false;
    }
    // Tested for each world, as their level counts may differ. The default of -1 passes and means
    // every level.
    if (onlyLevel >= world->levelCount) {
      std::fprintf(stderr, "vantrel-solve: %s has levels 0 to %d\n", path, world->levelCount - 1);
      FreeToolWorld(world);
      return false;
    }
    std::vector<LevelEntry> measured;
    MeasureWorld(world, &options, &measured, onlyLevel);
    // The measured entries hold their own copies, so the world can go before they are used.
    FreeToolWorld(world);
    // The reports need one flat list, while Check needs the levels grouped by world; callers
    // without that need pass null.
    entries->insert(entries->end(), measured.begin(), measured.end());
    if (worlds) worlds->push_back(measured);
  }
  return true;
}

int Check(int argc, char** argv) {
  std::vector<LevelEntry> entries;
  std::vector<std::vector<LevelEntry>> worlds;
  if (!MeasureArguments(argc, argv, &entries, &worlds)) return 2;
  // Each world is compared with the one before it, so the order on the command line must not
  // matter: 3, 1, 2 is checked as 1, 2, 3.
  std::sort(worlds.begin(), worlds.end(), [](const auto& a, const auto& b) {
    return (a.empty() ? 0 : a.front().number) < (b.empty() ? 0 : b.front().number);
  });
  int failures = 0;
  double previous = -1;
  int previousNumber = 0;
  for (const auto& world : worlds) {
    if (world.empty()) continue;
    int number = world.front().number;
    if (number < FirstCampaignWorld || number > LastCampaignWorld) {
      std::printf("%s (number %d): not a campaign world, not checked\n", world.front().world.c_str(),
                  number);
      continue;
    }
    std::vector<std::string> broken;
    // Medians are compared only between consecutive numbers. Given worlds 1, 2 and 4, world 2 is
    // held against 1, but 4 gets -1 and skips that rule. World 1 follows the initial number 0 and
    // so receives the initial -1.
    CheckCampaignWorld(world, previousNumber == number - 1 ? previous : -1, &broken);
    std::printf("%s (number %d): median difficulty %.1f, %s\n", world.front().world.c_str(), number,
                MedianDifficulty(world), broken.empty() ? "keeps every rule" : "breaks:");
    for (const std::string& line : broken) std::printf("  %s\n", line.c_str());
    // Adds one per world that breaks a rule, however many lines it has.
    failures += !broken.empty();
    // Recorded even when the world broke rules, so the next one still has a median to beat.
    previous = MedianDifficulty(world);
    previousNumber = number;
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "--stats") == 0 || std::strcmp(command, "--csv") == 0) {
    std::vector<LevelEntry> entries;
    if (!MeasureArguments(argc - 2, argv + 2, &entries, nullptr)) return 2;
    // The third character tells the two accepted options apart: s in --stats, c in --csv.
    if (command[2] == 's')
      PrintReport(stdout, entries);
    else
      PrintCsv(stdout, entries);
    return 0;
  }
  if (std::strcmp(command, "--check") == 0) return Check(argc - 2, argv + 2);
  if (std::strcmp(command, "--generate") == 0) return GenerateCommand(argc - 2, argv + 2);
  if (std::strcmp(command, "--doc") == 0) return DocCommand(argc - 2, argv + 2);
  // The known options have returned by now, so a leading dash here is an unknown one. Solving
  // takes at most a world and a level, hence the limit of three arguments.
  if (command[0] == '-' || argc > 3) {
    Usage();
    return 2;
  }
  return Solve(argv[1], argc == 3 ? argv[2] : nullptr);
}
