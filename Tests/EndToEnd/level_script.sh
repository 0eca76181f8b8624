#!/usr/bin/env bash
# The script demonstration map in the real program: with engine option 11 on, its level script
# logs from its main block and from RUN, binds "Boost" to B (held from frame 5 to 8), moves the
# tower and the dummy and stops after its 30th call; with the option off the script never runs.
# level_script_check.py reads both dumps and compares both last frames.
set -euo pipefail
run_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  timeout 120 "$run_dir/zindar-headless" --map 'Maps\ScriptDemo.map' --camera 0,120,-250,0,0.15,0 \
    --frames 60 --at 5:key+B --at 8:key-B "$@" || { echo "FAIL: the runner failed" >&2; exit 1; }
}
run --option 11=1 --dump "$work/on.txt" --screenshot "$work/on.png"
run --dump "$work/off.txt" --screenshot "$work/off.png"
python3 "$here/level_script_check.py" "$work/on.txt" "$work/off.txt" "$work/on.png" "$work/off.png"
echo "level_script: ok"
