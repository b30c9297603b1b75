#!/usr/bin/env bash
# Checks the generated sounds with programs other than the generator, and
# through the game's own mixer:
# - every effect opens in sox with the expected format and length, never
#   clips, starts and ends without a step, ends in at most 100 ms under
#   -60 dBFS, and sits in the loudness window of its event;
# - Arrow, Swap and Warp are tonal, not noise, each in a register of its own;
# - both modules load in openmpt123 and in xmp, last 2.5 to 4 minutes in
#   both, share no instrument, and render with no faint stretch, with
#   loudness that rises and falls and a bright mix;
# - through the game's mixer (SDL's disk driver, at the game's volumes) each
#   song is in its window, never clips even at full volume, and sits under
#   a level's worth of effects where it is still heard.
#
# Loudness is measured by sound-meter (tools/sounds/loudness.h): K-weighted,
# the loudest 400 ms window, in LUFS; the method is checked first against
# sines made by sox. Effect windows are for the mono files; the game plays
# them on both channels, 3 dB louder.
# Arguments: build folder, source folder.
set -uo pipefail

build="${1:?build folder}"
game="$build/game"
sounds="$game/Sounds"
meter="$build/tools/sounds/sound-meter"
render="$build/tools/sounds/mix-render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Is $1 within [$2, $3]? (decimal numbers)
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }
# The value of name=value field $1 in sound-meter's line on standard input.
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }
# $1 - $2
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }

for tool in sox soxi openmpt123 xmp; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
for tool in "$meter" "$render"; do
  [ -x "$tool" ] || { echo "FAIL: $tool is missing (build the sounds tools)"; exit 1; }
done
[ -d "$sounds" ] || { echo "FAIL: $sounds does not exist (build the 'sounds' target)"; exit 1; }

# ---- The meter itself ------------------------------------------------------
# A 1 kHz sine at -20 dBFS reads -23.0 LUFS in one channel and -20.0 in two;
# K-weighting takes 1.8 dB off at 100 Hz and adds 3.3 dB at 10 kHz.
while read -r hz chans want; do
  sox -n -r 44100 -b 16 -c "$chans" "$work/sine.wav" synth 2 sine "$hz" vol -20dB
  got=$("$meter" "$work/sine.wav" | field momentary)
  within "$got" "$(minus "$want" 0.2)" "$(minus "$want" -0.2)" ||
    fail "sound-meter reads a $hz Hz sine in $chans channel(s) as $got LUFS, expected $want"
done <<'EOF'
1000 1 -23.0
1000 2 -20.0
100 1 -24.8
10000 1 -19.7
EOF

# ---- Effects -------------------------------------------------------------------
# name, shortest and longest length (s), loudness window (LUFS). Tiers:
# explosions and the level's fanfare; the big moments of play; rewards and
# the menu's start; the actions of blocks and screens; the marble's step
# and the click.
effects="
Click.wav 0.02 0.3 -36 -31
Start.wav 0.2 1.2 -28 -24
Back.wav 0.05 0.4 -30 -26
OpenDoor.wav 0.2 1.0 -30 -26
CloseDoor.wav 0.2 1.0 -30 -26
MarbleBounce.wav 0.05 0.5 -36 -31
MarbleExplo.wav 0.4 1.9 -23 -19
Warp.wav 0.3 1.5 -26 -22
Gem.wav 0.2 1.2 -28 -24
Arrow.wav 0.1 0.6 -30 -26
Skull.wav 0.4 1.9 -26 -22
Bomb.wav 0.4 1.9 -23 -19
Key.wav 0.2 1.0 -28 -24
Coin.wav 0.2 1.0 -28 -24
StonesVanish.wav 0.3 1.5 -30 -26
Pocket.wav 0.1 0.6 -30 -26
Swap.wav 0.1 0.8 -30 -26
LevelBegin.wav 0.8 3.5 -26 -22
LevelCompleted.wav 1.0 3.5 -23 -19
Progress.wav 0.5 1.9 -26 -22
Fall.wav 0.5 1.9 -26 -22
buzzer.wav 0.2 1.0 -30 -26
"

# Every listed file is read once by soxi (its format) and once by the meter;
# one awk program then holds each against its line of the table.
files=()
while read -r name _; do
  [ -n "$name" ] || continue
  if [ -f "$sounds/$name" ]; then files+=("$sounds/$name"); else fail "$name is missing"; fi
