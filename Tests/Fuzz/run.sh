#!/usr/bin/env bash
# Runs one fuzz target of build-fuzz/ for a while on its corpus folder, with any further
# libFuzzer flags:
#   Tests/Fuzz/run.sh <Reader> [seconds] [corpus folder] [flags...]
# (build them first: CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZINDAR_FUZZ=ON &&
#  cmake --build build-fuzz -j6 --target zindar_fuzz)
set -euo pipefail
cd "$(dirname "$0")/../.."
reader=$1
seconds=${2:-60}
corpus=${3:-build-fuzz/corpus/$reader}
shift $(( $# < 3 ? $# : 3 ))
mkdir -p "$corpus"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/Tests/Fuzz/ubsan.supp"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
exec "build-fuzz/Tests/Fuzz/fuzz_$reader" -max_total_time="$seconds" -rss_limit_mb=2048 \
  -timeout=10 -artifact_prefix="build-fuzz/fuzz_$reader-" "$@" "$corpus"
