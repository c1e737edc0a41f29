#!/usr/bin/env bash
# The page's figures: builds it (tools/web/build.sh), then runs bench/web.mjs in Debian's
# headless Chromium RUNS times (default 3) and prints the medians next to a static WebGL
# page's as the floor. About three and a half minutes a run; with "memory", only the memory
# after five boards on a tablet and a phone (about a minute a run).
#   bench/web.sh [RUNS] [memory]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ "${SM_BENCH_NO_BUILD:-}" = 1 ] || "$ROOT/tools/web/build.sh" >/dev/null
command -v node >/dev/null || { echo "node is missing (apt-get install nodejs)" >&2; exit 1; }
export CHROMIUM=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$CHROMIUM" ] || { echo "chromium is missing (apt-get install chromium)" >&2; exit 1; }
if [ ! -d "$ROOT/tests/web/node_modules/playwright-core" ]; then
  (cd "$ROOT/tests/web" && npm ci --no-audit --no-fund --silent)
fi
exec node "$ROOT/bench/web.mjs" "${1:-3}" ${2:+"$2"}
