#!/usr/bin/env bash
# Installs the built game to one prefix, copies that tree to another and plays it there: the
# installed game must carry everything it needs and find it relative to its own executable.
set -euo pipefail
build=$1
. "$(dirname "$0")/lib.sh"
app=org.shadowmatch.ShadowMatch

"${CMAKE:-cmake}" --install "$build" --prefix "$work/first" >/dev/null
mkdir "$work/prefix" && cp -a "$work/first/." "$work/prefix/" && rm -rf "$work/first"
p=$work/prefix

for f in bin/shadow-match share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/doc/shadow-match/LICENSE share/doc/shadow-match/CREDITS.md \
         share/shadow-match/assets/Localisation/English.json; do
  [ -e "$p/$f" ] || fail "$f was not installed"
done
ls "$p"/share/doc/shadow-match/Licenses/*.txt >/dev/null || fail "no licence notices installed"
[ -x "$p/bin/shadow-match" ] || fail "bin/shadow-match is not executable"

appstreamcli validate --no-net "$p/share/metainfo/$app.metainfo.xml"
desktop-file-validate "$p/share/applications/$app.desktop"

# The desktop entry's icon and command must be ones the install provides.
icon=$(sed -n 's/^Icon=//p' "$p/share/applications/$app.desktop")
exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$p/share/applications/$app.desktop")
[ -x "$p/bin/$exe" ] || fail "Exec=$exe is not in bin/"
for size in 48 64 128 256; do
  png=$p/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no ${size}x${size} icon named $icon"
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a ${size}px PNG"
done
grep -q "<release version=\"$SM_VERSION\"" "$p/share/metainfo/$app.metainfo.xml" ||
  fail "the metainfo has no release entry for version $SM_VERSION"

play_hidden "$work/cwd" "$p/bin/shadow-match" --headless --log --quit-after 1 \
  --data-dir "$work/data" --dump-scene "$work/scene.json"
grep -Eq '"scene": *[01]([,}[:space:]]|$)' "$work/scene.json" || fail "the loader or menu did not load"
check_log "$work/data"

# Control: with the installed assets gone too, the game must say so, which shows the run above
# could only have used the installed ones.
if [ -n "$can_hide" ]; then
  mv "$p/share/shadow-match/assets" "$work/moved-assets"
  if out=$(play_hidden "$work/cwd" "$p/bin/shadow-match" --headless --quit-after 1 \
             --data-dir "$work/data2" 2>&1); then
    fail "the game ran without any assets, so it was not using the installed ones: $out"
  fi
  grep -q "assets were not found" <<<"$out" || fail "unexpected failure without assets: $out"
fi
echo "installed tree runs from $p"
