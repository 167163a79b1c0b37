#!/usr/bin/env bash
# The demo of `make demo`: the demo CD (assembled by the build into <build>/demo-cd), burnt by mvdisc
# into the image <build>/demo-cd.iso, run by setup from that image on the demo machine
# <build>/demo-machine, which is made unless it exists and gets the demo viewer for .txt documents.
#   With a display ($DISPLAY set and openable): setup runs there and a person clicks through the menu.
#   Without one: a scripted tour under mvrun's own X server: install, the refused second install,
#   the user's guide and uninstall; it prints the trace and the snapshots in <build>/demo-shots/.
#
#   MV_BUILD_DIR   the build folder (default: build/ of the repository)
#   MV_DEMO_TOUR   1: take the scripted tour even when a display is there
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MV_BUILD_DIR:-$root/build}"
bin="$build/bin"
cd_folder="$build/demo-cd"
cd_image="$build/demo-cd.iso"
machine="$build/demo-machine"
tours="$root/examples/demo-cd/tour"
install_key='SOFTWARE\Morvane\Printers\IK\IK100\Install\InstallState'

for tool in mvrun mvreg mvdisc demoview; do
  if [ ! -x "$bin/$tool" ]; then
    echo "demo: $bin/$tool is missing; run 'make build' first" >&2
    exit 2
  fi
done
if [ ! -f "$cd_folder/SETUP.EXE" ]; then
  echo "demo: no demo CD in $cd_folder; run 'make build' first" >&2
  exit 2
fi
"$bin/mvdisc" --label IK100_DEMO "$cd_folder" "$cd_image"
echo "demo: the demo CD burnt into $cd_image"
bash "$root/examples/demo-cd/machine.sh" "$machine" "$bin"

display_opens() {
  [ -n "${DISPLAY:-}" ] || return 1
  python3 -c 'import ctypes, sys; x = ctypes.CDLL("libX11.so.6"); x.XOpenDisplay.restype = ctypes.c_void_p
sys.exit(0 if x.XOpenDisplay(None) else 1)' 2>/dev/null
}

if [ "${MV_DEMO_TOUR:-0}" != 1 ] && display_opens; then
  echo "demo: the CD menu on $DISPLAY; click through install, the user's guide and uninstall"
  exec "$bin/mvrun" --machine "$machine" --cdrom "$cd_image" --trace "$build/demo-trace.jsonl" \
    --wait 'E:\SETUP.EXE'
fi

shots="$build/demo-shots"
rm -rf "$shots"
mkdir -p "$shots"
# The tour starts on a PC without the software, whatever an earlier demo left.
"$bin/mvreg" --machine "$machine" set "$install_key" 0

# A CD of Windows programs (the build's own when it makes them) runs its installer and uninstaller
# under Wine, whose windows carry the program's file name as their X class and, on an X server
# without a window manager, take no keyboard focus: their OK button, in the middle of the screen,
# is clicked.
installer_window='#32770'
uninstaller_window='#32770'
answer='key return'
if [ "$(head -c2 "$cd_folder/SETUP.EXE")" = MZ ]; then
  installer_window=install.exe
  uninstaller_window=uninst.exe
  answer='click 322 268'
fi

visit() {
  local script="$shots/$1"
  sed -e "s|SHOTS|$shots|g" -e "s|UNINSTALLER_WINDOW|$uninstaller_window|g" \
    -e "s|INSTALLER_WINDOW|$installer_window|g" -e "s|^ANSWER$|$answer|" "$tours/$1" > "$script"
  # A tour that goes wrong must not hang the demo: everything it starts ends within this limit,
  # which leaves time for Wine to make its prefix in the demo machine on the first tour.
  env -u DISPLAY timeout 150 "$bin/mvrun" --machine "$machine" --cdrom "$cd_image" --script "$script" \
    --trace "$shots/${1%.script}.jsonl" --wait 'E:\SETUP.EXE'
}

echo "demo: scripted tour of the CD under mvrun's own X server"
status=0
visit first-visit.script || status=$?
if [ "$status" = 0 ]; then
  echo "demo: InstallState after installing: $("$bin/mvreg" --machine "$machine" get "$install_key")"
  visit second-visit.script || status=$?
fi
echo "demo: InstallState after uninstalling: $("$bin/mvreg" --machine "$machine" get "$install_key")"
echo "demo: trace of the tour"
cat "$shots"/*.jsonl
echo "demo: snapshots"
ls -1 "$shots"/*.png
exit "$status"