done <<<"$effects"
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: no effects"; exit 1; }
soxi "${files[@]}" >"$work/soxi.txt" 2>&1 || fail "sox cannot read every effect"
"$meter" "${files[@]}" >"$work/meter.txt" || fail "sound-meter cannot read every effect"
awk -v listed=22 '
  function base(p) { sub(/.*\//, "", p); sub(/'"'"'.*/, "", p); return p }
  function bad(text) { print "FAIL: " text }
  FILENAME == ARGV[1] { if (NF) { n++; name[n] = $1; lo[$1] = $2; hi[$1] = $3; llo[$1] = $4; lhi[$1] = $5 }; next }
  FILENAME == ARGV[2] {
    if (/^Input File/) cur = base($0)
    else if (/^Channels/) chans[cur] = $NF
    else if (/^Sample Rate/) rate[cur] = $NF
    else if (/^Precision/) bits[cur] = $NF
    else if (/^Sample Encoding/) { sub(/^Sample Encoding: */, ""); enc[cur] = $0 }
    next
  }
  {
    f = base($1)
    for (i = 2; i <= NF; i++) { split($i, kv, "="); m[f, kv[1]] = kv[2] }
    seen[f] = 1
  }
  END {
    if (n != listed) bad("expected " listed " effects, listed " n)
    for (k = 1; k <= n; k++) {
      e = name[k]
      if (!(e in seen)) continue
      if (rate[e] != 44100) bad(e ": rate " rate[e] ", expected 44100")
      if (bits[e] != "16-bit") bad(e ": precision " bits[e] ", expected 16-bit")
      if (chans[e] != 1) bad(e ": " chans[e] " channels, expected 1")
      if (enc[e] != "16-bit Signed Integer PCM") bad(e ": encoding " enc[e])
      len = m[e, "seconds"]; lufs = m[e, "momentary"]; peak = m[e, "peak"]; tail = m[e, "tail"]
      if (len < lo[e] || len > hi[e]) bad(e ": length " len " s, expected " lo[e] ".." hi[e])
      if (m[e, "dc"] < -0.001 || m[e, "dc"] > 0.001) bad(e ": DC offset " m[e, "dc"])
      # Faded ends: the first and the last sample are (almost) silent.
      if (m[e, "ends"] > 300) bad(e ": starts or ends with a step (" m[e, "ends"] ")")
      if (lufs < llo[e] || lufs > lhi[e]) bad(e ": loudness " lufs " LUFS, expected " llo[e] ".." lhi[e])
      if (peak > -0.5 || peak < -40) bad(e ": peak " peak " dBFS (clipping or empty)")
      if (tail > 0.1) bad(e ": ends in " tail " s under -60 dBFS, at most 0.1 allowed")
      printf "%-20s %5.3f s  %6.1f LUFS (in the game %6.1f)  peak %6.2f dBFS  tail %3.0f ms\n", \
        e, len, lufs, lufs + 3.0, peak, tail * 1000
      loud[e] = lufs
    }
    # The order of the tiers: the explosions and the fanfare above every
    # other effect, the step and the click under every other.
    top = 0; bottom = -99
    split("Bomb.wav MarbleExplo.wav LevelCompleted.wav", blasts, " ")
    split("MarbleBounce.wav Click.wav", quiet, " ")
    for (i in blasts) { edge[blasts[i]] = 1; if (loud[blasts[i]] < top) top = loud[blasts[i]] }
    for (i in quiet) { edge[quiet[i]] = 1; if (loud[quiet[i]] > bottom) bottom = loud[quiet[i]] }
    for (e in loud)
      if (!(e in edge) && (loud[e] >= top || loud[e] <= bottom))
        bad(e " (" loud[e] " LUFS) is out of its place between the step (" bottom ") and the blasts (" top ")")
    # Arrow, Swap and Warp: tonal (not a whoosh of noise), each in a
    # register of its own.
    split("Arrow.wav Swap.wav Warp.wav", own, " ")
    for (i = 1; i <= 3; i++) {
      e = own[i]
      if (m[e, "flatness"] > 0.05) bad(e " is noise-like (spectral flatness " m[e, "flatness"] ")")
      printf "%s: centroid %s Hz, flatness %s\n", e, m[e, "centroid"], m[e, "flatness"]
      for (j = i + 1; j <= 3; j++) {
        a = m[e, "centroid"]; b = m[own[j], "centroid"]
        if ((a > b ? a / b : b / a) < 1.3) bad(e " and " own[j] " sit in one register (centroids " a " and " b " Hz)")
      }
    }
  }' - "$work/soxi.txt" "$work/meter.txt" <<<"$effects" >"$work/effects.txt"
cat "$work/effects.txt"
failures=$((failures + $(grep -c '^FAIL' "$work/effects.txt")))
n=$(find "$sounds" -maxdepth 1 -name '*.wav' | wc -l)
[ "$n" = 22 ] || fail "$n WAV files in Sounds, expected 22"
# The effects' loudness for the mixer checks below.
declare -A loud
while read -r f value; do loud[$f]=$value; done < <(sed -n 's/^\([A-Za-z]*\.wav\) .* \([-0-9.]*\) LUFS (in the game.*/\1 \2/p' "$work/effects.txt")

# ---- Music modules: other players -----------------------------------------------
# Module length in seconds from openmpt123's "MM:SS.mmm".
openmpt_seconds() {
  sed -n 's/^Duration\.*: *\([0-9]*\):\([0-9.]*\).*/\1 \2/p' | awk '{ print $1 * 60 + $2; exit }'
}
# From xmp's "NminNNs".
xmp_seconds() {
  sed -n 's/^Duration *: *\([0-9]*\)min\([0-9]*\)s.*/\1 \2/p' | awk '{ print $1 * 60 + $2; exit }'
}
# Instrument names as xmp lists them.
xmp_instruments() {
  sed -n 's/^[0-9a-f][0-9a-f] \(.\{32\}\).*/\1/p' | sed 's/ *$//' | sort -u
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
  within "${instruments:-0}" 6 99 || fail "$name: $instruments instruments"
  ompt=$(openmpt_seconds <<<"$info")
  within "${ompt:-0}" 150 240 || fail "$name: openmpt123 plays it for ${ompt:-no} s, expected 150..240"

  # xmp exits 0 even when it cannot read a file: read what it prints.
  xinfo=$(xmp --load-only -vv "$f" 2>&1)
  grep -q 'Unrecognized' <<<"$xinfo" && fail "$name: xmp does not recognise it"
  grep -q '^Module type *: *Impulse Tracker' <<<"$xinfo" || fail "$name: xmp does not read it as Impulse Tracker"
  xs=$(xmp_seconds <<<"$xinfo")
  within "${xs:-0}" 150 240 || fail "$name: xmp plays it for ${xs:-no} s, expected 150..240"
  # Both players agree on the length (xmp rounds to whole seconds).
  [ -n "$ompt" ] && [ -n "$xs" ] && { within "$(minus "$ompt" "$xs")" -1.5 1.5 ||
    fail "$name: openmpt123 says $ompt s, xmp $xs s"; }
  xmp_instruments <<<"$xinfo" >"$work/$name.instruments"
  echo "$name: $ompt s in openmpt123, $xs s in xmp, $channels channels, $instruments instruments"

  # Rendered by each player: the right length, no faint stretch, loudness
  # that moves, a bright mix. (openmpt123 writes floating point and mixes
  # IT files some 3 dB hotter than the game does; xmp writes 16 bits.)
  openmpt123 --batch --force --quiet --output "$work/$name.ompt.wav" "$f" >/dev/null 2>&1 ||
    fail "$name: openmpt123 cannot render it"
  xmp --quiet -o "$work/$name.xmp.wav" "$f" >/dev/null 2>&1
  for r in ompt xmp; do
    w="$work/$name.$r.wav"
    [ -s "$w" ] || { fail "$name: no $r rendering"; continue; }
    m=$("$meter" --stretches 10 "$w")
    len=$(field seconds <<<"$m")
    peak=$(field peak <<<"$m")
    high=$(field high <<<"$m")
    integrated=$(field integrated <<<"$m")
    stretches=$(field stretches <<<"$m" | tr ',' '\n')
    loudest=$(sort -g <<<"$stretches" | tail -1)
    quietest=$(sort -g <<<"$stretches" | head -1)
    within "$len" 150 240 || fail "$name: $r rendering lasts $len s"
    within "$integrated" -30 -8 || fail "$name: $r rendering at $integrated LUFS"
    [ "$r" = xmp ] && { within "$peak" -30 -0.1 || fail "$name: xmp rendering peaks at $peak dBFS"; }
    # Every 10 s carries the song, and the song rises and falls.
    within "$(minus "$loudest" "$quietest")" 3 12 ||
      fail "$name: $r rendering's 10 s stretches span $quietest..$loudest LUFS, expected 3..12 dB apart"
    # Above 4 kHz at most 14 dB under 250 Hz..4 kHz, and no harsher than 6.
    within "$high" -14 -6 || fail "$name: $r rendering has $high dB above 4 kHz against the middle, expected -14..-6"
    printf '%-11s %-4s %6.2f s  %6.1f LUFS  stretches %6.1f..%5.1f  peak %6.2f dBFS  highs %5.1f dB\n' \
      "$name" "$r" "$len" "$integrated" "$quietest" "$loudest" "$peak" "$high"
  done
done
shared=$(comm -12 "$work/VANT_IN.IT.instruments" "$work/VANTREL.IT.instruments" 2>/dev/null | tr '\n' ',')
[ -z "$shared" ] || fail "the two songs share instruments: $shared"

# ---- Through the game's own mixer ------------------------------------------------
# A level's worth of effects: a start, steps, clicks, rewards, an arrow, a
# swap, a warp, a bomb and the fanfare.
cues="0.3:LevelBegin.wav 1.6:Click.wav 2.0:MarbleBounce.wav 2.6:MarbleBounce.wav 3.2:MarbleBounce.wav
3.8:MarbleBounce.wav 3.85:Gem.wav 4.6:Click.wav 5.0:MarbleBounce.wav 5.6:MarbleBounce.wav 5.65:StonesVanish.wav
6.2:MarbleBounce.wav 6.25:Arrow.wav 6.9:MarbleBounce.wav 7.5:MarbleBounce.wav 7.55:Coin.wav 8.8:Click.wav
9.3:Click.wav 9.35:Swap.wav 10.2:Click.wav 10.6:MarbleBounce.wav 11.2:MarbleBounce.wav 11.25:Key.wav
11.8:MarbleBounce.wav 11.85:Warp.wav 12.9:MarbleBounce.wav 13.5:MarbleBounce.wav 13.55:Gem.wav
14.1:MarbleBounce.wav 14.15:Bomb.wav 15.5:Click.wav 15.9:MarbleBounce.wav 16.5:MarbleBounce.wav
17.1:MarbleBounce.wav 17.15:Coin.wav 17.7:MarbleBounce.wav 18.3:MarbleBounce.wav 18.35:Gem.wav
18.9:MarbleBounce.wav 19.5:MarbleBounce.wav 19.55:LevelCompleted.wav"
# shellcheck disable=SC2086
"$render" "$game" "$work/effects.wav" none 23 $cues 2>/dev/null || fail "the mixer cannot play the effects"
# shellcheck disable=SC2086
"$render" "$game" "$work/play.wav" game 23 $cues 2>/dev/null || fail "the mixer cannot play the game scene"
fx=$("$meter" "$work/effects.wav")
effects_level=$(field short <<<"$fx")
play_peak=$("$meter" "$work/play.wav" | field peak)
within "$play_peak" -40 -0.5 || fail "a level's sounds over the song peak at $play_peak dBFS"
echo "a level's effects in the game's mixer: $effects_level LUFS most of the time, loudest $(field momentary <<<"$fx") LUFS"

# scene, song, seconds to record, window for the song's loudness in its scene (LUFS)
while read -r scene name seconds lo hi; do
  "$render" "$game" "$work/$scene.wav" "$scene" "$seconds" 2>/dev/null || fail "the mixer cannot play $name"
  "$render" --full "$game" "$work/$scene.full.wav" "$scene" "$seconds" 2>/dev/null ||
    fail "the mixer cannot play $name at full volume"
  m=$("$meter" --stretches 10 "$work/$scene.wav")
  level=$(field integrated <<<"$m")
  quietest=$(field stretches <<<"$m" | tr ',' '\n' | sort -g | head -1)
  full_peak=$("$meter" "$work/$scene.full.wav" | field peak)
  within "$level" "$lo" "$hi" || fail "$name plays at $level LUFS in the $scene scene, expected $lo..$hi"
  within "$full_peak" -20 -0.3 || fail "$name peaks at $full_peak dBFS at the mixer's full volume"
  printf '%-11s in the %s scene: %6.1f LUFS (quietest 10 s %6.1f), peak at full volume %6.2f dBFS\n' \
    "$name" "$scene" "$level" "$quietest" "$full_peak"
  if [ "$scene" = game ]; then
    # Heard under the effects: no more than 9 dB under their usual level,
    # and under them (they are the news).
    gap=$(minus "$level" "$effects_level")
    within "$gap" -9 -1 || fail "the game song is $gap dB from the effects' usual level, expected -9..-1"
    for n in Bomb.wav MarbleExplo.wav LevelCompleted.wav; do
      within "$(minus "$(minus "${loud[$n]:-0}" -3.0)" "$level")" 10 30 ||
        fail "$n does not stand 10 dB above the game song"
    done
    bounce=$(minus "${loud[MarbleBounce.wav]:-0}" -3.0)
    within "$(minus "$bounce" "$level")" -3 8 || fail "the marble's step ($bounce LUFS) is lost against the song ($level)"
  fi
done <<'EOF'
menu VANT_IN.IT 176 -33 -27
game VANTREL.IT 172 -37 -32
EOF

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all sound checks passed"
