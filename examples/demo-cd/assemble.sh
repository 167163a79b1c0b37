#!/usr/bin/env bash
# Assembles the demo CD image from the sources beside this script and the built programs:
#   SETUP.EXE, MVSETUP.INI, AUTORUN.INF (the automatic start of Windows 95 and later) and the
#   freedesktop autorun script (the same on Linux) at the root, and per language and disk set a Disk1 folder with its
#   MVSETUP.INI, the loader with its manifest, the compressed installer, the uninstaller and the
#   documents, and one menu folder per operating system with the menu, MIRABE.INI and pictures.
#
# usage: assemble.sh BIN_DIR OUT_DIR
#   BIN_DIR holds setup, mirabe, kodalo, demoinstall, demouninst and mvpack; OUT_DIR is made afresh.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="$1"
out="$2"
src="$here/cd"
pictures="$root/mirabe/pictures/cd"

# The disk sets and the operating systems each serves, as MVSETUP.INI's Diskset_To_OS says.
disksets=("set1:win31 win95" "set2:winnt")
languages=(enu deu)

for program in setup mirabe kodalo demoinstall demouninst mvpack; do
  if [ ! -x "$bin/$program" ]; then
    echo "assemble: $bin/$program is missing" >&2
    exit 2
  fi
done

# Built beside the final folder and moved in at the end, so a failed run leaves no half CD.
stage="$(mktemp -d "$(dirname "$out")/.demo-cd-XXXXXX")"
trap 'rm -rf "$stage"' EXIT

cp "$bin/setup" "$stage/SETUP.EXE"
cp "$src/MVSETUP.INI" "$src/README.TXT" "$src/AUTORUN.INF" "$stage/"
cp "$root/tools/mvdisc/autorun.sh" "$stage/autorun"

# The installer travels compressed: INSTALL.EXZ is what the loader expands into INSTALL.EXE.
packed="$stage/.INSTALL.EXZ"
"$bin/mvpack" -o "$packed" "$bin/demoinstall" >/dev/null

for lang in "${languages[@]}"; do
  for entry in "${disksets[@]}"; do
    set_name="${entry%%:*}"
    disk="$stage/$lang/$set_name/Disk1"
    mkdir -p "$disk"
    cp "$src/$lang/"* "$disk/"
    cp "$src/menu/KODALO.INI" "$disk/"
    cp "$bin/kodalo" "$disk/KODALO.EXE"
    cp "$bin/demouninst" "$disk/UNINST.EXE"
    cp "$packed" "$disk/INSTALL.EXZ"
    for os in ${entry#*:}; do
      mkdir "$disk/$os"
      cp "$bin/mirabe" "$disk/$os/MIRABE.EXE"
      cp "$src/menu/MIRABE.INI" "$disk/$os/"
      cp "$pictures/oval.bmp" "$disk/$os/OVAL.BMP"
      cp "$pictures/printer.bmp" "$disk/$os/PRINTER.BMP"
      cp "$pictures/printmsk.bmp" "$disk/$os/PRINTMSK.BMP"
    done
  done
done
rm -f "$packed"

rm -rf "$out"
mv "$stage" "$out"
trap - EXIT
