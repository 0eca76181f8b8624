#!/usr/bin/env bash
# The in-game console of the real program: the grave accent opens it, typed text lands in its edit
# line, Enter runs the line as a console command, the tilde closes it again; a picture is written.
set -euo pipefail
run_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

timeout 120 "$run_dir/zindar-headless" --frames 20 --at '3:text:`' --at '5:text:set' \
  --at '7:key+Return' --at '8:key-Return' --dump "$work/open.txt" --screenshot "$work/open.png" ||
  fail "the runner failed with the console open"
grep -q -x -F "LOG> --- Var list: ---" "$work/open.txt" || fail "Enter did not run the typed line"
[ -s "$work/open.png" ] || fail "no picture"

# Closed again by the tilde, a typed "set" and Enter reach no command.
timeout 120 "$run_dir/zindar-headless" --frames 20 --at '3:text:`' --at '5:text:~set' \
  --at '7:key+Return' --dump "$work/closed.txt" || fail "the runner failed after closing"
grep -q -x -F "LOG> --- Var list: ---" "$work/closed.txt" && fail "a closed console ran a line"
exit 0
