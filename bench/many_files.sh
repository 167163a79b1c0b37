#!/usr/bin/env bash
# The loader filling a fresh TEMP with 10,000 files of 1 KiB (plain copies listed in KODALO.INI),
# run through mvrun, beside `cp -r` of the same files, with hyperfine; TEMP and the copy are removed
# before every run, outside the timing.
#   bench/many_files.sh BUILD_DIR OUT_JSON
set -euo pipefail

build="$1"
out="$2"
files="${MV_BENCH_FILES:-10000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/cd/DISK1"
python3 - "$work/cd/DISK1" "$files" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
lines = ["[app]"]
for i in range(count):
    name = "file%05d.dat" % i
    with open(os.path.join(folder, name.upper()), "wb") as f:  # the CD in upper case, the list in lower
        f.write(os.urandom(1024))
    lines.append("%d=%s" % (i + 1, name))
lines.append("exec=file00000.dat")  # not a program: the start fails and is not examined
with open(os.path.join(folder, "KODALO.INI"), "w", newline="") as ini:
    ini.write("\r\n".join(lines) + "\r\n")
PY
cp "$build/bin/kodalo" "$work/cd/DISK1/KODALO.EXE"
run=("$build/bin/mvrun" --machine "$work/machine" --cdrom "$work/cd" --display memory --wait)
"${run[@]}" 'E:\DISK1\KODALO.EXE' -happ || true   # makes the machine

hyperfine -N --warmup 1 --runs "${MV_BENCH_RUNS:-5}" --export-json "$out" \
  --prepare "rm -rf $work/machine/drives/c/TEMP" --prepare "rm -rf $work/copy" \
  -n loader "${run[*]} 'E:\\DISK1\\KODALO.EXE' -happ" \
  -n "cp -r" "cp -r $work/cd/DISK1 $work/copy"
