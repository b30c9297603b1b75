#!/bin/bash
# vantrel-tool world to-text / from-text: both directions byte for byte on
# every shipped world, and clear refusals of bad input.
# Arguments: the build folder, the source folder.
set -u
build=$1
source=$2
tool=$build/tools/tool/vantrel-tool
if [ ! -x "$tool" ]; then
  echo "vantrel-tool is not built"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for text in "$source"/data/worlds/*.txt; do
  name=$(basename "$text" .txt)
  "$tool" world from-text "$text" "$work/$name.wld" || fail "$name: from-text"
  size=$(stat -c %s "$work/$name.wld")
  [ "$size" -ge 16405 ] || fail "$name: $size bytes"
  "$tool" world to-text "$work/$name.wld" "$work/$name.1.txt" || fail "$name: to-text"
  "$tool" world from-text "$work/$name.1.txt" "$work/$name.2.wld" || fail "$name: from-text again"
  cmp -s "$work/$name.wld" "$work/$name.2.wld" || fail "$name: world file changed on the way round"
  "$tool" world to-text "$work/$name.2.wld" > "$work/$name.2.txt" || fail "$name: to-text to stdout"
  cmp -s "$work/$name.1.txt" "$work/$name.2.txt" || fail "$name: text changed on the way round"
  if [ -f "$build/game/Worlds/$name.wld" ]; then
    cmp -s "$work/$name.wld" "$build/game/Worlds/$name.wld" || fail "$name: the built world differs"
  fi
done

# A world file with odd cell values and a name the text form escapes.
python3 - "$work/odd.wld" <<'PY'
import struct, sys
cells = [-1] * 4096
cells[0:5] = [7, 99, -7, 2147483647, -2147483648]
cells[64 * 63 + 63] = 8
data = b"LTNVDLRW0.1V" + struct.pack("<4096i", *cells) + b"Caf\xe9 \\ \"x\" \t\x00" + struct.pack("<ii", 501, 0)
open(sys.argv[1], "wb").write(data)
PY
"$tool" world to-text "$work/odd.wld" "$work/odd.txt" || fail "odd: to-text"
"$tool" world from-text "$work/odd.txt" "$work/odd2.wld" || fail "odd: from-text"
cmp -s "$work/odd.wld" "$work/odd2.wld" || fail "odd: world file changed on the way round"

# Bad input: a message and a non-zero exit, never an output file.
expect_refusal() {
  local what=$1
  shift
  "$@" > "$work/out.log" 2> "$work/err.log"
  local status=$?
  [ $status -ne 0 ] || fail "$what: exit status 0"
  [ -s "$work/err.log" ] || fail "$what: no message"
}
head -c 16000 "$work/odd.wld" > "$work/short.wld"
cp "$work/odd.wld" "$work/long.wld" && printf 'x' >> "$work/long.wld"
printf 'XXXX' > "$work/tags.wld" && tail -c +5 "$work/odd.wld" >> "$work/tags.wld"
printf 'name A\nnumber 1\ngems 0\nlevel 0\nS#Q.....\n' > "$work/bad.txt"
expect_refusal "missing world" "$tool" world to-text "$work/none.wld"
expect_refusal "short world" "$tool" world to-text "$work/short.wld" "$work/short.txt"
[ ! -e "$work/short.txt" ] || fail "short world: wrote a text"
expect_refusal "trailing bytes" "$tool" world to-text "$work/long.wld"
expect_refusal "wrong tags" "$tool" world to-text "$work/tags.wld"
expect_refusal "bad symbol" "$tool" world from-text "$work/bad.txt" "$work/bad.wld"
[ ! -e "$work/bad.wld" ] || fail "bad symbol: wrote a world"
grep -q "line 5" "$work/err.log" || fail "bad symbol: the message does not name line 5"
expect_refusal "missing text" "$tool" world from-text "$work/none.txt" "$work/x.wld"
expect_refusal "no arguments" "$tool" world
expect_refusal "unknown command" "$tool" world sideways a b

if [ $failures -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "world tool: all checks passed"
