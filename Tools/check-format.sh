#!/usr/bin/env bash
# Checks that C++ files are laid out as .clang-format says, without changing them: prints each
# difference and exits non-zero when there is one. With no arguments it checks every C++ file
# of Source, Tests, Bench and Tools that git knows; otherwise the files named.
set -euo pipefail
cd "$(dirname "$0")/.."

# Other versions lay some constructs out differently; the style is written for 14.
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format 14 is missing (Debian package clang-format-14)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'Source/*.cpp' 'Source/*.h' 'Tests/*.cpp' 'Tests/*.h' \
                                       'Bench/*.cpp' 'Bench/*.h' 'Tools/*.cpp' 'Tools/*.h')
fi
[ ${#files[@]} -eq 0 ] && exit 0

if ! printf '%s\0' "${files[@]}" |
    xargs -0 -n 32 -P "$(nproc)" "$format" --style=file --dry-run --Werror; then
  echo "check-format: the files above differ from .clang-format ($format -i FILE lays one out)" >&2
  exit 1
fi
