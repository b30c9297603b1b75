#!/usr/bin/env bash
# Installs the game into a scratch prefix and plays the part of a player who
# installed it: the files are where a desktop looks for them, the desktop
# entry and the AppStream metadata pass their validators, --help, --version
# and a wrong option answer as they should, and the installed game started
# from another folder (SDL's dummy drivers, HOME in a scratch folder) keeps
# its saves in the player's folder, finds them again on the next start and
# lists the worlds of both folders. Then builds the Debian package and checks
# its contents, its dependencies and lintian's verdict.
# Arguments: build folder, source folder.
set -u
build="$1"
fail=0
say() { echo "check_install: $*"; }
bad() { say "$*"; fail=1; }

for tool in desktop-file-validate appstreamcli cpack dpkg-deb python3; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
id=$(sed -n 's/^VANTREL_APP_ID:STRING=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$id" ] && [ -n "$version" ] || { say "no application id or version in the build's cache"; exit 1; }

tmp="$(mktemp -d)"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# ---- The install ------------------------------------------------------------
prefix="$tmp/prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  bad "cmake --install failed"
  exit 1
fi
expected=(
  bin/vantrel
  share/vantrel/Graphics/Fonts.gfx share/vantrel/Graphics/Blocks.gfx
  share/vantrel/Worlds/Training.wld share/vantrel/Languages/English.txt
  share/vantrel/Sounds/VANTREL.IT share/vantrel/Sounds/Click.wav
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  share/man/man6/vantrel.6.gz share/doc/vantrel/copyright share/doc/vantrel/changelog.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || bad "not installed: $f"
done
for size in 16 32 48 64 128 256; do
  dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' \
         "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" 2>/dev/null)
  [ "$dims" = "${size}x${size}" ] || bad "the ${size} pixel icon is $dims"
done
if find "$prefix/share/vantrel" \( -name Games.bin -o -name Log.txt -o -name '*.tmp' \) | grep -q .; then
  bad "the installed data holds files a player writes"
fi

desktop-file-validate "$prefix/share/applications/$id.desktop" || bad "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log"; bad "the AppStream metadata does not validate"; }
grep -q '<screenshot' "$prefix/share/metainfo/$id.metainfo.xml" || bad "the metadata names no screenshots"
command -v man >/dev/null && { man -l "$prefix/share/man/man6/vantrel.6.gz" 2>&1 | grep -q -- '--windowed' ||
  bad "the manual page does not read"; }

# ---- The command line ---------------------------------------------------------
game="$prefix/bin/vantrel"
out=$("$game" --help 2>"$tmp/err"); rc=$?
[ $rc -eq 0 ] && grep -q '^Usage: vantrel' <<<"$out" && [ ! -s "$tmp/err" ] ||
  bad "--help: exit $rc, output: $out"
out=$("$game" --version 2>/dev/null); rc=$?
[ $rc -eq 0 ] && [ "$out" = "Vantrel $version" ] || bad "--version: exit $rc, output: $out"
out=$("$game" --no-such-option 2>"$tmp/err"); rc=$?
[ $rc -eq 2 ] && [ -z "$out" ] && grep -q '^Usage: vantrel' "$tmp/err" ||
  bad "an unknown option: exit $rc, output: $out, errors: $(cat "$tmp/err")"
out=$("$game" --home 2>"$tmp/err"); rc=$?
[ $rc -eq 2 ] || bad "--home without a folder: exit $rc"

# ---- Playing from another folder --------------------------------------------------
home="$tmp/home"
saves="$home/.local/share/vantrel"
elsewhere="$tmp/elsewhere"
mkdir -p "$home" "$elsewhere"

# Starts the installed game by name from the other folder, waits until its
# start-up log is written, lets the title run a moment and ends it with
# SIGTERM. Answers false when anything went wrong.
play_once() {
  rm -f "$saves/Log.txt"
  (cd "$elsewhere" && exec env -u XDG_DATA_HOME -u VANTREL_DATA -u VANTREL_HOME HOME="$home" \
     PATH="$prefix/bin:$PATH" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     vantrel >"$tmp/out.txt" 2>&1) &
  game_pid=$!
  local waited=0
  while ! grep -q '^Sound Is' "$saves/Log.txt" 2>/dev/null && [ $waited -lt 150 ]; do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 1
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"
    bad "the installed game ended by itself with code $?:"
    cat "$tmp/out.txt"
    game_pid=""
    return 1
  fi
  kill -TERM "$game_pid"
  waited=0
  while kill -0 "$game_pid" 2>/dev/null && [ $waited -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$game_pid"
  local rc=$?
  game_pid=""
  [ $rc -eq 0 ] || { bad "the installed game ended with code $rc after SIGTERM:"; cat "$tmp/out.txt"; return 1; }
  return 0
}

# Reads or changes Games.bin: "show" prints the score and each world's
# number with its current and best level; "set SCORE NUMBER CURRENT BEST"
# gives the first slot that score and that progress in that world.
games() {
  python3 - "$saves/Games.bin" "$@" <<'EOF'
import struct, sys
path, what = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
def long(at): return struct.unpack_from("<i", data, at)[0]
assert data[:4] == b"SGNV", "no save file tag"
at = 16
end = data.index(0, at)
at = end + 1
score_at = at
count = long(at + 8)
triples = at + 12
if what == "show":
    print("score", long(score_at))
    for i in range(count):
        print("world", *struct.unpack_from("<iii", data, triples + 12 * i))
else:
    score, number, current, best = map(int, sys.argv[3:7])
    struct.pack_into("<i", data, score_at, score)
    for i in range(count):
        if long(triples + 12 * i) == number:
            struct.pack_into("<ii", data, triples + 12 * i + 4, current, best)
    open(path, "wb").write(data)
EOF
}

if play_once; then
  [ -s "$saves/Games.bin" ] || bad "no Games.bin in the player's folder after SIGTERM"
  grep -q '^Sound Is' "$saves/Log.txt" 2>/dev/null || bad "no start-up log in the player's folder"
  [ -z "$(ls -A "$elsewhere")" ] || bad "the game wrote into the folder it was started from: $(ls -A "$elsewhere")"
  if find "$prefix" -newer "$tmp/install.log" -type f | grep -q .; then
    bad "the game wrote into its installed folders: $(find "$prefix" -newer "$tmp/install.log" -type f)"
  fi
fi

if [ -s "$saves/Games.bin" ]; then
  # Progress in the training world, a world of the player's own beside the
  # shipped ones, and the player's copy of a shipped world.
  games set 4321 -10 2 3
  mkdir -p "$saves/Worlds"
  python3 - "$prefix/share/vantrel/Worlds/Training.wld" "$saves/Worlds/Mine.wld" <<'EOF'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
name_end = data.index(0, 12 + 16384)
struct.pack_into("<i", data, name_end + 1, 777)
open(sys.argv[2], "wb").write(data)
EOF
  cp "$prefix/share/vantrel/Worlds/Training.wld" "$saves/Worlds/Training.wld"
  shipped=$(ls "$prefix/share/vantrel/Worlds/"*.wld | wc -l)
  if play_once; then
    shown=$(games show)
    grep -q '^score 4321$' <<<"$shown" || bad "the score was not kept: $shown"
    grep -q '^world -10 2 3$' <<<"$shown" || bad "the training world's progress was not kept: $shown"
    grep -q '^world 777 ' <<<"$shown" || bad "the player's own world was not listed: $shown"
    worlds=$(grep -c '^world ' <<<"$shown")
    [ "$worlds" -eq $((shipped + 1)) ] || bad "$worlds worlds listed, expected $((shipped + 1)): $shown"
  fi
fi

# ---- The Debian package ---------------------------------------------------------
if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1; then
  deb=$(ls "$tmp/package/"vantrel_*.deb 2>/dev/null | head -1)
else
  deb=""
fi
if [ -z "$deb" ]; then
  cat "$tmp/cpack.log"
  bad "cpack made no package"
else
  # Debian keeps the binaries of games in /usr/games.
  contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in "${expected[@]}"; do
    [ "$f" = bin/vantrel ] && f=games/vantrel
    grep -qx "./usr/$f" <<<"$contents" || bad "the package lacks /usr/$f"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libc6; do
    grep -q "\b$lib\b" <<<"$depends" || bad "the package does not depend on $lib: $depends"
  done
  if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; bad "lintian found errors"; }
  else
    bad "lintian is missing (scripts/setup.sh installs it)"
  fi
fi

if [ $fail -eq 0 ]; then say "ok"; fi
exit $fail
