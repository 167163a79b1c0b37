#!/usr/bin/env bash
# Assembles the demo CD image from the sources beside this script and the built programs:
#   SETUP.EXE, MVSETUP.INI, AUTORUN.INF (the automatic start of Windows 95 and later) and the
#   freedesktop autorun script (the same on Linux) at the root, and per language and disk set a Disk1 folder with its
#   MVSETUP.INI, the loader with its manifest, the compressed installer, the uninstaller and the
#   documents, and one menu folder per operating system with the menu, MIRABE.INI and pictures.
#
# usage: assemble.sh [--windows WIN_BIN_DIR] BIN_DIR OUT_DIR
#   BIN_DIR holds setup, mirabe, kodalo, demoinstall, demouninst and mvpack; OUT_DIR is made afresh.
#   With --windows the CD gets the Windows build of the programs instead (SETUP.EXE, MIRABE.EXE,
#   KODALO.EXE, INSTALL.EXE and UNINST.EXE in WIN_BIN_DIR), for a real PC; mvpack still comes
#   from BIN_DIR.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
windows_bin=""
if [ "${1:-}" = --windows ]; then
  windows_bin="$2"
  shift 2
fi
bin="$1"
out="$2"
src="$here/cd"
pictures="$root/mirabe/pictures/cd"

# The disk sets and the operating systems each serves, as MVSETUP.INI's Diskset_To_OS says.
disksets=("set1:win31 win95" "set2:winnt")
languages=(enu deu)

# Where each program of the CD comes from: the Linux build's file, or the Windows build's.
declare -A program_file
for program in setup mirabe kodalo demoinstall demouninst; do
  program_file[$program]="$bin/$program"
done
if [ -n "$windows_bin" ]; then
  program_file=([setup]="$windows_bin/SETUP.EXE" [mirabe]="$windows_bin/MIRABE.EXE"
    [kodalo]="$windows_bin/KODALO.EXE" [demoinstall]="$windows_bin/INSTALL.EXE"
    [demouninst]="$windows_bin/UNINST.EXE")
fi
program_file[mvpack]="$bin/mvpack"
for program in "${!program_file[@]}"; do
  if [ ! -f "${program_file[$program]}" ]; then
    echo "assemble: ${program_file[$program]} is missing" >&2
    exit 2
  fi
done

# Built beside the final folder and moved in at the end, so a failed run leaves no half CD.
stage="$(mktemp -d "$(dirname "$out")/.demo-cd-XXXXXX")"
trap 'rm -rf "$stage"' EXIT

cp "${program_file[setup]}" "$stage/SETUP.EXE"
cp "$src/MVSETUP.INI" "$src/README.TXT" "$src/AUTORUN.INF" "$stage/"
cp "$root/tools/mvdisc/autorun.sh" "$stage/autorun"

# The installer travels compressed: INSTALL.EXZ is what the loader expands into INSTALL.EXE.
packed="$stage/.INSTALL.EXZ"
"${program_file[mvpack]}" -o "$packed" "${program_file[demoinstall]}" >/dev/null

for lang in "${languages[@]}"; do
  for entry in "${disksets[@]}"; do
    set_name="${entry%%:*}"
    disk="$stage/$lang/$set_name/Disk1"
    mkdir -p "$disk"
    cp "$src/$lang/"* "$disk/"
    cp "$src/menu/KODALO.INI" "$disk/"
    cp "${program_file[kodalo]}" "$disk/KODALO.EXE"
    cp "${program_file[demouninst]}" "$disk/UNINST.EXE"
    cp "$packed" "$disk/INSTALL.EXZ"
    for os in ${entry#*:}; do
      mkdir "$disk/$os"
      cp "${program_file[mirabe]}" "$disk/$os/MIRABE.EXE"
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
