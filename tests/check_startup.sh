#!/usr/bin/env bash
# Starts the real game on SDL's dummy video and audio drivers, lets it run its
# start-up frames and the title screen for a moment, ends it with SIGTERM (and
# once more with SIGINT, and with SIGHUP as when its terminal closes) and
# checks the exit code, the start-up log and the save file. Also checks that
# a window that cannot be made ends the program with a message and a failure
# code, and that a save that fails on the way out is told.
# Arguments: build folder, source folder.
set -u
build="$1"
game="$build/game"
fail=0
say() { echo "check_startup: $*"; }

source "$2/tests/support/game_folder.sh"
cp "$game/vantrel" "$work/vantrel"
mkdir "$work/cwd"

expected_log="DD Create: Ok
DD Set Cooperative Level: Ok
DD Set Display Mode: Ok
DD Create Primary Surface: Ok
DD Create Back Surface: Ok
Pixel Format R Mask:     f800
Pixel Format G Mask:      7e0
Pixel Format B Mask:       1f
Screen Width: 640
Screen Height: 480
Screen Depth: 16
Sound Is Enabled"

run_and_signal() {
  local signal="$1" windowed="$2"
  rm -f "$work/Log.txt" "$work/Games.bin"
  # Started from another folder: the data is found beside the binary; the
  # saves go to the folder VANTREL_HOME names.
  (cd "$work/cwd" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VANTREL_WINDOWED="$windowed" \
     VANTREL_HOME="$work" exec ../vantrel >"$work/out.txt" 2>&1) &
  local pid=$!
  # 53 start-up frames take under a second at 60 Hz; give it three.
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    say "the game ended by itself with code $? before $signal:"
    cat "$work/out.txt"
    fail=1
    return
  fi
  kill "-$signal" "$pid"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    say "the game did not end within 10 s of $signal"
    kill -KILL "$pid"
    fail=1
    return
  fi
  wait "$pid"
  local rc=$?
  if [ $rc -ne 0 ]; then
    say "exit code $rc after $signal (expected 0); output:"
    cat "$work/out.txt"
    fail=1
  fi
  if [ "$(cat "$work/Log.txt" 2>/dev/null)" != "$expected_log" ]; then
    say "Log.txt after $signal differs from the expected lines:"
    diff <(echo "$expected_log") "$work/Log.txt"
    fail=1
  fi
  if [ ! -s "$work/Games.bin" ]; then
    say "Games.bin was not written on the way out ($signal)"
    fail=1
  fi
  if ! grep -q "HAS FOCUS" "$work/out.txt"; then
    say "the game never had the focus ($signal)"
    fail=1
  fi
}

run_and_signal TERM ""
run_and_signal INT 1
run_and_signal HUP ""

# Games.bin cannot be replaced (a folder of that name): the run still ends
# with 0, and the player is told on standard error and in the log.
rm -f "$work/Log.txt"
rm -rf "$work/Games.bin"
mkdir -p "$work/Games.bin/kept"
(cd "$work/cwd" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VANTREL_HOME="$work" \
   exec ../vantrel >"$work/out.txt" 2>&1) &
pid=$!
sleep 3
kill -TERM "$pid"
wait "$pid"
rc=$?
if [ $rc -ne 0 ]; then
  say "exit code $rc after a failed save (expected 0)"
  fail=1
fi
for where in "$work/out.txt" "$work/Log.txt"; do
  if ! grep -q "The games could not be saved (replacing Games.bin" "$where"; then
    say "the failed save is not told in $(basename "$where"):"
    cat "$where"
    fail=1
  fi
done
if ls "$work" | grep -q "Games.bin.tmp"; then
  say "the failed save left its temporary file"
  fail=1
fi
rm -rf "$work/Games.bin"

# A video driver that does not exist: no window, a message, a failure code.
(cd "$work" && SDL_VIDEODRIVER=no_such_driver SDL_AUDIODRIVER=dummy VANTREL_HOME="$work" ./vantrel >"$work/out.txt" 2>&1)
rc=$?
if [ $rc -eq 0 ]; then
  say "a game without a window ended with code 0"
  fail=1
fi
if ! grep -qi "window" "$work/out.txt"; then
  say "no message about the window:"
  cat "$work/out.txt"
  fail=1
fi

if [ $fail -eq 0 ]; then say "ok"; fi
exit $fail
