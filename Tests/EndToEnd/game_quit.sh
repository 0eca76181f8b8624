#!/usr/bin/env bash
# The game itself starts, keeps running its frames, and ends cleanly when it is asked to quit (a
# termination signal arrives as the same quit event as closing the window).
set -euo pipefail
run_dir=$1
"$run_dir/zindar" &
game=$!
sleep 3
kill -0 "$game" 2>/dev/null || { echo "FAIL: the game ended on its own" >&2; exit 1; }
kill -TERM "$game"
for _ in $(seq 1 100); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
  kill -KILL "$game"
  echo "FAIL: the game did not end after the quit event" >&2
  exit 1
fi
wait "$game" || { echo "FAIL: the game ended with an error" >&2; exit 1; }
echo "game_quit: ok"
