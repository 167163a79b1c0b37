#!/usr/bin/env bash
# Runs every benchmark binary of the build (build/bench/bench_*), one after the other, then the timed
# preview of the demo CD (preview.sh) and the start-up comparison of the Windows programs under Wine
# (wine_startup.py).
#   MV_BUILD_DIR   the build folder (default: build/ of the repository)
# Further arguments go to every binary (for example --benchmark_filter=Profile).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MV_BUILD_DIR:-$root/build}"
shopt -s nullglob
benches=("$build"/bench/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench: no benchmark binaries in $build/bench; build with -DMV_BENCH=ON" >&2
  exit 2
fi
for bench in "${benches[@]}"; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
echo "== preview"
bash "$root/bench/preview.sh"
# The Windows build under Wine against our platform, when the build made the Windows programs.
if [ -x "$build/windows/bin/SETUP.EXE" ] && command -v wine >/dev/null; then
  echo "== wine_startup"
  python3 "$root/bench/wine_startup.py" --build "$build"
fi
