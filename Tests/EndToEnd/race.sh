#!/usr/bin/env bash
# The race as the menu's GAME button starts it: sixteen computer-flown aircraft and the player's,
# who holds "Forward" (W) from frame 10; the dump and the last frame are checked by race_check.py.
set -euo pipefail
run_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$run_dir" "$work/base"

timeout 240 "$run_dir/zindar-headless" --base "$work/base" --race --at 10:key+W --frames 900 \
  --dump "$work/d.txt" --screenshot "$work/s.png" || { echo "FAIL: the runner failed" >&2; exit 1; }
python3 "$here/race_check.py" "$work/d.txt" "$work/s.png" 900 17
echo "race: ok"
