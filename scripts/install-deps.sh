#!/usr/bin/env bash
# install-deps.sh [bench]: installs the Debian packages the project needs, only those that
# are missing; "bench" adds what the benchmarks compare against.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  libsdl2-dev xvfb xauth xdotool python3-xlib
  zlib1g-dev libpng-dev libjpeg-dev libopenjp2-7-dev
  imagemagick
  libvorbisidec-dev libmpg123-dev vorbis-tools lame
  libvorbis-dev
  abcmidi libfluidsynth-dev musescore-general-soundfont-small libebur128-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core fonts-wine fonts-quicksand
  librsvg2-dev
)

if [ "${1:-}" = bench ]; then
  packages+=(libpixman-1-dev libbenchmark-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
