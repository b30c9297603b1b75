#!/usr/bin/env bash
# The soak for the record: the soak test's random input through every scene
# for as long as asked, with the process's memory (resident set) sampled
# beside it.
#   scripts/soak.sh [--build DIR] [--minutes N] [--seed N] [--every SECONDS]
# The build is the main one (build/) unless another is named (build-asan/
# runs it under the sanitizers). Samples go to <build>/soak/rss.csv
# (seconds, frames, resident kilobytes); the test's own lines to
# <build>/soak/soak.log.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
minutes=60
seed=1
every=30
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --minutes) minutes="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --every) every="$2"; shift 2 ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
binary="$build/tests/test_soak"
if [ ! -x "$binary" ]; then
  echo "soak.sh: $binary is missing (build the tests first)" >&2
  exit 1
fi
out="$build/soak"
mkdir -p "$out"
echo "seconds,frames,rss_kb" > "$out/rss.csv"

VANTREL_SOAK_SECONDS=$((minutes * 60)) VANTREL_SOAK_SEED="$seed" VANTREL_SOAK_REPORT=600 \
  "$binary" --gtest_filter='Soak.*' > "$out/soak.log" 2>&1 &
pid=$!
start=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  frames=$(grep -o '^soak: [0-9]* frames' "$out/soak.log" | tail -n 1 | awk '{ print $2 }')
  [ -n "$rss" ] && echo "$(( $(date +%s) - start )),${frames:-0},$rss" >> "$out/rss.csv"
  sleep "$every"
done
wait "$pid"
rc=$?
tail -n 3 "$out/soak.log"
echo "soak.sh: $(wc -l < "$out/rss.csv") memory samples in $out/rss.csv; first and last:"
sed -n '2p;$p' "$out/rss.csv"
exit $rc
