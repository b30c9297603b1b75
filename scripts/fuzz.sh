#!/usr/bin/env bash
# Runs the fuzzers, each for the given time, from seed corpora of the
# shipped data and the committed seeds; new inputs are kept in
# <build>/fuzz/corpus_<target> between runs, faults in <build>/fuzz/crash_*.
#   scripts/fuzz.sh [--build DIR] [--seconds N] [--slowest] [target...]
# --slowest then runs every input kept once more, one at a time, and tells
# the slowest (under the sanitizers, so an upper bound of the game's time).
# Targets: gfx ilbm byterun1 picture world worldtext games language (all by
# default). Without --build, the sanitizer build (build-asan) is made or
# brought up to date first.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build=""
seconds=60
slowest=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --slowest) slowest=1; shift ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  targets=(gfx ilbm byterun1 picture world worldtext games language)
fi
if [ -z "$build" ]; then
  build="$here/build-asan"
  bash "$here/scripts/sanitized_build.sh" || exit 1
fi
build="$(cd "$build" && pwd)"
out="$build/fuzz"
seeds="$out/seeds"
corpus="$here/tests/fuzz/corpus"
mkdir -p "$out"

# Seeds from the shipped data, beside the committed ones.
rm -rf "$seeds"
mkdir -p "$seeds"/{world,worldtext,language}
cp "$build"/game/Worlds/*.wld "$seeds/world/" 2>/dev/null
cp "$here"/data/worlds/*.txt "$seeds/worldtext/"
cp "$here"/data/Languages/*.txt "$seeds/language/"

# The seeds of a target: the shipped data's, and the committed ones (faults
# found before among them).
seed_dirs() {
  case "$1" in
    picture) echo "$corpus/gfx $corpus/ilbm" ;;
    *)
      [ -d "$seeds/$1" ] && echo "$seeds/$1"
      [ -d "$corpus/$1" ] && echo "$corpus/$1"
      ;;
  esac
}
max_len() {
  case "$1" in
    world) echo 17000 ;;
    *) echo 8192 ;;
  esac
}

failures=0
for target in "${targets[@]}"; do
  binary="$build/tests/fuzz/fuzz_$target"
  if [ ! -x "$binary" ]; then
    echo "FAIL: $binary is missing (a build with VANTREL_FUZZ=ON makes it)"
    failures=$((failures + 1))
    continue
  fi
  scratch="$out/corpus_$target"
  mkdir -p "$scratch"
  # shellcheck disable=SC2046
  if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$binary" -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=2 \
          -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
          -artifact_prefix="$out/crash_${target}_" \
          "$scratch" $(seed_dirs "$target") > "$out/$target.log" 2>&1); then
    tail -n 60 "$out/$target.log"
    echo "FAIL: fuzz_$target found a fault (inputs saved as $out/crash_${target}_*)"
    failures=$((failures + 1))
  else
    runs=$(grep -E "stat::number_of_executed_units" "$out/$target.log" | awk '{print $2}')
    echo "fuzz_$target: $runs runs in $seconds s, no fault"
    if [ "$slowest" = 1 ]; then
      # libFuzzer times each file it is given.
      worst=$( (cd "$out" && find "$scratch" -type f -print0 |
                xargs -0 -n 500 "$binary" -timeout=10 2>&1) |
               sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' | sort -n | tail -n 1)
      kept=$(find "$scratch" -type f | wc -l)
      echo "fuzz_$target: slowest of the $kept inputs kept: ${worst%% *} ms (${worst#* })"
    fi
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "fuzzing: no faults found"
