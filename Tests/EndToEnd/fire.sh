#!/usr/bin/env bash
# The race with the player holding "Forward" (W) and "Fire" (Space) from frame 10, as a player
# would try the guns: the run ends well, the gun is heard, the dump holds every aircraft's position
# line in every frame until one is destroyed, and the last frame is no black picture.
set -euo pipefail
run_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$run_dir" "$work/base"

timeout 240 "$run_dir/zindar-headless" --base "$work/base" --race --at 10:key+W --at 10:key+Space \
  --frames 900 --dump "$work/d.txt" --screenshot "$work/s.png" ||
  { echo "FAIL: the runner failed" >&2; exit 1; }
grep -qx 'LOG> Loaded and playing: Sounds\\Gun.wav' "$work/d.txt" ||
  { echo "FAIL: the gun was never heard" >&2; exit 1; }
if grep -q 'ERROR> ' "$work/d.txt"; then
  echo "FAIL: errors in the log:" >&2
  grep 'ERROR> ' "$work/d.txt" | sort | uniq -c >&2
  exit 1
fi
positions=$(grep -cE '^LOG> -?[0-9.]+(E-?[0-9]+)?, -?[0-9.]+(E-?[0-9]+)?$' "$work/d.txt")
# 17 aircraft for 900 frames, fewer only once some have been destroyed.
if [ "$positions" -gt $((900 * 17)) ] || [ "$positions" -lt $((900 * 10)) ]; then
  echo "FAIL: $positions position lines" >&2
  exit 1
fi
python3 - "$here" "$work/s.png" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
from race_check import fail, read_png
rows = read_png(sys.argv[2])
brightness = sum(sum(p) for row in rows for p in row) / (3 * len(rows) * len(rows[0]))
if brightness < 20:
    fail("a black frame (mean brightness %.1f)" % brightness)
PY
echo "fire: ok"
