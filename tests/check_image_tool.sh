#!/bin/bash
# vantrel-tool image: info, PNG to GFX and back with frames and key, ILBM
# pictures written by netpbm, and clear failures for bad input.
# Arguments: build folder, source folder.
set -u
build="$1"
tool="$build/tools/tool/vantrel-tool"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -x "$tool" ] || { echo "FAIL: $tool is not built"; exit 1; }
cd "$work"

# A 7 x 5 picture with every pixel different, as a PPM and a PNG.
{
  echo "P3 7 5 255"
  for y in 0 1 2 3 4; do
    for x in 0 1 2 3 4 5 6; do echo "$((x * 36)) $((y * 60)) $(((x + y) * 20))"; done
  done
} > in.ppm
pnmtopng in.ppm > in.png 2>/dev/null || fail "pnmtopng"

cat > frames.txt <<'FRAMES'
# two glyphs
0 0 3 5
3: 3 0 4 5 1 -2 6 7 9
FRAMES

# PNG -> GFX -> PNG keeps every pixel; the frame table and key survive.
"$tool" image from-png in.png a.gfx --frames frames.txt --key 255,0,255 || fail "from-png"
"$tool" image info a.gfx > info.txt || fail "info"
grep -q "^format: GFX" info.txt || fail "info format"
grep -q "^size: 7 x 5" info.txt || fail "info size"
grep -q "^depth: 24" info.txt || fail "info depth"
grep -q "^colour key: 255,0,255" info.txt || fail "info key"
grep -q "^frames: 2" info.txt || fail "info frame count"
grep -q "^1: 3 0 4 5 1 -2 6 7 9" info.txt || fail "info frame table"
"$tool" image to-png a.gfx out.png --frames out.txt || fail "to-png"
pngtopnm out.png | pnmtopnm -plain 2>/dev/null > out.ppm
pnmtopnm -plain in.ppm 2>/dev/null > in.plain
[ "$(tr -s ' \n' '  ' < out.ppm)" = "$(tr -s ' \n' '  ' < in.plain)" ] || fail "pixels changed on the round trip"
"$tool" image from-png out.png b.gfx --frames out.txt --key 255,0,255 || fail "from-png again"
cmp -s a.gfx b.gfx || fail "GFX -> PNG -> GFX is not byte for byte the same"

# Frames outlined on request: the first frame's corner turns cyan.
"$tool" image to-png a.gfx outlined.png --outline || fail "to-png --outline"
pngtopnm outlined.png | pnmtopnm -plain 2>/dev/null | tr -s ' \n' '  ' | grep -q "^P3 7 5 255 0 255 255 " \
  || fail "outline"

# ILBM pictures, indexed and 24-bit, written by netpbm.
for options in "" "-24force" "-cmethod none"; do
  ppmtoilbm $options in.ppm > in.iff 2>/dev/null || fail "ppmtoilbm $options"
  "$tool" image info in.iff | grep -q "^format: ILBM" || fail "ILBM info ($options)"
  "$tool" image to-png in.iff ilbm.png || fail "ILBM to-png ($options)"
  pngtopnm ilbm.png | pnmtopnm -plain 2>/dev/null > ilbm.ppm
  [ "$(tr -s ' \n' '  ' < ilbm.ppm)" = "$(tr -s ' \n' '  ' < in.plain)" ] || fail "ILBM pixels ($options)"
done

# Bad input: a message and a non-zero exit.
expect_failure() {
  local what="$1"
  shift
  if "$@" > /dev/null 2> err.txt; then
    fail "$what succeeded"
  elif [ ! -s err.txt ]; then
    fail "$what gave no message"
  fi
}
printf 'not a picture' > junk.bin
printf '0 0 8 5\n' > wide.txt
printf '0 0 x 5\n' > word.txt
expect_failure "missing file" "$tool" image info missing.gfx
expect_failure "foreign file" "$tool" image info junk.bin
expect_failure "foreign PNG" "$tool" image from-png junk.bin x.gfx
expect_failure "frame outside" "$tool" image from-png in.png x.gfx --frames wide.txt
expect_failure "bad frame line" "$tool" image from-png in.png x.gfx --frames word.txt
expect_failure "bad key" "$tool" image from-png in.png x.gfx --key 300,0,0
expect_failure "unknown option" "$tool" image to-png a.gfx x.png --sideways
expect_failure "no arguments" "$tool" image
[ ! -e x.gfx ] || fail "a failed conversion left x.gfx behind"
# A broken GFX file is refused with the reader's message.
head -c 20 a.gfx > cut.gfx
expect_failure "truncated GFX" "$tool" image info cut.gfx
grep -q "LoadGFX() - File contains no" err.txt || fail "truncated GFX message"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "image tool: all checks passed"
