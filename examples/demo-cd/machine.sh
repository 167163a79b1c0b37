#!/usr/bin/env bash
# Makes the demo machine: a default machine (made by the tools on first use) with the demo's
# document viewer in C:\WINDOWS and WIN.INI [extensions] sending .txt documents to it. A machine
# that exists keeps what it holds; only a missing viewer or association is added.
#
# usage: machine.sh MACHINE_DIR BIN_DIR      (BIN_DIR holds mvreg and demoview)
set -euo pipefail

machine="$1"
bin="$2"
viewer='C:\WINDOWS\MVVIEW.EXE'

"$bin/mvreg" --machine "$machine" list >/dev/null
windows="$machine/drives/c/WINDOWS"
win_ini="$windows/WIN.INI"
if [ ! -f "$win_ini" ]; then
  echo "machine: $win_ini is missing; is $machine a machine folder?" >&2
  exit 2
fi
cp "$bin/demoview" "$windows/MVVIEW.EXE"

# "^.txt" hands the viewer the document's whole path.
if ! grep -qi '^txt=' "$win_ini"; then
  awk -v line="txt=$viewer ^.txt" '
    { print }
    tolower($0) ~ /^\[extensions\]/ && !done { print line "\r"; done = 1 }
    END { if (!done) { print "[extensions]\r"; print line "\r" } }
  ' "$win_ini" > "$win_ini.new"
  mv "$win_ini.new" "$win_ini"
fi
