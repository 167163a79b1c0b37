#!/usr/bin/env bash
# Runs every benchmark of the build (build/bench/bench_*, then the whole-process timings of
# many_files.sh and startup.sh with hyperfine, then the timed preview of the demo CD, preview.sh, and
# the start-up comparison of the Windows programs under Wine, wine_startup.py), keeps their JSON in
# build/bench-results, and ends with the table of goals (ratios.py): each subject over the anchor
# that ran beside it. Fails when the preview takes longer than its limit.
#   MV_BUILD_DIR   the build folder (default: build/ of the repository)
# Further arguments go to every benchmark binary (for example --benchmark_filter=Profile).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MV_BUILD_DIR:-$root/build}"
results="$build/bench-results"
shopt -s nullglob
benches=("$build"/bench/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench: no benchmark binaries in $build/bench; build with -DMV_BENCH=ON" >&2
  exit 2
fi
rm -rf "$results"
mkdir -p "$results"
for bench in "${benches[@]}"; do
  [ -x "$bench" ] || continue
  name="$(basename "$bench")"
  echo "== $name"
  "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"
done
for script in many_files startup; do
  echo "== $script"
  bash "$root/bench/$script.sh" "$build" "$results/$script.json"
done
echo "== preview"
preview=0
bash "$root/bench/preview.sh" || preview=$?
# The Windows build under Wine against our platform, when the build made the Windows programs.
if [ -x "$build/windows/bin/SETUP.EXE" ] && command -v wine >/dev/null; then
  echo "== wine_startup"
  python3 "$root/bench/wine_startup.py" --build "$build"
fi
python3 "$root/bench/ratios.py" "$results"
exit "$preview"
