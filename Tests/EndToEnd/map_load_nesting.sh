#!/usr/bin/env bash
# Level scripts that load maps from their main block, which runs while a map is still loading:
# a map that loads itself, and a map that loads another from a frame, which loads the first from
# its main block. Loads never nest, so each request made during a load is refused with a line
# that names the script and the map; the program runs its frames, ends normally and stays small.
set -euo pipefail
run_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/Support/peak_memory.sh"
ceiling_kb=$(peak_ceiling_kb "$run_dir/zindar-headless")

cp -r "$run_dir" "$work/base"
base=$work/base

# A map whose level script loads a map from its main block, or from its first RUN.
main_block_loads() {
  printf 'Vantor3D v0.9 (DX9.2006)\r\n{?SCRIPT\r\n%s\r\nLevelScript\r\nbegin\r\n' "$1"
  printf "  Log('loads %s');\r\n  EngineLoadMap('%s');\r\nend.\r\nEND}\r\n" "$2" "$2"
}
run_loads() {
  printf 'Vantor3D v0.9 (DX9.2006)\r\n{?SCRIPT\r\n%s\r\nLevelScript\r\n' "$1"
  printf 'function RUN(dt: Single): Integer;\r\nbegin\r\n'
  printf "  Log('loads %s');\r\n  EngineLoadMap('%s');\r\n" "$2" "$2"
  printf '  Result := 0;\r\nend;\r\nbegin\r\nend.\r\nEND}\r\n'
}
main_block_loads Recurse 'Maps\Recurse.map' > "$base/Maps/Recurse.map"
run_loads PingA 'Maps\PingB.map' > "$base/Maps/PingA.map"
main_block_loads PingB 'Maps\PingA.map' > "$base/Maps/PingB.map"

# Runs the map with level scripts on; answers the peak resident size in kilobytes.
run_map() {
  local name=$1
  run_with_peak "$run_dir/zindar-headless" --base "$base" --option 11=1 --map "Maps\\$name.map" \
    --frames 10 --dump "$work/$name.txt" || fail "the runner failed on $name.map"
}

peak=$(run_map Recurse)
[ "$peak" -lt "$ceiling_kb" ] || fail "Recurse.map peaked at $peak KB"
grep -q -F -x 'LOG> (Script Recurse): loads Maps\Recurse.map' "$work/Recurse.txt" ||
  fail "the level script did not run"
[ "$(grep -c -F 'LOG> Map file loaded: Maps\Recurse.map' "$work/Recurse.txt")" -eq 1 ] ||
  fail "Recurse.map was loaded more than once"
grep -q -F -x 'ERROR> EngineLoadMap(Maps\Recurse.map) in script "Recurse" refused: a map is loading' \
  "$work/Recurse.txt" || fail "no refusal line for Recurse.map"

# A frame's RUN may load a map: PingB loads once, and its own request for PingA is refused.
peak=$(run_map PingA)
[ "$peak" -lt "$ceiling_kb" ] || fail "PingA.map peaked at $peak KB"
for map in PingA PingB; do
  [ "$(grep -c -F -x "LOG> Map file loaded: Maps\\$map.map" "$work/PingA.txt")" -eq 1 ] ||
    fail "$map.map was not loaded exactly once"
done
grep -q -F -x 'ERROR> EngineLoadMap(Maps\PingA.map) in script "PingB" refused: a map is loading' \
  "$work/PingA.txt" || fail "no refusal line for PingA.map"
echo "map_load_nesting: ok"
