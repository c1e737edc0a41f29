#!/usr/bin/env bash
# tools/serve-web after a rebuild: the site is a link the build replaces with a new folder (and
# the old folder goes), and the server answers from the new one without a restart.
#   tests/serve_web_test.sh SERVE_WEB        (ctest runs it)
set -euo pipefail
serve=$1
fail() {
  echo "serve-web: $1" >&2
  exit 1
}
command -v curl >/dev/null || fail "curl is missing (apt-get install curl)"
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/.site-a" "$work/.site-b"
echo "build a" >"$work/.site-a/index.html"
echo "build b" >"$work/.site-b/index.html"
ln -s .site-a "$work/site"
python3 "$serve" --port 0 --no-open --quiet --dir "$work/site" >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 1 50); do
  url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/out" || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || fail "it did not start: $(cat "$work/out")"
[ "$(curl -s "$url")" = "build a" ] || fail "the first build is not served"
# As tools/web/make-site.py swaps a build in: a new link renamed over the old, the old folder gone.
ln -s .site-b "$work/site.link"
mv -T "$work/site.link" "$work/site"
rm -rf "$work/.site-a"
got=$(curl -s -w ' %{http_code}' "$url" | tr -d '\n')
[ "$got" = "build b 200" ] || fail "after the rebuild it answers '$got', not the new build"
echo "serve-web: the rebuilt site is served without a restart"
