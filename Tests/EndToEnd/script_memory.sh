#!/usr/bin/env bash
# Level scripts that would take gigabytes: a main block that doubles a string forty times, and a
# RUN that keeps one more 1 MB string every frame. Each script ends at its 64 MB memory budget
# with the cause and the row in the log before the runtime error line; the program runs its
# frames, ends normally and stays under 600 MB.
set -euo pipefail
run_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/Support/peak_memory.sh"
ceiling_kb=$(peak_ceiling_kb "$run_dir/zindar-headless")

mkdir -p "$work/base/Maps"
script_map() {
  printf 'Vantor3D v0.9 (DX9.2006)\r\n{?SCRIPT\r\n%s\r\nLevelScript\r\n' "$1"
  printf '%s\r\n' "${@:2}"
  printf 'END}\r\n'
}
script_map Doubling 'var s: String; i: Integer;' 'begin' "  s := 'ab';" \
  '  for i := 1 to 40 do' '    s := s + s;' "  Log('never here');" 'end.' \
  > "$work/base/Maps/Doubling.map"
script_map Hoarding 'var kept: array of String;' 'function RUN(dt: Single): Integer;' 'begin' \
  '  SetLength(kept, Length(kept) + 1);' "  kept[High(kept)] := StringOfChar('x', 1048576);" \
  '  Result := 1;' 'end;' 'begin' 'end.' > "$work/base/Maps/Hoarding.map"

# Runs the map with level scripts on; answers the peak resident size in kilobytes.
run_map() {
  local name=$1
  run_with_peak "$run_dir/zindar-headless" --base "$work/base" --option 11=1 \
    --map "Maps\\$name.map" --frames 100 --dump "$work/$name.txt" ||
    fail "the runner failed on $name.map"
}

for case in 'Doubling:5' 'Hoarding:5'; do
  name=${case%%:*}
  row=${case##*:}
  peak=$(run_map "$name")
  [ "$peak" -lt "$ceiling_kb" ] || fail "$name.map peaked at $peak KB"
  grep -q -F -x "ERROR> Script \"$name\", row $row: Script memory budget of 64 MB exceeded" \
    "$work/$name.txt" || fail "no cause line for $name.map"
  grep -A1 -F "ERROR> Script \"$name\", row" "$work/$name.txt" > "$work/$name.cause" || true
  grep -q -F -x "ERROR> Runtime error in script \"$name\"" "$work/$name.cause" ||
    fail "no runtime error line after the cause for $name.map"
done
! grep -q -F 'never here' "$work/Doubling.txt" || fail "the doubling script went on"
echo "script_memory: ok"
