#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, and only those that are missing.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libsqlite3-dev libiso9660-dev xorriso genisoimage help2man
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation
  libx11-dev libxext-dev libxtst-dev libxfixes-dev xvfb x11-utils openbox
  python3 hyperfine chromium
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
