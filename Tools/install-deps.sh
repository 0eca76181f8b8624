#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Zindar need.
# As root it runs apt-get itself; otherwise it prints the command to run.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git python3
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 mesa-utils
  libopenal-dev libopenal1
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libbullet-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  libpng-dev zlib1g-dev libstb-dev
  libembree-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.4-dev
  clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Please install the missing packages first:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
