#!/usr/bin/env bash
# Without any sound output the program logs that sound and music are off, loads and runs the
# race map, and ends normally.
set -euo pipefail
run_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

ALSOFT_DRIVERS=none timeout 120 "$run_dir/zindar-headless" --base "$run_dir" --frames 20 \
  --at "2:console:map" --dump "$work/d.txt" || fail "the runner failed without a sound device"
grep -q -F -x "LOG> Sound disabled" "$work/d.txt" || fail "no \"Sound disabled\" line"
grep -q -F -x "LOG> Music Disabled" "$work/d.txt" || fail "no \"Music Disabled\" line"
grep -q -F -x 'LOG> Map file loaded: Maps\TestMap.map' "$work/d.txt" || fail "the map did not load"
echo "no_sound_device: ok"
