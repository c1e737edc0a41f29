#!/usr/bin/env bash
# The page built twice from the same source, in two folders, gives the same site byte for byte:
# the same file names (a rebuild with no change makes no visitor fetch anything again) and the
# same bytes. The first build is this checkout's build/web (tools/web/build.sh, brought up to
# date first); the second is a copy of the checkout's files elsewhere, built from nothing.
#   tests/web/reproducible.sh        (tests/web/run.sh runs it)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "Reproducible build: $1" >&2
  exit 1
}
command -v git >/dev/null || fail "git is missing"
"$ROOT/tools/web/build.sh" >/dev/null || fail "the page could not be built here (see build/web/build.log)"
work=$(mktemp -d "${TMPDIR:-/tmp}/sm-reproducible-XXXXXX")
trap 'rm -rf "$work"' EXIT
other="$work/elsewhere/shadow-match"
mkdir -p "$other"
# The checkout's own files (as they are now, committed or not), none of its build output.
git -C "$ROOT" ls-files -z --cached --others --exclude-standard |
  (cd "$ROOT" && tar --null -T - -cf -) | tar -xf - -C "$other"
SM_WERROR=${SM_WERROR:-OFF} "$other/tools/web/build.sh" >/dev/null ||
  fail "the copy in $other could not be built (its build/web/build.log: $(tail -5 "$other/build/web/build.log"))"
a=$(readlink -f "$ROOT/build/web/site")
b=$(readlink -f "$other/build/web/site")
if ! diff -r "$a" "$b" >"$work/diff" 2>&1; then
  fail "two builds of the same source differ:
$(head -20 "$work/diff")"
fi
echo "Reproducible build: the site built in two folders is the same, $(find "$a" -type f | wc -l) files byte for byte"
