#!/bin/bash
# Fuzzes the picture readers for a short while: the GFX reader, the ILBM
# reader and ByteRun1, each built with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own, then run for
# FUZZ_SECONDS (20 by default) from the committed seed corpora.
# Arguments: build folder, source folder.
set -u
build="$1"
source="$2"
seconds="${FUZZ_SECONDS:-20}"
out="$build/fuzz"
mkdir -p "$out"

compiler="${FUZZ_CXX:-clang++}"
if ! command -v "$compiler" > /dev/null; then
  echo "FAIL: $compiler is missing (the fuzzers need clang)"
  exit 1
fi

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$source/src" -I"$source/tests/fuzz")
common=("$source/src/data/files.cpp" "$source/src/data/picture_limits.cpp"
        "$source/tests/fuzz/fuzz_support.cpp")

build_one() {
  local name="$1"
  shift
  if ! "$compiler" "${flags[@]}" "$@" -o "$out/$name" 2> "$out/$name.build.log"; then
    cat "$out/$name.build.log"
    echo "FAIL: building $name"
    return 1
  fi
}

failures=0
build_one fuzz_gfx "$source/tests/fuzz/fuzz_gfx.cpp" "$source/src/data/gfx.cpp" "${common[@]}" || failures=$((failures + 1))
build_one fuzz_ilbm "$source/tests/fuzz/fuzz_ilbm.cpp" "$source/src/data/ilbm.cpp" "${common[@]}" || failures=$((failures + 1))
build_one fuzz_byterun1 "$source/tests/fuzz/fuzz_byterun1.cpp" "$source/src/data/ilbm.cpp" "${common[@]}" || failures=$((failures + 1))
[ "$failures" -eq 0 ] || exit 1

for target in gfx ilbm byterun1; do
  # New inputs go to a scratch folder; the committed seeds stay as they are.
  scratch="$out/corpus_$target"
  mkdir -p "$scratch"
  echo "fuzzing $target for $seconds s"
  if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "./fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 -artifact_prefix="$out/crash_${target}_" \
          "$scratch" "$source/tests/fuzz/corpus/$target" > "$out/$target.log" 2>&1); then
    tail -n 60 "$out/$target.log"
    echo "FAIL: fuzz_$target found a fault (inputs saved as $out/crash_${target}_*)"
    failures=$((failures + 1))
  else
    grep -E "stat::number_of_executed_units|cov:" "$out/$target.log" | tail -n 2
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "fuzzing: no faults found"
