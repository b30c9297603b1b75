#!/usr/bin/env bash
# Runs every speed measurement of the game:
#   - every benchmark in benchmarks/ (bench_*.cpp), among them
#     - bench_frame: one frame's drawing, the whole frame with its present
#       on SDL's dummy video driver in a 1280x960 window (each way of
#       presenting), the present alone, and the worst case of a key opening
#       62 locks, each as a multiple of a memcpy of one 640x480 frame
#       measured in the same run (five repetitions: medians);
#     - bench_convert: the upload of a full-screen picture;
#     - bench_solver: the level solver;
#   - scripts/measure_game.py: the running game as a whole process (start-up
#     to the first frame, share of a core, peak memory, time to stop) on the
#     dummy driver and, when Xvfb is installed, on a virtual X server.
# docs/performance.md explains the figures.
#   scripts/bench.sh [build folder]      (default: build)
# Extra arguments for measure_game.py go in MEASURE_ARGS ("--runs 3").
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
benches=()
for source in "$here"/benchmarks/bench_*.cpp; do
  benches+=("$(basename "$source" .cpp)")
done
cmake --build "$build" --target vantrel present_probe "${benches[@]}"
export SDL_AUDIODRIVER=dummy
for bench in "${benches[@]}"; do
  echo "== $bench"
  if [ "$bench" = bench_frame ]; then
    "$build/benchmarks/$bench" --benchmark_repetitions=5
  else
    "$build/benchmarks/$bench"
  fi
  echo
done
echo "== the running game"
# shellcheck disable=SC2086
python3 "$here/scripts/measure_game.py" --game "$build/game" \
  --probe "$build/benchmarks/libpresent_probe.so" ${MEASURE_ARGS:-}
