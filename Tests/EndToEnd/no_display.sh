#!/usr/bin/env bash
# Without a display to open the main window on, the game and the headless runner say why and end
# with an error code instead of aborting.
set -euo pipefail
run_dir=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

for program in zindar zindar-headless; do
  code=0
  DISPLAY=:999 SDL_VIDEODRIVER=x11 timeout 60 "$run_dir/$program" 2> "$errors" || code=$?
  [ "$code" -eq 1 ] || fail "$program ended with $code, not 1"
  grep -q -F "Cannot create the window" "$errors" || fail "$program did not say why"
done
echo "no_display: ok"
