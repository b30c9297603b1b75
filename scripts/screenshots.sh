#!/usr/bin/env bash
# Plays through the game's screens under a virtual X display and takes
# screenshots: the title, the menu, a level in play (with the pocket open
# and a block held) and the level editor; then the first level of every
# world in the game's Worlds/ folder, each in its own scene
# (world-<file>.png).
#   scripts/screenshots.sh [build folder] [worlds|training]   (default: build)
# With "worlds", only the worlds' first levels are shot. With "training", it
# shoots instead every tip of the training world in every language
# (training-<language>-<stage>.png), and the closing word the menu says
# after the last level (stage 70).
# The game must be built (build/game holds the binary and its data).
# Screenshots go to <build folder>/screenshots/.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
tour="${2:-}"
only_worlds=""
if [ "$tour" = "worlds" ]; then only_worlds=1; fi
game="$build/game"
out="$build/screenshots"
mkdir -p "$out"
[ -x "$game/vantrel" ] || { echo "no game in $game (build it first)"; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

# A free display number.
n=91
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp > "$out/xvfb.log" 2>&1 &
xvfb=$!
game_pid=""
work=""
cleanup() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2> /dev/null || true
    wait "$game_pid" 2> /dev/null || true
  fi
  kill "$xvfb" 2> /dev/null || true
  wait "$xvfb" 2> /dev/null || true
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=":$n" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

# A fresh copy of the game, so its save file starts clean; given a world's
# file name, the copy keeps that world alone.
work=$(mktemp -d)
start_game() {
  rm -rf "$work/game"
  mkdir -p "$work/game"
  cp -r "$game/." "$work/game/"
  rm -f "$work/game/Games.bin"
  if [ -n "${1:-}" ]; then
    find "$work/game/Worlds" -name '*.wld' ! -name "$1.wld" -delete
  fi
  (cd "$work/game" && VANTREL_HOME="$work/game" exec ./vantrel > "$out/game.log" 2>&1) &
  game_pid=$!
}
stop_game() {
  kill "$game_pid" 2> /dev/null || true
  wait "$game_pid" 2> /dev/null || true
  game_pid=""
  # Until its window is gone, the next game's could be mistaken for it.
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Vantrel$' > /dev/null 2>&1 || return 0
    sleep 0.1
  done
}

# The game's window, once it is shown (the display may be re-created while
# the game starts, so look again after a moment).
find_window() {
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Vantrel$' 2> /dev/null | tail -1 || true)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  echo "the game's window did not appear"; exit 1
}
# Starts the game and waits for its window.
open_game() {
  start_game "${1:-}"
  find_window
  sleep 2
  find_window
  geometry
}

# The window's size: the game scales its 640 x 480 screen to fill it.
geometry() {
  X=0 Y=0 WIDTH=640 HEIGHT=480
  eval "$(xdotool getwindowgeometry --shell "$win" 2> /dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')" || true
}
# Pointer moves and clicks in the game's own 640 x 480 coordinates.
move() {
  xdotool mousemove --window "$win" $(( ($1 * 2 + 1) * WIDTH / 1280 )) $(( ($2 * 2 + 1) * HEIGHT / 960 ))
  sleep 0.15
}
click() { move "$1" "$2"; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep "${3:-0.4}"; }
drag() {
  move "$1" "$2"; xdotool mousedown 1; sleep 0.2
  move "$3" "$4"; sleep 0.2; xdotool mouseup 1; sleep 0.3
}
key() {
  xdotool windowfocus "$win" 2> /dev/null || true
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep "${2:-0.3}"
}
# A screenshot of the window, and the same brought back to the game's own
# 640 x 480 pixels (<name>-1x.png) for checking positions.
shot() {
  sleep "${2:-0.3}"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"
  convert "$out/$1.png" -filter point -resize '640x480!' "$out/$1-1x.png"
  echo "  $out/$1.png"
}

# The training world in every language: each level from its start, every
# tip read and clicked away, then the level skip (a click on the rightmost
# pixel column) to the next one; the last level is played to its end.
training_tour() {
  local languages=(Deutsch English Francais)
  local stages=("1 2" "10 11 12" "20 21" "30 31" "40" "50 51" "60 61")
  for i in 0 1 2; do
    open_game
    click 320 240 2.5
    # The language list is open at start-up; its rows are 18 pixels apart.
    # Clicked twice, in case the menu was still fading in the first time.
    click 100 $((336 + 18 * i)) 1.0
    click 100 $((336 + 18 * i)) 1.0
    click 560 463 3.5
    for level in 0 1 2 3 4 5 6; do
      move 630 20
      sleep 1.2
      for stage in ${stages[$level]}; do
        shot "training-${languages[$i]}-$stage" 0.6
        click 630 20 0.3
      done
      click 639 240 0.4
    done
    # Level 7 skipped; level 8 played: through the warp, round the loop for
    # the coins and the gem, then over the bomb to the exit. The board is
    # five by five, its top-left cell at 308, 120.
    click 639 240 1.8
    local at_col=0 at_row=0
    for target in "2 0" "4 4" "2 4" "2 2" "0 2"; do
      set -- $target
      drag $((332 + 48 * at_col)) $((144 + 48 * at_row)) $((332 + 48 * $1)) $((144 + 48 * $2))
      move 630 20
      sleep 2.8
      at_col=$1 at_row=$2
      # The warp beside the start leads to the other one, at 4, 2.
      [ "$target" = "2 0" ] && at_col=4 at_row=2
    done
    # The won level gives way to the menu, which says a closing word.
    shot "training-${languages[$i]}-70" 3.0
    stop_game
  done
}

echo "Screenshots:"
if [ "$tour" = "training" ]; then
  training_tour
  echo "done"
  exit 0
fi
if [ -z "$only_worlds" ]; then
open_game
sleep 2
shot 01-title
click 320 240 2.5
move 600 300
shot 02-menu 0.5
# Hover the exit button for its tip, and the help tab.
move 287 106
shot 02-menu-tip 1.2
click 72 307 0.6
click 100 336 1.0
shot 03-menu-help 0.3
# Start the selected level.
click 560 463 3.5
move 600 460
shot 04-game 0.5
# Open the pocket's lid.
move 71 328
shot 04-game-pocket 0.8
# Back to the menu, pick the last world (the player's own) and play it.
click 58 450 2.0
drag 585 70 585 185
click 420 165 0.6
shot 05-menu-world 0.2
click 560 463 3.5
shot 07-game-world 0.3
# Close the tip, then hold a block of the first row and carry it.
click 625 20 0.5
move 376 189; xdotool mousedown 1; sleep 0.3; move 500 300; move 520 330
shot 08-game-hold 0.3
move 625 20; xdotool mouseup 1; sleep 0.3
key F1 2.5
move 300 300
shot 09-editor 0.3
move 400 250; xdotool mousedown 1; sleep 0.4
shot 10-editor-palette 0.2
xdotool mouseup 1
stop_game
fi

# Every world's first level: the game started with that world alone, so the
# menu has it selected, and its level 0 started from there.
for world in "$game"/Worlds/*.wld; do
  name=$(basename "$world" .wld)
  open_game "$name"
  sleep 1
  click 320 240 3
  # Start, and once more in case the menu was still coming in: in the game
  # that place is off the board.
  click 560 463 3
  click 560 463 2
  # Close a tip the world opens on its first level, then keep the pointer
  # off the board.
  click 625 20 0.8
  move 630 470
  shot "world-$name" 0.5
  stop_game
done
echo "done"
