# Sourced by the checks that run the real game: makes $work, a scratch
# folder that looks like the game folder of the build $game (its data
# folders linked), removed at exit. The checks run the game with
# VANTREL_HOME="$work", so that the save file and the log of a check never
# touch the player's. Ends the check when there is no game.
if [ ! -x "$game/vantrel" ]; then
  say "no game binary at $game/vantrel"
  exit 1
fi
# Links made in another folder need the game's full path.
game="$(cd "$game" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for d in Graphics Sounds Worlds Languages; do
  [ -e "$game/$d" ] && ln -s "$game/$d" "$work/$d"
done
