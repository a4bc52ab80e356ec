#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks use, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang clang-format libclang-rt-14-dev llvm
  qt6-base-dev qt6-base-private-dev libgl-dev
  libenchant-2-dev hunspell-en-us libcups2-dev
  fonts-liberation fonts-dejavu-core
  cups cups-client
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils pandoc unrtf
  desktop-file-utils appstream
  libx11-dev libxcb1-dev
  xvfb xauth openbox x11-utils xdotool
  python3
  e2fsprogs mount
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
