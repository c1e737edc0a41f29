#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over the game's own sources (not tests, fuzz
# targets or third-party headers), from the debug build's compile commands. Fails on any
# finding and lists them. Usage: tools/clang-tidy.sh [FILE-REGEX] (default: every source).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
JOBS=${JOBS:-$(nproc)}
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
[ -n "$tidy" ] || { echo "clang-tidy: missing (apt-get install clang-tidy)" >&2; exit 1; }
[ -f build/debug/compile_commands.json ] || cmake --preset debug >/dev/null
own="^$ROOT/(ads|app|bench|device|platform|play|promo|scenes|shell|tools)/"
log=build/debug/clang-tidy.log
start=$SECONDS
if "$tidy" -p build/debug -j "$JOBS" -quiet -header-filter="$own" "${1:-$own}" >"$log" 2>&1; then
  echo "clang-tidy: clean ($((SECONDS - start)) s, $(grep -c '^clang-tidy' "$log") files)"
else
  # Each header's finding shows once per file that includes it: list every one once.
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (error|warning): ' | sed "s|^$ROOT/||" | sort -u >&2
  echo "clang-tidy: findings above (full output: $log)" >&2
  exit 1
fi
