#!/usr/bin/env bash
# Builds the game for the browser into build/web (shadow-match.html with its .js, .wasm and
# the assets' .data), after the libraries it needs (tools/web/build-deps.sh, cached).
#   tools/web/build.sh && tools/serve-web
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CACHE=${SM_WEB_CACHE:-$HOME/.cache/shadow-match-web}
JOBS=${JOBS:-6}

# emcc, dpkg-source for the libraries' Debian sources, sox for the page's music and
# pyftsubset (fonttools) for its fonts.
if ! command -v emcc >/dev/null || ! command -v dpkg-source >/dev/null || ! command -v sox >/dev/null ||
  ! command -v pyftsubset >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y emscripten dpkg-dev sox fonttools >/dev/null; else
    echo "missing: sudo apt-get install emscripten dpkg-dev sox fonttools" >&2
    exit 1
  fi
fi
"$ROOT/tools/web/build-deps.sh"
# See build-deps.sh: Debian's node modules, and node without fetch for emcc's own test runs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"

mkdir -p "$ROOT/build/web"
emcmake cmake -S "$ROOT" -B "$ROOT/build/web" -DCMAKE_BUILD_TYPE=Release -DSM_TESTS=OFF \
  -DSM_BENCH=OFF -DSM_WERROR="${SM_WERROR:-OFF}" -DSM_WEB_SYSROOT="$CACHE/sysroot" >"$ROOT/build/web/configure.log" 2>&1 ||
  { cat "$ROOT/build/web/configure.log" >&2; exit 1; }
cmake --build "$ROOT/build/web" -j"$JOBS"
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
echo "built $ROOT/build/web/shadow-match.html; play it with tools/serve-web"
