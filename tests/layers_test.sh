#!/usr/bin/env bash
# The layer check catches each kind of include out of its layer, one planted at a time in a
# scratch tree, and passes the same tree clean.
set -euo pipefail
check="$(dirname "$0")/../tools/check-layers.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0
plant() {  # FILE INCLUDE EXPECTED-WORDS
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/$(dirname "$1")"
  printf '#include %s\n' "$2" >"$tree/$1"
  if out=$("$check" "$tree" 2>&1); then
    echo "not caught: $1 including $2"
    failed=1
  elif ! grep -q "$3" <<<"$out"; then
    echo "caught without saying why: $1 including $2: $out"
    failed=1
  fi
}
plant platform/core/engine.cpp '"shell/GlobalController.h"' "the platform includes no game code"
plant play/GameController.cpp '"platform/sdl/frontend.h"' "platform/'s root headers"
plant ads/AdsController.cpp '"promo/MoreGamesController.h"' "the ad mediation"
plant ads/AdsController.cpp '"ads/adapters/OurAds.h"' "the ad mediation"
plant platform/core/assets.cpp '<SDL.h>' "belongs to platform/sdl/"
plant platform/sim/bridge.cpp '"platform/web/browser.h"' "platform/browser.h"
plant shell/Loader.cpp '<sqlite3.h>' "belongs to platform/sqlite/"
# What is allowed: the app picks backends, adapters read the promotion, the page's own files.
rm -rf "${tree:?}"/*
mkdir -p "$tree/app" "$tree/ads/adapters" "$tree/platform/web"
echo '#include "platform/sdl/frontend.h"' >"$tree/app/runner.cpp"
echo '#include "promo/MoreGamesController.h"' >"$tree/ads/adapters/OurAds.cpp"
printf '#include <emscripten.h>\n#include "platform/web/browser.h"\n' >"$tree/platform/web/browser.cpp"
"$check" "$tree" >/dev/null || { echo "a clean tree was refused"; failed=1; }
[ $failed -eq 0 ] && echo "layer check: every planted include caught"
exit $failed
