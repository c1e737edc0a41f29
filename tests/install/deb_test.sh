#!/usr/bin/env bash
# Packs the existing build as a .deb and checks what a Debian system would see: its name,
# fields, computed library dependencies, layout, and that the unpacked game starts.
set -euo pipefail
build=$1
. "$(dirname "$0")/lib.sh"

if ! out=$("${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" 2>&1); then
  echo "$out" >&2; fail "cpack failed"
fi
arch=$(dpkg --print-architecture)
deb=$work/out/shadow-match_${SM_VERSION}_${arch}.deb
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = shadow-match ] || fail "Package is $(field Package)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
[ "$(field Version)" = "$SM_VERSION" ] || fail "Version is $(field Version)"
depends=$(field Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libc6; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib"
done

dpkg-deb -x "$deb" "$work/root"
r=$work/root/usr
for f in bin/shadow-match share/applications/org.shadowmatch.ShadowMatch.desktop \
         share/metainfo/org.shadowmatch.ShadowMatch.metainfo.xml \
         share/icons/hicolor/256x256/apps/org.shadowmatch.ShadowMatch.png \
         share/doc/shadow-match/LICENSE share/shadow-match/assets/CREDITS.md; do
  [ -e "$r/$f" ] || fail "the package lacks /usr/$f"
done
[ -z "$(find "$work/root" -path "$work/root/usr" -prune -o -type f -print)" ] ||
  fail "the package puts files outside /usr"
file -b "$r/bin/shadow-match" | grep -q "ELF.*, stripped" || fail "the packaged binary is not stripped"

play_hidden "$work/cwd" "$r/bin/shadow-match" --headless --log --quit-after 1 --data-dir "$work/data"
check_log "$work/data"
echo "$(basename "$deb") unpacks and runs"
