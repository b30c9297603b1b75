#!/bin/bash
# The level designers' commands: vantrel-solve's report, rules check,
# generator (the same seed gives the same levels, and they can be won) and
# levels page; vantrel-tool's world sheet.
# Arguments: the build folder, the source folder.
set -u
build=$1
source=$2
solve=$build/tools/solver/vantrel-solve
tool=$build/tools/tool/vantrel-tool
for program in "$solve" "$tool"; do
  if [ ! -x "$program" ]; then
    echo "$program is not built"
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
garden=$source/data/worlds/Garden.txt
quarry=$source/data/worlds/Quarry.txt

# The report: every level a line, the CSV a header and a line a level.
"$solve" --stats "$garden" "$quarry" > "$work/stats.txt" || fail "--stats"
levels=$(grep -c '^level ' "$garden" "$quarry" | awk -F: '{s += $2} END {print s}')
rows=$(grep -cE '^ +[0-9]+ +[0-9]+ ' "$work/stats.txt")
[ "$rows" = "$levels" ] || fail "--stats gave $rows level lines for $levels levels"
grep -q "positions per second" "$work/stats.txt" || fail "--stats does not give its speed"
"$solve" --csv "$garden" > "$work/garden.csv" || fail "--csv"
head -1 "$work/garden.csv" | grep -q '^world,number,level,blocks,' || fail "--csv header"
[ "$(($(wc -l < "$work/garden.csv") - 1))" = "$(grep -c '^level ' "$garden")" ] || fail "--csv rows"
"$solve" --stats "$garden" --level 3 | grep -qE '^ +3 +25 ' || fail "--stats --level 3"

# The rules: the shipped worlds keep them; a world of one small corridor
# breaks them, and the check says how.
"$solve" --check "$garden" "$quarry" > "$work/check.txt" || fail "--check: the shipped worlds break the rules"
cat > "$work/small.txt" <<'WORLD'
name Small
number 1
gems 16
level 0
S##*##E.
........
........
........
........
........
........
........
WORLD
"$solve" --check "$work/small.txt" > "$work/check.txt"
[ $? = 1 ] || fail "--check passed a world that breaks the rules"
grep -q "fewer than 24" "$work/check.txt" || fail "--check does not name the broken rule"

# The generator: deterministic, and every candidate can be won.
gen=(--generate --seed 7 --count 2 --steps 40 --target 6 --blocks 24-30 --limit 50000)
"$solve" "${gen[@]}" --out "$work/a.txt" 2> "$work/gen.log" || fail "--generate"
"$solve" "${gen[@]}" --out "$work/b.txt" 2> /dev/null || fail "--generate again"
cmp -s "$work/a.txt" "$work/b.txt" || fail "the same seed gave other levels"
"$solve" --generate --seed 8 --count 2 --steps 40 --target 6 --blocks 24-30 --limit 50000 \
  --out "$work/c.txt" 2> /dev/null || fail "--generate, seed 8"
cmp -s "$work/a.txt" "$work/c.txt" && fail "another seed gave the same levels"
grep -q "boards a minute" "$work/gen.log" || fail "--generate does not give its speed"
"$solve" "$work/a.txt" > "$work/a.solved" || fail "a generated level cannot be won"
[ "$(grep -c '^level [0-9]*: [0-9]* actions' "$work/a.solved")" = 2 ] || fail "two candidates wanted"
"$tool" world from-text "$work/a.txt" "$work/a.wld" || fail "the candidates are no world text"
# Improving a level drawn by hand starts from it.
"$solve" --generate --from "$garden" --level 0 --steps 0 --count 1 --out "$work/from.txt" 2> /dev/null
diff <(sed -n '/^level 0$/,+8p' "$garden") <(sed -n '/^level 0$/,+8p' "$work/from.txt") > /dev/null ||
  fail "--from with no steps changed the level"

# The sheet and the levels page need the game's pictures.
if [ -f "$build/game/Graphics/Blocks.gfx" ]; then
  "$tool" world sheet "$garden" "$work/garden.png" --game "$build/game" || fail "world sheet"
  # Eighteen levels: five boards of 192 pixels across, four rows of them
  # with their figures. PNG width and height, from its header.
  read -r width height < <(od -An -tu1 -j16 -N8 "$work/garden.png" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$width" -ge 1000 ] && [ "$width" -le 1400 ] || fail "sheet width $width"
  [ "$height" -ge 1088 ] && [ "$height" -le 1300 ] || fail "sheet height $height"
  "$tool" world sheet "$garden" "$work/none.png" --game "$work" 2> "$work/err.txt"
  [ $? = 1 ] || fail "a sheet without the game's pictures"
  grep -q "Blocks.gfx" "$work/err.txt" || fail "the sheet does not say what it misses"
  mkdir "$work/docs"
  "$solve" --doc "$work/docs" "$garden" "$quarry" --game "$build/game" > /dev/null || fail "--doc"
  [ -s "$work/docs/levels-chart.png" ] || fail "--doc wrote no chart"
  grep -q "^## Garden (world 1)" "$work/docs/levels.md" || fail "--doc: no Garden section"
  grep -q "^| 11 | 24 |" "$work/docs/levels.md" || fail "--doc: no line for Garden's level 11"
else
  echo "the game's pictures are not built: the sheet and the levels page are not checked"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "level tools: all checks passed"
