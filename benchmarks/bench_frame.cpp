// What one frame of the game costs, beside a plain memcpy of one 640x480
// 16-bit frame measured in the same run (the yardstick: the ratios stay
// comparable from machine to machine and under load).
//
// - DrawFrame: the drawing of a game frame as the main loop runs it
//   (background, star field, HUD, every actor), on the null platform, whose
//   flip only counts. "full_board": a board full of blocks, nearly all
//   animated, with the marble rolling along the bottom row for the whole
//   measurement (the level starts again, untimed, whenever the marble has
//   crossed). "key_opens_locks": the
//   worst case, a key opening 62 locks at once: 62 blasts and a coin ring
//   over the board, about 140 live actors, timed while the blasts last.
// - WholeFrame: the same full-board frame on SDL's dummy video driver in a
//   1280x960 window, as the main loop runs it: the event pump, the frame,
//   and the flip with its present (conversion, scaling, hand-over to the
//   window), without the wait for the next refresh. Once per way of
//   presenting: "surface" (the game's own conversion into the window
//   surface, the default there), "texture" (a 32-bit texture through SDL's
//   software renderer) and "texture16" (a 16-bit texture, SDL converting and
//   scaling: the way of earlier versions).
// - Present: the present alone of a picture in which every pixel changed
//   (two pictures in turn), the most a frame can cost.
//
// Times are CPU times of the thread; the ratios printed at the end divide
// each median by the memcpy's median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/display.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "shell/actor.h"
#include "shell/shell.h"
#include "support/play.h"

