#!/usr/bin/env bash
# The race map baked with lightmaps (engine option 12) and seen from above the airfield: the
# lamp over the apron leaves a pool of light on the ground and the control tower a shadow, which
# the map without baking does not show; the log has the map's load and no error.
set -euo pipefail
run_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

view=(--map 'Maps\TestMap.map' --camera 300,2200,0,0,1.5,0 --frames 2)
timeout 240 "$run_dir/zindar-headless" --option 12=1 "${view[@]}" --dump "$work/d.txt" \
  --screenshot "$work/baked.png" || { echo "FAIL: the baking run failed" >&2; exit 1; }
timeout 240 "$run_dir/zindar-headless" --option 12=0 "${view[@]}" \
  --screenshot "$work/plain.png" || { echo "FAIL: the plain run failed" >&2; exit 1; }
python3 "$here/lightmaps_check.py" "$work/d.txt" "$work/baked.png" "$work/plain.png"
echo "lightmaps: ok"
