#!/usr/bin/env bash
# Installs what is missing, builds Shadow Match and starts it. Extra arguments go to the game
# (try --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target shadow-match
exec build/release/shadow-match "$@"
