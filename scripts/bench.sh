#!/usr/bin/env bash
# Runs every speed measurement of the game:
#   - bench_frame: one frame's drawing, the whole frame with its present on
#     SDL's dummy video driver in a 1280x960 window (each way of presenting),
#     the present alone, and the worst case of a key opening 62 locks, each
#     as a multiple of a memcpy of one 640x480 frame measured in the same run;
#   - bench_convert: the upload of a full-screen picture;
#   - scripts/measure_game.py: the running game as a whole process (start-up
#     to the first frame, share of a core, peak memory, time to stop) on the
#     dummy driver and, when Xvfb is installed, on a virtual X server.
# docs/performance.md explains the figures.
#   scripts/bench.sh [build folder]      (default: build)
# Extra arguments for measure_game.py go in MEASURE_ARGS ("--runs 3").
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
cmake --build "$build" --target vantrel bench_frame bench_convert present_probe
export SDL_AUDIODRIVER=dummy
echo "== bench_frame"
"$build/benchmarks/bench_frame" --benchmark_repetitions=5
echo
echo "== bench_convert"
"$build/benchmarks/bench_convert"
echo
echo "== the running game"
# shellcheck disable=SC2086
python3 "$here/scripts/measure_game.py" --game "$build/game" \
  --probe "$build/benchmarks/libpresent_probe.so" ${MEASURE_ARGS:-}
