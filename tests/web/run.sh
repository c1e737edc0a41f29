#!/usr/bin/env bash
# The browser test: the page's site (tools/web/build.sh, brought up to date first: seconds when
# nothing changed, some ten minutes the first time on a machine, for its libraries) served by
# Debian's nginx with packaging/web/shadow-match.conf and played in Debian's headless Chromium
# with Playwright (playwright-core from npm, pinned by package-lock.json, installed here once);
# the site on https as a host switches it on, with a throwaway certificate (https.test.mjs);
# then the words on its screens read by tesseract (words.test.mjs), the same and the short files
# in Debian's Firefox ESR (puppeteer-core, over WebDriver BiDi, under an Xvfb of its own); the
# same words, the short files and a whole play (engines.test.mjs) in WebKitGTK (Debian's
# WebKitWebDriver under Xvfb, with selenium-webdriver from npm); and the page built once more in
# another folder, to the same bytes (reproducible.sh).
# Whatever it needs and cannot get makes it fail with the reason; it never skips.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(cd ../.. && pwd)
fail() {
  echo "Browser test: $1" >&2
  exit 1
}
"$ROOT/tools/web/build.sh" || fail "the page could not be built (see above)"
[ -f "$ROOT/build/web/site/index.html" ] || fail "tools/web/build.sh wrote no build/web/site"
command -v node >/dev/null || fail "node is missing (tools/install-deps.sh --web installs it)"
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || fail "nginx is missing (tools/install-deps.sh --web)"
command -v curl >/dev/null || fail "curl is missing (tools/install-deps.sh --web)"
CHROMIUM=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$CHROMIUM" ] || fail "chromium is missing (tools/install-deps.sh --web)"
export CHROMIUM
# Installed once, and again when package-lock.json pins a module that is not there as pinned.
if ! node -e 'const lock = require("./package-lock.json").packages, fs = require("fs");
  for (const name of Object.keys(require("./package.json").dependencies)) {
    const file = "node_modules/" + name + "/package.json";
    if (!fs.existsSync(file) || require("./" + file).version !== lock["node_modules/" + name].version) process.exit(1);
  }'; then
  command -v npm >/dev/null || fail "npm is missing (tools/install-deps.sh --web)"
  npm ci --no-audit --no-fund --silent || fail "the test's node modules could not be installed with npm ci"
fi
# (No browser: the benchmark's reading of a trace, on traces made up for it.)
node longest-task.test.mjs
node play.test.mjs
node https.test.mjs
node packs.test.mjs
node damaged.test.mjs chromium
node words.test.mjs chromium
# Firefox ESR, over WebDriver BiDi.
node damaged.test.mjs firefox
node words.test.mjs firefox
node engines.test.mjs firefox
node settings.test.mjs
# WebKitGTK, the engine of every browser on an iPhone or iPad.
node damaged.test.mjs webkit
node words.test.mjs webkit
node engines.test.mjs webkit
# The same source built in another folder gives the same site, byte for byte.
./reproducible.sh
