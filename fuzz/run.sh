#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target (or those named) for SECONDS each
# (default 600), JOBS at a time (default 2), under ASan + UBSan. New inputs go to
# build/fuzz/corpus/<name>, crashes to build/fuzz/crashes/; the committed seeds stay as they are.
#
#   fuzz/run.sh 3                      # each target three seconds (what ./test.sh does)
#   JOBS=6 fuzz/run.sh 600             # each ten minutes, six at once
#   fuzz/run.sh 60 picture flags       # two of them
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
jobs=${JOBS:-2}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
mkdir -p build/fuzz/crashes build/fuzz/logs

run() {
  local name=$1 seconds=$2
  mkdir -p "build/fuzz/corpus/$name"
  if build/fuzz/fuzz/"fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$name-" \
      "build/fuzz/corpus/$name" "fuzz/corpus/$name" >"build/fuzz/logs/$name.log" 2>&1; then
    local done runs rate
    done=$(grep -E '^#[0-9]+[[:space:]]+DONE' "build/fuzz/logs/$name.log" | tail -1)
    runs=$(grep -oP 'stat::number_of_executed_units:\s+\K[0-9]+' "build/fuzz/logs/$name.log")
    rate=$(grep -oP 'stat::average_exec_per_sec:\s+\K[0-9]+' "build/fuzz/logs/$name.log")
    printf '%-14s clean: %s runs, %s exec/s, %s\n' "$name" "$runs" "$rate" \
      "$(grep -oE 'cov: [0-9]+ ft: [0-9]+' <<<"$done")"
  else
    printf '%-14s FAILED: see build/fuzz/logs/%s.log and build/fuzz/crashes/\n' "$name" "$name"
    return 1
  fi
}
export -f run

printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c "run {} $seconds"
