#!/usr/bin/env bash
# Builds Zindar and starts the game from its runnable tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)"
exec ./build/Zindar/zindar
