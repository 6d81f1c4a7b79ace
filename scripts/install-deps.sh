#!/usr/bin/env bash
# Installs the Debian packages the program needs; with --tests also those of its tests
# and benchmarks (GoogleTest, the fonts they draw with, an X server, xdotool and the X
# library of their helper).
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config ffmpeg qt6-base-dev qt6-translations-l10n
  libboost-regex-dev libjpeg-dev libpng-dev zlib1g-dev libcurl4-openssl-dev
  libfreetype-dev libfontconfig-dev libxcb1-dev fonts-wqy-microhei xdg-utils)
if [ "${1:-}" = --tests ]; then
  packages+=(libgtest-dev libgmock-dev fonts-dejavu-core libx11-dev xvfb xdotool)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
