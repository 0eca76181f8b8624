#!/usr/bin/env bash
# A theme that does not load (junk, an empty file, a text file, a WAV header that declares 2 GB of
# samples the file does not hold) fails alone: the log has the cause and the player's message,
# the menu shows and its GAME button starts the race, the program ends normally and its memory
# stays small.
set -euo pipefail
run_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/Support/peak_memory.sh"
ceiling_kb=$(peak_ceiling_kb "$run_dir/zindar-headless")

cp -r "$run_dir" "$work/base"
theme=$work/base/Music/Theme.flac
[ -f "$theme" ] || fail "no Music/Theme.flac in the runnable tree"

# Runs the program with the menu's GAME button clicked and prints its peak memory in KB.
run_game_with_peak() {
  run_with_peak "$work/base/zindar-headless" --base "$work/base" --frames 40 \
    --at 30:click:20,93 --dump "$work/d.txt"
}

for kind in junk empty text declares-2GB; do
  case $kind in
    junk) head -c 20000 /dev/urandom > "$theme" ;;
    empty) : > "$theme" ;;
    text) cp "$work/base/Config.cfg" "$theme" ;;
    declares-2GB)
      printf 'RIFF\xf0\xff\xff\x7fWAVEfmt \x10\0\0\0' > "$theme"
      printf '\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0' >> "$theme"
      printf 'data\xc0\xff\xff\x7f' >> "$theme" ;;
  esac
  peak=$(run_game_with_peak) || fail "$kind: the runner failed"
  [ "$peak" -lt "$ceiling_kb" ] || fail "$kind: peak memory $peak KB"
  grep -q -x -F "ERROR> Error loading file: $theme" "$work/d.txt" ||
    fail "$kind: no \"Error loading file\" line"
  grep -q -x -E 'ERROR> Map music Music\\Theme\.flac: .+' "$work/d.txt" || fail "$kind: no cause"
  grep -q -x -F 'LOG> Map file loaded: Maps\Menu.map' "$work/d.txt" || fail "$kind: no menu map"
  grep -q -x -F 'LOG> Map file loaded: Maps\TestMap.map' "$work/d.txt" ||
    fail "$kind: GAME in the menu started no race"
done
echo "bad_music: ok"
