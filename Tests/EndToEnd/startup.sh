#!/usr/bin/env bash
# The real program starts on the offscreen drivers, logs its start-up in order, runs Config.cfg
# and console lines, dumps its log, and ends on a damaged map with a critical error.
set -euo pipefail
run_dir=$1
runner=(timeout 120 "$run_dir/zindar-headless")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Lines of the dump that must appear in this order.
expect_in_order() {
  local file=$1; shift
  local from=1
  for wanted in "$@"; do
    local at
    at=$(tail -n +"$from" "$file" | grep -n -F -x -m1 -- "$wanted" | cut -d: -f1) ||
      fail "\"$wanted\" missing or out of order in $file"
    from=$((from + at))
  done
}

# A data tree of our own, so that Dump and the maps below stay inside the test's folder.
cp -r "$run_dir" "$work/base"
base=$work/base

"${runner[@]}" --base "$base" --frames 30 --at "5:console:set" --at "6:console:SET pilot Ace" \
  --at "7:console:nosuchcommand" --at "8:console:Dump early" --dump "$work/d.txt" ||
  fail "the runner failed"

grep -v -E '^(LOG|ERROR|DEBUG)> ' "$work/d.txt" && fail "a dump line without a level prefix"
expect_in_order "$work/d.txt" \
  "LOG> Initializing Vantor3D v0.9 (DX9.2006)" \
  "LOG> --- Var list: ---" \
  "LOG>    pilot = Player" \
  "LOG>    difficulty = normal" \
  "LOG>    pilot set to Ace" \
  "LOG> \"nosuchcommand\" is not recognized as an internal or external command. Please type \"help\" for a list of commands."
grep -q -E '^LOG> Video device: .+' "$work/d.txt" || fail "no video device line"
[ "$(grep -n -m1 'Video device' "$work/d.txt" | cut -d: -f1)" -lt \
  "$(grep -n -m1 'Initializing Vantor3D' "$work/d.txt" | cut -d: -f1)" ] ||
  fail "the adapter is examined before the engine's initialization"
[ -f "$base/early.txt" ] || fail "Dump did not write early.txt in the base folder"
grep -q -F "LOG> Initializing Vantor3D v0.9 (DX9.2006)" "$base/early.txt" || fail "early.txt"

# Keys by their names and clicks reach the program's own event handling.
"${runner[@]}" --base "$base" --frames 6 --at "1:key+Space" --at "2:key-Space" --at "2:key+Up Arrow" \
  --at "3:key-Up Arrow" --at "4:click:50,50" 2>"$work/keys.txt" || fail "the input timeline failed"
[ ! -s "$work/keys.txt" ] || { cat "$work/keys.txt" >&2; fail "the input timeline complained"; }

# Dump cannot reach outside the base folder.
"${runner[@]}" --base "$base" --frames 2 --at "1:console:Dump ..\\outside" >/dev/null 2>&1 || true
[ ! -e "$work/outside.txt" ] || fail "Dump wrote outside the base folder"

# A missing map is logged and the program goes on.
rm -f "$base/Maps/TestMap.map"
"${runner[@]}" --base "$base" --frames 3 --at "1:console:map" --dump "$work/missing.txt" ||
  fail "a missing map ended the program"
grep -q -F -x 'ERROR> Unable to find file Maps\TestMap.map' "$work/missing.txt" ||
  fail "no missing-file line"

# A damaged header is a critical error: the message on standard error, exit code 1.
mkdir -p "$base/Maps"
printf 'Vantor3D v0.8\r\n' > "$base/Maps/TestMap.map"
if "${runner[@]}" --base "$base" --frames 20 --at "1:console:map" 2>"$work/err.txt"; then
  fail "a damaged map did not end the program"
fi
grep -q -F "Critical error: Incompatible file version!" "$work/err.txt" || fail "no critical box"
echo "startup: ok"
