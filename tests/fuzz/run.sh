#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a bounded time, all at once, and reports each.
#   tests/fuzz/run.sh BUILD_DIR SECONDS
# Each harness starts from its seed corpus (tests/fuzz/corpus/NAME) and keeps the inputs it finds
# in BUILD_DIR/fuzz/NAME/corpus; a crashing input lands in BUILD_DIR/fuzz/NAME/ and the run fails.
# To keep such an input as a regression test, copy it into tests/fuzz/corpus/NAME.
set -uo pipefail

build=${1:?build folder}
seconds=${2:-30}
source_dir=$(cd "$(dirname "$0")" && pwd)
# Big enough for every seed and for the longest texts the harnesses build from their input.
max_len=4096

harnesses=("$build"/tests/*_fuzz)
if [ ! -x "${harnesses[0]}" ]; then
  echo "fuzz: no harnesses in $build/tests" >&2
  exit 2
fi

pids=()
names=()
for harness in "${harnesses[@]}"; do
  name=$(basename "$harness" _fuzz)
  work="$build/fuzz/$name"
  mkdir -p "$work/corpus"
  "$harness" -max_total_time="$seconds" -max_len=$max_len -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$source_dir/corpus/$name" \
    >"$work/log.txt" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  log="$build/fuzz/$name/log.txt"
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz: $name ok (${runs:-?} runs in ${seconds}s)"
  else
    failed=1
    echo "fuzz: $name FAILED, see $log:"
    grep -m3 -E 'ERROR|check failed|runtime error|Test unit written' "$log" | sed 's/^/    /'
  fi
done
exit $failed
