#!/bin/bash
# Runs every fuzzer for a short while (FUZZ_SECONDS, 10 by default) from
# the seed corpora: the picture readers, a picture drawn frame by frame and
# as text, the world file and its text form, Games.bin and the language
# files. Registered only in a build with the fuzzers (the sanitizer build).
# Arguments: build folder, source folder.
set -u
build="$1"
source="$2"
exec bash "$source/scripts/fuzz.sh" --build "$build" --seconds "${FUZZ_SECONDS:-10}"
