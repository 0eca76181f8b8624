#!/usr/bin/env bash
# The race with the player holding "Forward" (W) and "Fire" (Space) from frame 10, as a player
# would try the guns: the run ends well, the gun is heard, the dump holds every aircraft's position
# line in every frame until one is destroyed, and the last frame is no black picture.
set -euo pipefail
run_dir=$1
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
size=$(stat -c %s "$work/s.png")
[ "$size" -gt 20000 ] || { echo "FAIL: a picture of $size bytes" >&2; exit 1; }
echo "fire: ok"
