#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, and only those that are missing.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libsqlite3-dev libiso9660-dev xorriso genisoimage help2man
  libfreetype-dev libfontconfig-dev libexpat1-dev libbrotli-dev fonts-dejavu-core fonts-liberation
  libx11-dev libxext-dev libxtst-dev libxfixes-dev libxcb1-dev libxau-dev libxdmcp-dev xvfb x11-utils openbox
  python3 hyperfine chromium
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 libz-mingw-w64-dev
  wine wine32:i386 fonts-wine
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Wine runs the 32-bit Windows build, so its 32-bit half (wine32) needs Debian's i386 architecture.
added_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "install-deps: adding the i386 architecture for wine32"
  $sudo dpkg --add-architecture i386
  added_i386=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ "$added_i386" -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
