#!/usr/bin/env bash
# The soak: the sanitizer build under a storm of random pointer events.
#   tools/soak.sh [EVENTS]   (default 1000000; needs build/asan/shadow-match)
# Fails on a non-zero exit, any sanitizer report, or too few boards (at least one per
# hundred events).
set -uo pipefail
cd "$(dirname "$0")/.."
events=${1:-1000000}
exe=build/asan/shadow-match
if [[ ! -x $exe ]]; then
  echo "soak: $exe is missing (cmake --preset asan && cmake --build --preset asan --target shadow-match)" >&2
  exit 1
fi
data=$(mktemp -d)
log=$data/soak.log
trap 'rm -rf "$data"' EXIT

start=$(date +%s)
# A scratch home: the board's camera is a control like any other, and its screenshots go to
# the pictures folder of this home, not the user's.
HOME=$data/home XDG_CONFIG_HOME=$data/home/.config \
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$exe" --headless --fast --monkey "$events" --seed 1 --data-dir "$data/data" >"$log" 2>&1
rc=$?
secs=$(($(date +%s) - start))

fail=0
if [[ $rc -ne 0 ]]; then
  echo "soak: shadow-match exited with $rc" >&2
  fail=1
fi
if grep -E "runtime error:|ERROR: AddressSanitizer|LeakSanitizer" "$log" >&2; then
  echo "soak: sanitizer findings (above)" >&2
  fail=1
fi
grep "monkey: invariant failed" "$log" >&2 && fail=1
summary=$(grep -E "^monkey: [0-9]+ events" "$log" | tail -1)
if [[ -z $summary ]]; then
  echo "soak: no summary line" >&2
  fail=1
else
  boards=$(sed -E 's/.* ([0-9]+) boards.*/\1/' <<<"$summary")
  need=$((events / 100))
  if ((boards < need)); then
    echo "soak: only $boards boards, wanted at least $need" >&2
    fail=1
  fi
fi
if ((fail)); then
  echo "soak: last lines of the run:" >&2
  tail -40 "$log" >&2
  exit 1
fi
echo "$summary (${secs} s)"
