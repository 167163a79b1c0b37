#!/usr/bin/env bash
# The loader's fixed cost: kodalo with a section that lists no files (it shows its Loading dialog,
# finds nothing and ends) beside a trivial program of the suite that ends at once, both through
# mvrun without a display, with hyperfine. A run takes a few milliseconds, so a moment of load on a
# shared machine can fall on every run of one command of a hyperfine call; the two are therefore
# timed in several rounds, one after the other, and the runs of all rounds make one result each.
#   bench/startup.sh BUILD_DIR OUT_JSON
set -euo pipefail

build="$1"
out="$2"
runs="${MV_BENCH_RUNS:-60}"
rounds=5
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/cd/DISK1"
printf '[app]\r\nexec=none.exe\r\n' > "$work/cd/DISK1/KODALO.INI"
cp "$build/bin/kodalo" "$work/cd/DISK1/KODALO.EXE"
cp "$build/tests/process_probe" "$work/cd/DISK1/TRIVIAL.EXE"   # the process tests' probe program
run="$build/bin/mvrun --machine $work/machine --cdrom $work/cd --display memory --wait"
$run 'E:\DISK1\TRIVIAL.EXE' exit 0   # makes the machine

for round in $(seq "$rounds"); do
  hyperfine -N -i --warmup 3 --runs "$(( (runs + rounds - 1) / rounds ))" --export-json "$work/round$round.json" \
    -n "loader, empty list" "$run 'E:\\DISK1\\KODALO.EXE' -happ" \
    -n "trivial program" "$run 'E:\\DISK1\\TRIVIAL.EXE' exit 0"
done

python3 "$(dirname "$0")/merge_rounds.py" "$out" "$work"/round*.json
