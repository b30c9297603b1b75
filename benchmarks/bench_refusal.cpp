// How long the readers take over the worst inputs they can meet: files that
// claim to be huge, files that never end, and the largest small pictures the
// limits still take. Each should be refused (or read) in well under 100 ms.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/image.h"
#include "data/ilbm.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "platform/i_system.h"
#include "shell/shell.h"

namespace {

// A scratch folder of the benchmarks' own, made the working folder.
struct Scratch {
  std::string dir;
  Scratch() {
    char pattern[] = "/tmp/vantrel-refusal-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir + "/Worlds");
    std::filesystem::create_directories(dir + "/Languages");
    if (chdir(dir.c_str()) != 0) std::abort();
    I_SelectBackend(PlatformNull);
    I_NullSetQuiet(true);
    if (TextTable.count == 0) InitTextTable();
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
};
Scratch& Folder() {
  static Scratch scratch;
  return scratch;
}

void Put(const char* path, const std::string& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Long(uint32_t v, bool big) {
  std::string s(4, 0);
  for (int i = 0; i < 4; i++) s[big ? 3 - i : i] = (char)(v >> (8 * i));
  return s;
}
std::string Word(uint16_t v) { return std::string{(char)(v >> 8), (char)v}; }

// An ILBM file whose header claims width x height x planes and whose body
// is `runs` packed runs of 128 bytes of alternate bits.
std::string Ilbm(int width, int height, int planes, int runs) {
  std::string bmhd = Word((uint16_t)width) + Word((uint16_t)height) + std::string(4, 0) +
                     std::string(1, (char)planes) + std::string(1, 0) + std::string(1, 1) +
                     std::string(1, 0) + std::string(4, 0) + Word(320) + Word(200);
  std::string packed;
  for (int r = 0; r < runs; r++) packed += std::string{(char)0x81, (char)0x55};
  return "FORM" + Long(4 + 8 + 20 + 8 + (uint32_t)packed.size(), true) + "ILBM" + "BMHD" +
         Long(20, true) + bmhd + "BODY" + Long((uint32_t)packed.size(), true) + packed;
}

void BM_RefuseWorldOfAGigabyte(benchmark::State& state) {
  Folder();
  World tags{};
  std::string bytes;
  WorldFileBytes(&tags, &bytes);
  Put("Worlds/Huge.wld", bytes.substr(0, 12));
  if (truncate("Worlds/Huge.wld", 1L << 30) != 0) state.SkipWithError("truncate");
  for (auto _ : state) benchmark::DoNotOptimize(LoadWorld("Worlds/Huge.wld"));
}
BENCHMARK(BM_RefuseWorldOfAGigabyte)->Unit(benchmark::kMicrosecond);

void BM_RefuseWorldThatNeverEnds(benchmark::State& state) {
  Folder();
  std::error_code ignored;
  std::filesystem::create_symlink("/dev/zero", "Worlds/Zero.wld", ignored);
  for (auto _ : state) benchmark::DoNotOptimize(LoadWorld("Worlds/Zero.wld"));
}
BENCHMARK(BM_RefuseWorldThatNeverEnds)->Unit(benchmark::kMicrosecond);

void BM_RefuseLanguageOfAGigabyte(benchmark::State& state) {
  Folder();
  Put("Languages/Huge.txt", "\"Untitled\" \"x\"");
  if (truncate("Languages/Huge.txt", 1L << 30) != 0) state.SkipWithError("truncate");
  for (auto _ : state) benchmark::DoNotOptimize(LoadTexts(&TextTable, "Languages/Huge.txt"));
}
BENCHMARK(BM_RefuseLanguageOfAGigabyte)->Unit(benchmark::kMicrosecond);

void BM_ReadLargestLanguage(benchmark::State& state) {
  Folder();
  // A megabyte of quoted strings, all of them keys' texts at their longest.
  std::string text;
  while (text.size() < (1u << 20) - 2000) text += "\"Untitled\" \"" + std::string(1023, 'u') + "\"\n";
  Put("Languages/Long.txt", text);
  for (auto _ : state) benchmark::DoNotOptimize(LoadTexts(&TextTable, "Languages/Long.txt"));
}
BENCHMARK(BM_ReadLargestLanguage)->Unit(benchmark::kMillisecond);

void BM_RefuseTinyIlbmOfHugeSize(benchmark::State& state) {
  Folder();
  Put("huge.iff", Ilbm(32000, 32000, 24, 1));
  for (auto _ : state) {
    Image image{};
    errorText[0] = 0;
    benchmark::DoNotOptimize(LoadILBM("huge.iff", &image));
    std::free(image.pixels);
    std::free(image.palette);
  }
}
BENCHMARK(BM_RefuseTinyIlbmOfHugeSize)->Unit(benchmark::kMicrosecond);

void BM_ReadIlbmOfTheLargestSize(benchmark::State& state) {
  Folder();
  // The largest picture the limits take, every byte of it packed (131 KB
  // of file) or only the first run (50 bytes).
  Put("largest.iff", Ilbm(2048, 1365, 24, state.range(0) ? 2048 * 1365 * 3 / 128 + 1 : 1));
  for (auto _ : state) {
    Image image{};
    benchmark::DoNotOptimize(LoadILBM("largest.iff", &image));
    std::free(image.pixels);
    std::free(image.palette);
  }
}
BENCHMARK(BM_ReadIlbmOfTheLargestSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadGamesOfAMegabyte(benchmark::State& state) {
  Folder();
  // Slots of empty names and no worlds: the most slots a megabyte holds
  // (the game keeps the first thousand).
  std::string file = "SGNV" + Long(80000, false) + Long(0, false) + Long(0, false);
  for (int s = 0; s < 80000; s++) file += std::string(1, 0) + std::string(12, 0);
  file += Long(0, false);
  Put("Games.bin", file);
  gamesFilePath = "Games.bin";
  for (auto _ : state) {
    LoadGames();
    state.PauseTiming();
    FreeGames();
    Clear(&GameList);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadGamesOfAMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
