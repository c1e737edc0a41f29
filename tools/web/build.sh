#!/usr/bin/env bash
# Builds the game for the browser into build/web (shadow-match.html with its .js, .wasm and
# the assets' .data) and the site a host serves into build/web/site (tools/web/make-site.py),
# after the libraries it needs (tools/web/build-deps.sh, cached).
#   tools/web/build.sh && tools/serve-web
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CACHE=${SM_WEB_CACHE:-$HOME/.cache/shadow-match-web}
JOBS=${JOBS:-6}

mkdir -p "$ROOT/build/web"
# Every step's whole output goes to one log; the terminal gets a line per step and, when a
# step fails, its last lines and the log's name.
LOG=$ROOT/build/web/build.log
: >"$LOG"
export SM_WEB_LOG=$LOG
step() {  # WHAT COMMAND...
  local what=$1
  shift
  "$@" >>"$LOG" 2>&1 || {
    tail -25 "$LOG" >&2
    echo "tools/web/build.sh: $what failed; the whole output is in $LOG" >&2
    exit 1
  }
}

# emcc, dpkg-source for the libraries' Debian sources, sox for the page's music (installed
# as root, with apt-get update first; otherwise the command is printed).
"$ROOT/tools/install-deps.sh" --web >>"$LOG" 2>&1 || {
  tail -25 "$LOG" >&2
  echo "tools/web/build.sh: installing the packages failed; the whole output is in $LOG" >&2
  exit 1
}
# One line per library (built once into the cache, then reused).
"$ROOT/tools/web/build-deps.sh"
# See build-deps.sh: Debian's node modules, and node without fetch for emcc's own test runs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"
echo "configuring the page"
step "configuring" emcmake cmake -S "$ROOT" -B "$ROOT/build/web" -DCMAKE_BUILD_TYPE=Release \
  -DSM_TESTS=OFF -DSM_BENCH=OFF -DSM_WERROR="${SM_WERROR:-OFF}" -DSM_WEB_SYSROOT="$CACHE/sysroot"
echo "building the page"
step "building the page" cmake --build "$ROOT/build/web" -j"$JOBS"
cd "$ROOT/build/web"
total=0
for f in shadow-match.html shadow-match.js shadow-match.wasm shadow-match.data; do
  size=$(stat -c %s "$f")
  total=$((total + size))
  printf '%-20s %8d KB\n' "$f" $((size / 1024))
done
printf '%-20s %8d KB (gzip: %d KB)\n' "first download" $((total / 1024)) \
  $(($(cat shadow-match.html shadow-match.js shadow-match.wasm shadow-match.data | gzip -6 | wc -c) / 1024))
printf '%-20s %8d KB (%s)\n' "picture packs" $(($(cat packs/*.data | wc -c) / 1024)) \
  "$(cd packs && ls *.data | tr '\n' ' ' | sed 's/ $//'), fetched behind the menu"
grep '^site: ' "$LOG" || true
echo "built $ROOT/build/web/site; play it with tools/serve-web"
