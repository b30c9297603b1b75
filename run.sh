#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game
# (for example --windowed).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build"
cd "$here/build/game"
exec ./vantrel "$@"
