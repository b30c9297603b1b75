#!/usr/bin/env bash
# Checks the generated sounds with programs other than ours: every effect
# opens in sox with the expected format, length and level; both music
# modules load and render in openmpt123 and in xmp, last at least a minute
# and are not silent.
# Arguments: build folder, source folder.
set -uo pipefail

build="${1:?build folder}"
sounds="$build/game/Sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Is $1 within [$2, $3]? (decimal numbers)
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

for tool in sox soxi openmpt123 xmp; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
[ -d "$sounds" ] || { echo "FAIL: $sounds does not exist (build the 'sounds' target)"; exit 1; }

# name, shortest and longest length in seconds. Effects stay under two
# seconds; only the two fanfares may ring longer.
effects="
Click.wav 0.02 0.3
Start.wav 0.2 1.2
Back.wav 0.05 0.4
OpenDoor.wav 0.2 1.0
CloseDoor.wav 0.2 1.0
MarbleBounce.wav 0.05 0.5
MarbleExplo.wav 0.4 1.9
Warp.wav 0.3 1.5
Gem.wav 0.2 1.2
Arrow.wav 0.1 0.6
Skull.wav 0.4 1.9
Bomb.wav 0.4 1.9
Key.wav 0.2 1.0
Coin.wav 0.2 1.0
StonesVanish.wav 0.3 1.5
Pocket.wav 0.1 0.6
Swap.wav 0.1 0.8
LevelBegin.wav 0.8 3.5
LevelCompleted.wav 1.0 3.5
Progress.wav 0.5 1.9
Fall.wav 0.5 1.9
buzzer.wav 0.2 1.0
"

count=0
while read -r name lo hi; do
  [ -n "$name" ] || continue
  count=$((count + 1))
  f="$sounds/$name"
  [ -f "$f" ] || { fail "$name is missing"; continue; }
  rate=$(soxi -r "$f" 2>/dev/null) || { fail "$name does not open in sox"; continue; }
  bits=$(soxi -b "$f")
  chans=$(soxi -c "$f")
  enc=$(soxi -e "$f")
  len=$(soxi -D "$f")
  [ "$rate" = 44100 ] || fail "$name: rate $rate, expected 44100"
  [ "$bits" = 16 ] || fail "$name: $bits bits, expected 16"
  [ "$chans" = 1 ] || fail "$name: $chans channels, expected 1"
  [ "$enc" = "Signed Integer PCM" ] || fail "$name: encoding '$enc'"
  within "$len" "$lo" "$hi" || fail "$name: length $len s, expected $lo..$hi"
  stats=$(sox "$f" -n stats 2>&1)
  peak=$(awk '/^Pk lev dB/ { print $4 }' <<<"$stats")
  dc=$(awk '/^DC offset/ { print $3 }' <<<"$stats")
  rms=$(awk '/^RMS lev dB/ { print $4 }' <<<"$stats")
  # Near full scale but never touching it.
  within "$peak" -6 -0.3 || fail "$name: peak $peak dBFS, expected -6..-0.3"
  within "$dc" -0.001 0.001 || fail "$name: DC offset $dc"
  within "$rms" -35 -6 || fail "$name: RMS level $rms dBFS"
  # Faded ends: the first and the last sample are (almost) silent.
  ends=$(sox "$f" -t raw -e signed -b 16 - 2>/dev/null | od -An -v -t d2 -w2 | sed -n '1p;$p' | tr -d ' ')
  for v in $ends; do
    within "$v" -300 300 || fail "$name: starts or ends with a step ($v)"
  done
  printf '%-20s %5.3f s  peak %6.2f dB  rms %6.2f dB\n' "$name" "$len" "$peak" "$rms"
done <<<"$effects"
[ "$count" = 22 ] || fail "expected 22 effects, listed $count"
n=$(find "$sounds" -maxdepth 1 -name '*.wav' | wc -l)
[ "$n" = 22 ] || fail "$n WAV files in Sounds, expected 22"