namespace {

constexpr int FrameBytes = 640 * 480 * 2;

// The marble starts at the bottom left and rolls along the bottom row,
// under seven rows of blocks, nearly all of them animated (arrows, skulls,
// bombs, keys, coins, gems, warps, locks, stones).
// clang-format off
const play::Level fullBoard = {
    "E^v<>X*#",
    "BkcCWL^v",
    "<>XB*kcC",
    "WLo^v<>X",
    "*BkcCWLo",
    "^v<>XB*k",
    "cCWLo^v<",
    "S#######"};

// A key beside the start and 62 locks.
const play::Level keyAndLocks = {
    "SkLLLLLL",
    "LLLLLLLL",
    "LLLLLLLL",
    "LLLLLLLL",
    "LLLLLLLL",
    "LLLLLLLL",
    "LLLLLLLL",
    "LLLLLLLL"};
// clang-format on

int LiveActors() {
  int n = 0;
  for (int i = 0; i <= maxUsedActor; i++)
    if (actorPool[i].inUse) n++;
  return n;
}

// Which display the game draws on now.
bool onSdl = false;

void UseNullDisplay() {
  play::SetUp();
  if (!onSdl) return;
  CloseDisplay();
  I_DestroyWindow();
  I_SelectBackend(PlatformNull);
  I_CreateWindow("Vantrel", true);
  InitDisplay();
  onSdl = false;
}

// SDL's dummy video driver, a 1280x960 window, the given way of presenting;
// the flip does not wait for the next refresh.
bool UseSdlDisplay(const char* present) {
  play::SetUp();
  CloseDisplay();
  I_DestroyWindow();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("VANTREL_WINDOW_SIZE", "1280x960", 1);
  setenv("VANTREL_PRESENT", present, 1);
  I_SelectBackend(PlatformSDL);
  onSdl = I_CreateWindow("Vantrel", true);
  if (!onSdl) return false;
  InitDisplay();
  I_SetFlipPacing(false);
  // Drain the window's first messages (activation, focus).
  int code = 0;
  RunLoopOnce(&code);
  appActive = True;
  return DisplayReady();
}

// Starts the full-board level (untimed) and sends the marble right.
void StartCrossing() {
  play::LoadWorld({fullBoard});
  play::StartLevel(0);
  MarbleState* m = play::MarbleData();
  if (m) {
    m->targetCol = 7;
    m->targetRow = 7;
  }
}

bool MarbleCrossing() {
  MarbleState* m = play::MarbleData();
  return m && m->targetCol >= 0 && endCountdown < 0;
}

// One frame as the main loop runs it.
void LoopFrame(bool sdl) {
  if (sdl) {
    int code = 0;
    RunLoopOnce(&code);
  } else {
    play::Frame();
  }
}

void RunCrossing(benchmark::State& state, bool sdl) {
  bool started = false;
  int restarts = 0;
  for (auto _ : state) {
    if (!started || !MarbleCrossing()) {
      started = true;
      state.PauseTiming();
      StartCrossing();
      ++restarts;
      state.ResumeTiming();
    }
    LoopFrame(sdl);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["restarts"] = restarts;
}

void BM_CopyFrame(benchmark::State& state) {
  std::vector<char> from(FrameBytes, 1), to(FrameBytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), FrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void BM_DrawFrame_full_board(benchmark::State& state) {
  UseNullDisplay();
  RunCrossing(state, false);
}

void BM_DrawFrame_key_opens_locks(benchmark::State& state) {
  UseNullDisplay();
  int most = 0;
  int window = 0;
  for (auto _ : state) {
    if (window == 0) {
      // Untimed: the level starts again and the marble steps onto the key.
      state.PauseTiming();
      play::LoadWorld({keyAndLocks});
      play::StartLevel(0);
      if (MarbleState* m = play::MarbleData()) {
        m->targetCol = 1;
        m->targetRow = 0;
      }
      for (int i = 0; i < 200 && LiveActors() < 100; i++) play::Frame();
      window = 36;  // the blasts last 40 time units
      state.ResumeTiming();
    }
    play::Frame();
    most = std::max(most, LiveActors());
    --window;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["actors"] = most;
}

void WholeFrame(benchmark::State& state, const char* present) {
  if (!UseSdlDisplay(present)) {
    state.SkipWithError("no window on the dummy driver");
    return;
  }
  state.SetLabel(I_PresentName());
  RunCrossing(state, true);
  UseNullDisplay();
}

void BM_WholeFrame_surface(benchmark::State& state) { WholeFrame(state, "surface"); }
void BM_WholeFrame_texture(benchmark::State& state) { WholeFrame(state, "texture"); }
void BM_WholeFrame_texture16(benchmark::State& state) { WholeFrame(state, "texture16"); }

// The present alone, every pixel different from the last picture.
void Present(benchmark::State& state, const char* present) {
  if (!UseSdlDisplay(present)) {
    state.SkipWithError("no window on the dummy driver");
    return;
  }
  state.SetLabel(I_PresentName());
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int pitch = ScreenPitch();
    if (uint16_t* p = LockScreen(0, 0, 640, 480)) {
      for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) p[y * pitch + x] = (uint16_t)(x * 97 + y * 31 + turn);
      UnlockScreen();
    }
    turn += 0x0821;
    state.ResumeTiming();
    FlipScreen();
  }
  UseNullDisplay();
}

void BM_Present_surface(benchmark::State& state) { Present(state, "surface"); }
void BM_Present_texture(benchmark::State& state) { Present(state, "texture"); }
void BM_Present_texture16(benchmark::State& state) { Present(state, "texture16"); }

BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrame_full_board)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrame_key_opens_locks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrame_surface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrame_texture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrame_texture16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present_surface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present_texture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present_texture16)->Unit(benchmark::kMicrosecond);

// Prints the runs as usual, then every median as a ratio to the memcpy's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0.0 : v[v.size() / 2];
    };
    auto copy = times.find("BM_CopyFrame");
    if (copy == times.end()) return;
    double base = median(copy->second);
    std::printf("\nMedian CPU time per frame, and as a multiple of one frame's memcpy (%.1f us):\n",
                base);
    for (const auto& [name, list] : times)
      std::printf("  %-32s %9.1f us  %6.2f x memcpy\n", name.c_str(), median(list),
                  base > 0 ? median(list) / base : 0.0);
  }

 private:
  std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
