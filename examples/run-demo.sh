#!/usr/bin/env bash
# Setup alone: runs setup from the sample CD (examples/sample-cd) under mvrun on a fresh machine,
# waits until everything it started has ended, and prints the run's trace. The setup end-to-end test
# runs it; the full demo of `make demo` is examples/demo.sh.
#
# The sample CD holds the settings file and, where the menu program belongs, small stand-in scripts
# that say how they were started; setup itself is copied onto the CD from the build.
#   MV_BUILD_DIR   the build folder (default: build/ of the repository)
#   MV_WINDOWS     the Windows version the run reports (default: 95)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MV_BUILD_DIR:-$root/build}"
windows="${MV_WINDOWS:-95}"
for tool in setup mvrun; do
  if [ ! -x "$build/bin/$tool" ]; then
    echo "run-demo: $build/bin/$tool is missing; run 'make build' first" >&2
    exit 2
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/mvdemo-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -R "$root/examples/sample-cd" "$work/cd"
cp "$build/bin/setup" "$work/cd/SETUP.EXE"

echo "run-demo: setup from the sample CD on Windows $windows"
"$build/bin/mvrun" --machine "$work/machine" --cdrom "$work/cd" --windows "$windows" \
  --trace "$work/trace.jsonl" --wait 'E:\SETUP.EXE' -a
echo "run-demo: trace of the run"
cat "$work/trace.jsonl"
