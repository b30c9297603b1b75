#!/usr/bin/env bash
# Builds the game, its tests and its fuzzers with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, -O1) in build-asan/, taking the
# generated pictures and sounds from the main build (build/game), which
# must have been built first.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
main="${VANTREL_MAIN_BUILD:-$here/build}"
out="${VANTREL_ASAN_BUILD:-$here/build-asan}"
if [ ! -d "$main/game/Graphics" ] || [ ! -d "$main/game/Sounds" ]; then
  echo "sanitized_build.sh: build the main build first ($main/game has no pictures or sounds)" >&2
  exit 1
fi
# Warnings are made errors by the main build (gcc); clang's own warnings
# here are told, not fatal.
CC=clang CXX=clang++ cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DVANTREL_SANITIZE=ON -DVANTREL_FUZZ=ON -DVANTREL_WERROR=OFF \
  -DVANTREL_GAME_DATA_FROM="$main/game" >/dev/null
cmake --build "$out"
