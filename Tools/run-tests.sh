#!/usr/bin/env bash
# Builds Zindar and runs the whole test suite headless. With --sanitize the same suite is built
# in build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/install-deps.sh

build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  flags=(-DZINDAR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  # The runtime's __tls_get_addr interceptor (GCC 12) takes some dynamic TLS blocks of glibc 2.25+
  # for an old glibc layout and reads a bogus range from them, which now and then crashes the leak
  # checker's thread stop at exit. Dynamic TLS belongs to the dlopen'ed GL drivers, not our code.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
  export LSAN_OPTIONS="suppressions=$PWD/Tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Mesa's shader cache writes on a thread of its own; caught by the leak checker's thread stop
  # at exit, it sometimes crashes the checker. The cache only saves compile time.
  export MESA_SHADER_CACHE_DISABLE=true
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

jobs=$(nproc)
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
