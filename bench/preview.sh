#!/usr/bin/env bash
# The demo CD's whole author's preview (mvcheck --preview) on two cores, timed by hyperfine: it is
# to take less than a minute. Fails when the mean run takes longer.
#   MV_BUILD_DIR   the build folder (default: build/ of the repository)
#   PREVIEW_RUNS   how many timed runs (default 3)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MV_BUILD_DIR:-$root/build}"
runs="${PREVIEW_RUNS:-3}"
# The limit for the whole preview, in seconds, and the cores it gets.
limit=60
cores=0,1

for needed in "$build/bin/mvcheck" "$build/demo-cd/SETUP.EXE"; do
  if [ ! -e "$needed" ]; then
    echo "bench: $needed is missing; run 'make build' first" >&2
    exit 2
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

hyperfine --runs "$runs" --warmup 1 --export-json "$work/preview.json" \
  "taskset -c $cores '$build/bin/mvcheck' --preview '$work/report' '$build/demo-cd' >/dev/null 2>&1"
python3 - "$work/preview.json" "$limit" <<'PY'
import json, sys
mean = json.load(open(sys.argv[1]))["results"][0]["mean"]
limit = float(sys.argv[2])
print("preview of the demo CD on 2 cores: %.1f s (limit %.0f s)" % (mean, limit))
sys.exit(0 if mean < limit else 1)
PY
