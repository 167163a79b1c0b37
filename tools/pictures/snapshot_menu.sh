#!/usr/bin/env bash
# The README's picture of the menu window, taken from the demo CD the build assembles: setup runs
# it on a fresh demo machine under mvrun's own X server at 24 bits per pixel, with the pointer over
# the first button, and the snapshot is written to OUT (docs/menu.png by default).
#
#   snapshot_menu.sh [OUT]          take the picture (`make docs`)
#   snapshot_menu.sh --check FILE   take it into a scratch file and fail when FILE differs, so the
#                                   README's picture cannot fall behind the menu (a test runs this)
#   MV_BUILD_DIR   the build folder (default: build/ of the repository)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${MV_BUILD_DIR:-$root/build}"
check=""
if [ "${1:-}" = "--check" ]; then
  check="${2:?snapshot_menu: --check needs the picture to compare}"
fi
for tool in mvrun mvreg demoview; do
  if [ ! -x "$build/bin/$tool" ]; then
    echo "snapshot_menu: $build/bin/$tool is missing; build first" >&2
    exit 2
  fi
done
if [ ! -f "$build/demo-cd/SETUP.EXE" ]; then
  echo "snapshot_menu: no demo CD in $build/demo-cd; build first" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/mvmenu-XXXXXX")"
trap 'rm -rf "$work"' EXIT
out="${check:+$work/menu.png}"
out="${out:-${1:-$root/docs/menu.png}}"
bash "$root/examples/demo-cd/machine.sh" "$work/machine" "$build/bin"
sed -i "s/^BitsPerPixel=.*/BitsPerPixel=24/" "$work/machine/machine.ini"

run() {
  env -u DISPLAY timeout 60 "$build/bin/mvrun" --machine "$work/machine" --cdrom "$build/demo-cd" \
    --windows 95 --trace "$work/trace" --script "$1" 'E:\SETUP.EXE'
}
# A first run tells where the centred window stands; the first button's middle lies 4 + 190 + 20,
# 4 + 76 + 20 from the window's corner (dialog frame, button position, a point inside it).
printf 'wait-window SplashDialog 10000\n' > "$work/first"
run "$work/first"
rect=$(grep '"class":"SplashDialog"' "$work/trace" | grep -o '"rect":\[[-0-9]*,[-0-9]*' | head -1 |
  grep -o '[-0-9]*,[-0-9]*$')
x=$(( ${rect%,*} + 214 ))
y=$(( ${rect#*,} + 100 ))
cat > "$work/script" <<SCRIPT
wait-window SplashDialog 10000
sleep 300
move $x $y
sleep 500
snapshot $out SplashDialog
SCRIPT
run "$work/script"

if [ -n "$check" ]; then
  if ! cmp -s "$out" "$check"; then
    echo "snapshot_menu: $check is not what the demo menu looks like now; take it again with 'make docs'" >&2
    exit 1
  fi
  echo "snapshot_menu: $check shows the demo menu as it is"
else
  echo "snapshot_menu: $out"
fi
