#!/usr/bin/env bash
# The browser test: the web build (tools/web/build.sh) served from this machine and played in
# Debian's headless Chromium with Playwright (playwright-core from npm, installed here once).
#   tests/web/run.sh              fails when something it needs is missing
#   tests/web/run.sh --if-built   skips (and says why) instead: for ./test.sh
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(cd ../.. && pwd)
skip() {
  if [ "${1:-}" = yes ]; then echo "Browser test skipped: $2"; exit 0; fi
  echo "Browser test: $2" >&2
  exit 1
}
optional=no
[ "${1:-}" = --if-built ] && optional=yes
# Built, or brought up to date, where the toolchain and its libraries are here (about a minute
# from a fresh clone, seconds when nothing changed; the libraries' first build, some ten
# minutes, is tools/web/build.sh's to do, not a test's).
CACHE=${SM_WEB_CACHE:-$HOME/.cache/shadow-match-web}
if command -v emcc >/dev/null && [ -f "$CACHE/sysroot/.built-sdl2_mixer" ]; then
  "$ROOT/tools/web/build.sh" >/dev/null
fi
[ -f "$ROOT/build/web/shadow-match.html" ] ||
  skip $optional "no web build (tools/web/build.sh makes one)"
command -v node >/dev/null || skip $optional "node is missing (apt-get install nodejs)"
CHROMIUM=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$CHROMIUM" ] || skip $optional "chromium is missing (apt-get install chromium)"
export CHROMIUM
if [ ! -d node_modules/playwright-core ]; then
  command -v npm >/dev/null || skip $optional "npm is missing (apt-get install npm)"
  npm ci --no-audit --no-fund --silent || skip $optional "playwright-core could not be installed"
fi
node play.test.mjs
node packs.test.mjs
