#!/usr/bin/env bash
# Installs what is missing, builds Shadow Match and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
jobs=$(nproc)

# Warnings are errors in every build of this run: the debug, asan and fuzz presets turn
# SM_WERROR on, the web build takes it from here.
export SM_WERROR=ON

cmake --preset debug >/dev/null
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs"

# Static analysis of the game's own sources (.clang-tidy's checks; four to eight minutes on two cores).
tools/clang-tidy.sh

# The soak, at a size that fits a CI run (tools/soak.sh with no argument is the full size).
cmake --preset asan >/dev/null && cmake --build --preset asan --target shadow-match -j"$jobs"
tools/soak.sh 150000

# Every fuzz target a few seconds (fuzz/run.sh 600 is the full run).
fuzz/run.sh 3

# The page: its libraries (built once into the web cache), the page and its site, then the
# browser test against nginx. Anything missing fails here with its reason.
JOBS=$jobs tests/web/run.sh
