// The solver's speed: the exact search (positions kept a second) on levels
// whose proofs are small, middling and a few hundred thousand positions,
// and the whole measure of a level (every figure of the report).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/world.h"
#include "game/solver.h"

namespace {

// The cells of a level given as the eight rows of its text form.
std::vector<int> Level(const std::vector<std::string>& rows) {
  std::string text = "name Bench\nnumber 1\ngems 16\nlevel 0\n";
  for (const std::string& row : rows) text += row + "\n";
  static World world;
  WorldFromText(text, &world, nullptr);
  return std::vector<int>(world.cells, world.cells + 64);
}

// The last level of the second world: one swap, a proof of some 9000.
const std::vector<std::string> middling = {"S#o=*==.", "..#...=.", "k#o=B=L.", "..=...=.",
                                           "c.=.X=#.", "..o#=.=.", "..E.W#o*", ".....W.."};
// A generated candidate for the hard end: one swap, a proof of 340474.
const std::vector<std::string> hard = {".SX.....", "##o#o*..", "B####...", ".BXoX...",
                                       ".BXB#X..", "XB##.#o.", "X..#..#B", ".....E#."};

void Solve(benchmark::State& state, const std::vector<std::string>& rows) {
  std::vector<int> cells = Level(rows);
  long positions = 0;
  for (auto _ : state) {
    SolverStats stats;
    bool solved = SolveLevel(cells.data(), nullptr, nullptr, &stats);
    benchmark::DoNotOptimize(solved);
    positions += stats.states;
  }
  state.counters["positions/s"] = benchmark::Counter((double)positions, benchmark::Counter::kIsRate);
}

void BM_SolveMiddling(benchmark::State& state) { Solve(state, middling); }
void BM_SolveHard(benchmark::State& state) { Solve(state, hard); }

void Measure(benchmark::State& state, const std::vector<std::string>& rows) {
  std::vector<int> cells = Level(rows);
  for (auto _ : state) {
    LevelFigures f;
    MeasureLevel(cells.data(), nullptr, &f);
    benchmark::DoNotOptimize(f.difficulty);
  }
}

void BM_MeasureMiddling(benchmark::State& state) { Measure(state, middling); }
void BM_MeasureHard(benchmark::State& state) { Measure(state, hard); }

BENCHMARK(BM_SolveMiddling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveHard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureMiddling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureHard)->Unit(benchmark::kMillisecond);

}  // namespace
