#!/usr/bin/env bash
# Kills the real game (SIGKILL) at many moments while it saves Games.bin on
# its way out, and counts what each kill left: the old file, the new one, or
# a torn one (there must be none). Games.bin is made large (the most slots
# the game keeps, with the longest names) so that a save lasts long enough
# to be hit; a kill that left the save's temporary file behind landed
# inside the save. The next start removes those temporary files.
# KILLS (default 30) sets how many kills; while fewer than 3 have landed
# inside a save (a fast machine saves in a millisecond), up to ten times as
# many are made.
# Arguments: build folder, source folder.
set -u
build="$1"
game="$build/game"
kills="${KILLS:-30}"
say() { echo "check_save_kills: $*"; }

source "$2/tests/support/game_folder.sh"

# The old file: 1000 slots of 259-byte names with progress in the shipped
# worlds and in one world no longer there (dropped on saving, so the new
# file differs).
python3 - "$work/old.bin" <<'PY'
import struct, sys
L = lambda v: struct.pack('<i', v)
out = b'SGNV' + L(1000) + L(17) + L(1)
for s in range(1000):
    out += ('Player %d ' % s).ljust(259, 'x').encode() + b'\0' + L(s * 10) + L(0) + L(5)
    for number in (-10, 1, 2, 501, 77777):
        out += L(number) + L(1) + L(2)
out += L(0)
open(sys.argv[1], 'wb').write(out)
PY

# Starts the game on the old file, ends it with SIGTERM and, unless the
# delay is "none", kills it that many seconds later.
run() {
  local delay="$1"
  cp "$work/old.bin" "$work/Games.bin"
  rm -f "$work/Log.txt"
  (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VANTREL_HOME="$work" \
     exec "$game/vantrel" >/dev/null 2>&1) &
  local pid=$!
  # Up once start-up is over: the log is complete then.
  local waited=0
  while ! grep -q "Sound Is" "$work/Log.txt" 2>/dev/null && [ $waited -lt 200 ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
  if [ "$delay" = "none" ]; then
    kill -TERM "$pid" 2>/dev/null
  else
    # Timed to a tenth of a millisecond: a game waiting for its next frame
    # may save within a millisecond of the signal.
    python3 -c 'import os, signal, sys, time
pid, delay = int(sys.argv[1]), float(sys.argv[2])
os.kill(pid, signal.SIGTERM)
time.sleep(delay)
try:
    os.kill(pid, signal.SIGKILL)
except ProcessLookupError:
    pass' "$pid" "$delay"
  fi
  wait "$pid" 2>/dev/null
}

# The new file, from a run that is not killed.
run none
cp "$work/Games.bin" "$work/new.bin"
if cmp -s "$work/new.bin" "$work/old.bin" || [ ! -s "$work/new.bin" ]; then
  say "the save of an unkilled run is missing or unchanged"
  exit 1
fi

old=0 new=0 torn=0 inside=0
i=0
while [ "$i" -lt "$kills" ] || { [ "$inside" -lt 3 ] && [ "$i" -lt $((kills * 10)) ]; }; do
  i=$((i + 1))
  # Kill moments spread over the frame that sees the signal and the save,
  # closer together near the signal, where a quick machine saves.
  delay=$(awk -v i="$i" -v n="$kills" 'BEGIN { f = ((i - 1) % n) / n; printf "%.6f", 0.040 * f * f * f }')
  # (The shell tells of each killed game on standard error: not wanted.)
  run "$delay" 2>/dev/null
  if cmp -s "$work/Games.bin" "$work/old.bin"; then
    old=$((old + 1))
  elif cmp -s "$work/Games.bin" "$work/new.bin"; then
    new=$((new + 1))
  else
    torn=$((torn + 1))
    cp "$work/Games.bin" "$work/torn_$i.bin"
  fi
  if ls "$work" | grep -q '^Games\.bin\.tmp-'; then
    inside=$((inside + 1))
  fi
  # A temporary file stays until the next start (one at most: the last).
  temps=$(ls "$work" | grep -c '^Games\.bin\.tmp-')
  if [ "$temps" -gt 1 ]; then
    say "$temps temporary files after kill $i: the start did not remove the old ones"
    torn=$((torn + 1))
  fi
done

say "$i kills: $old old files, $new new files, $torn torn; $inside kills landed inside a save"
fail=0
if [ "$torn" -ne 0 ]; then
  say "torn files: $torn"
  fail=1
fi
if [ "$inside" -eq 0 ]; then
  say "no kill landed inside a save: the moments miss the save"
  fail=1
fi
# A clean run afterwards leaves no temporary file.
run none
if ls "$work" | grep -q '^Games\.bin\.tmp'; then
  say "a temporary file is left after a clean run"
  fail=1
fi
[ $fail -eq 0 ] && say "ok"
exit $fail
