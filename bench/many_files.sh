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

# The two commands take turns, one run each a round, so that both see the machine as it is at the
# time: run after run the page cache and the disk's write-back change, and a busy machine drifts.
# Each run starts after the removal of its output has been written out, so that neither pays for
# the other's.
runs="${MV_BENCH_RUNS:-5}"
for round in $(seq "$runs"); do
  hyperfine -N --warmup "$(( round == 1 ))" --runs 1 --export-json "$work/round$round.json" \
    --prepare "sh -c 'rm -rf $work/machine/drives/c/TEMP && sync'" --prepare "sh -c 'rm -rf $work/copy && sync'" \
    -n loader "${run[*]} 'E:\\DISK1\\KODALO.EXE' -happ" \
    -n "cp -r" "cp -r $work/cd/DISK1 $work/copy"
done
python3 "$(dirname "$0")/merge_rounds.py" "$out" "$work"/round*.json
