#!/usr/bin/env bash
# Takes the README's picture of the menu window again: runs the built menu from a small CD tree
# (every slot type offered, the three CD pictures) under mvrun at 24 bits per pixel, with the
# pointer over the first button, and writes the snapshot to docs/menu.png.
#   MV_BUILD_DIR   the build folder (default: build/ of the repository)
#   MV_BITS        bits per pixel of the machine's display (default: 24)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${MV_BUILD_DIR:-$root/build}"
bits="${MV_BITS:-24}"
out="${1:-$root/docs/menu.png}"
for tool in mirabe mvrun; do
  if [ ! -x "$build/bin/$tool" ]; then
    echo "snapshot_menu: $build/bin/$tool is missing; build first" >&2
    exit 2
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/mvmenu-XXXXXX")"
trap 'rm -rf "$work"' EXIT
menu="$work/cd/enu/set1/Disk1/win95"
mkdir -p "$menu"
printf '[Languages]\r\nCount=1\r\n1=enu\r\n' > "$work/cd/enu/set1/Disk1/MVSETUP.INI"
cp "$build/bin/mirabe" "$menu/mirabe.exe"
cp "$root/mirabe/pictures/cd/"*.bmp "$menu/"
{
  printf '[Splash]\r\nDivID=Printers\r\nPNum=IK100\r\nProduct=IK100\r\n'
  printf 'Image_Has_Bundles=yes\r\nImage_Has_EReg=yes\r\nImage_Has_MakeDisk=yes\r\nImage_Has_Online_Docs=yes\r\n'
  printf '[Slots]\r\nCDROMCount=7\r\n'
  n=0
  for type in Install FreeSoftware MakeDisk ElectronicRegistration OnlineDocs Uninstall; do
    printf '[Slot%d]\r\nCDROM=yes\r\nType=%s\r\n' "$n" "$type"
    n=$((n + 1))
  done
  printf '[BMPS]\r\nOvalBMP=oval.bmp\r\nPrinterBMP=printer.bmp\r\nPrinterBMPMask=printmsk.bmp\r\n'
} > "$menu/mirabe.ini"

# The window is centred on mvrun's screen; the first button's middle lies 4 + 190 + 20, 4 + 76 + 20
# from the window's corner (dialog frame, button position, a point inside it).
# A first run, which ends with its short script, makes the machine and tells where the window stands.
printf 'wait-window SplashDialog 10000\n' > "$work/first"
"$build/bin/mvrun" --machine "$work/machine" --cdrom "$work/cd" --windows 95 --trace "$work/trace" \
  --script "$work/first" 'E:\enu\set1\Disk1\win95\mirabe.exe'
sed -i "s/^BitsPerPixel=.*/BitsPerPixel=$bits/" "$work/machine/machine.ini"
rect=$(grep -o '"rect":\[[-0-9]*,[-0-9]*' "$work/trace" | head -1 | grep -o '[-0-9]*,[-0-9]*$')
x=$(( ${rect%,*} + 214 ))
y=$(( ${rect#*,} + 100 ))
cat > "$work/script" <<SCRIPT
wait-window SplashDialog 10000
sleep 300
move $x $y
sleep 500
snapshot $out SplashDialog
SCRIPT
"$build/bin/mvrun" --machine "$work/machine" --cdrom "$work/cd" --windows 95 --script "$work/script" \
  'E:\enu\set1\Disk1\win95\mirabe.exe'
echo "snapshot_menu: $out"
