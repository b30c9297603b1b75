// The cost of one game frame as the main loop runs it: background, star
// field, HUD, a full board of 64 animated blocks, the marble rolling across
// it, markers, pointer and the flip, on the null display. A frame at 60 Hz
// has 16.7 ms; this shows how little of it the game needs.
#include <benchmark/benchmark.h>

#include "support/play.h"

namespace {

// A full board: arrows, skulls, bombs, keys, coins and gems all animate.
const play::Level fullBoard = {
    "S#^v<>#*", "#XBkcC#=", "##o#W#L#", "^#####v#",
    "#C#c#k##", "#<#>#B##", "*##X####", "#######E"};

void BM_GameFrame(benchmark::State& state) {
  play::LoadWorld({fullBoard});
  play::StartLevel(0);
  play::DragMarbleTo(6, 0);
  for (auto _ : state) play::Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
