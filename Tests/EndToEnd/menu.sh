#!/usr/bin/env bash
# The real program starts in the menu drawn from the generated menu images; a click on "GAME"
# starts the race, a click on "QUIT" ends the program with exit code 0 before its last frame.
set -euo pipefail
run_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for image in Menu/Window_ Menu/startbutton Menu/_startbutton Menu/stopbutton Menu/_stopbutton \
             Menu/Cursor Credits TurnAround; do
  [ -s "$run_dir/Textures/$image.tga" ] || fail "no $image.tga in the runnable tree"
done

timeout 120 "$run_dir/zindar-headless" --frames 60 --at 30:click:20,93 --dump "$work/game.txt" ||
  fail "the runner failed after GAME"
grep -q -x -F 'LOG> Map file loaded: Maps\TestMap.map' "$work/game.txt" || fail "GAME started no race"

timeout 120 "$run_dir/zindar-headless" --frames 100000 --at 30:click:85,93 --dump "$work/quit.txt" ||
  fail "QUIT did not end the program with exit code 0"
grep -q -F 'Maps\TestMap.map' "$work/quit.txt" && fail "QUIT started the race"
exit 0