# Module length in seconds from openmpt123's "MM:SS.mmm".
openmpt_seconds() {
  openmpt123 --info "$1" 2>&1 | sed -n 's/^Duration\.*: *\([0-9]*\):\([0-9.]*\).*/\1 \2/p' | awk '{ print $1 * 60 + $2; exit }'
}
# From xmp's "NminNNs".
xmp_seconds() {
  xmp --load-only "$1" 2>&1 | sed -n 's/^Duration *: *\([0-9]*\)min\([0-9]*\)s.*/\1 \2/p' | awk '{ print $1 * 60 + $2; exit }'
}

for name in VANT_IN.IT VANTREL.IT; do
  f="$sounds/$name"
  [ -f "$f" ] || { fail "$name is missing"; continue; }
  [ "$(head -c 4 "$f")" = IMPM ] || fail "$name is not an Impulse Tracker module"

  info=$(openmpt123 --info "$f" 2>&1)
  grep -q '^Type\.*: it ' <<<"$info" || fail "$name: openmpt123 does not read it as IT"
  channels=$(awk -F': *' '/^Channels/ { print $2; exit }' <<<"$info")
  instruments=$(awk -F': *' '/^Instruments/ { print $2; exit }' <<<"$info")
  within "${channels:-0}" 6 64 || fail "$name: $channels channels"
  within "${instruments:-0}" 4 99 || fail "$name: $instruments instruments"
  ompt=$(openmpt_seconds "$f")
  within "${ompt:-0}" 60 240 || fail "$name: openmpt123 duration ${ompt:-none} s, expected 60..240"

  # xmp exits 0 even when it cannot read a file: read what it prints.
  xinfo=$(xmp --load-only "$f" 2>&1)
  grep -q 'Unrecognized' <<<"$xinfo" && fail "$name: xmp does not recognise it"
  grep -q '^Module type *: *Impulse Tracker' <<<"$xinfo" || fail "$name: xmp does not read it as Impulse Tracker"
  xs=$(xmp_seconds "$f")
  within "${xs:-0}" 60 240 || fail "$name: xmp duration ${xs:-none} s, expected 60..240"
  # Both players agree on the length (xmp rounds to whole seconds).
  [ -n "$ompt" ] && [ -n "$xs" ] && { within "$(awk -v a="$ompt" -v b="$xs" 'BEGIN { print a - b }')" -1.5 1.5 ||
    fail "$name: openmpt123 says $ompt s, xmp $xs s"; }

  # Rendered by each player: the right length, audible, not clipping.
  openmpt123 --batch --force --quiet --output "$work/$name.ompt.wav" "$f" >/dev/null 2>&1 ||
    fail "$name: openmpt123 cannot render it"
  xmp --quiet -o "$work/$name.xmp.wav" "$f" >/dev/null 2>&1
  for r in ompt xmp; do
    w="$work/$name.$r.wav"
    [ -s "$w" ] || { fail "$name: no $r rendering"; continue; }
    stats=$(sox "$w" -n stats 2>&1)
    len=$(awk '/^Length s/ { print $3 }' <<<"$stats")
    peak=$(awk '/^Pk lev dB/ { print $4 }' <<<"$stats")
    rms=$(awk '/^RMS lev dB/ { print $4 }' <<<"$stats")
    within "$len" 60 240 || fail "$name: $r rendering lasts $len s"
    within "$rms" -35 -8 || fail "$name: $r rendering RMS $rms dBFS (silent or too loud)"
    within "$peak" -30 -0.1 || fail "$name: $r rendering peak $peak dBFS"
    # No stretch of the song is silent: every 10 seconds carries sound.
    for start in $(seq 0 10 $(awk -v l="$len" 'BEGIN { print int(l) - 10 }')); do
      seg=$(sox "$w" -n trim "$start" 10 stats 2>&1 | awk '/^RMS lev dB/ { print $4 }')
      within "$seg" -45 0 || fail "$name: $r rendering is silent at ${start}s (RMS $seg)"
    done
    printf '%-11s %-4s %6.2f s  peak %6.2f dB  rms %6.2f dB\n' "$name" "$r" "$len" "$peak" "$rms"
  done
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all sound checks passed"
