#!/usr/bin/env bash
# The game's own window, read as a person reads it: started as a user starts it (in English and
# in German) on the display ctest gives it (Xvfb), the screen taken with ImageMagick's import
# and read by tesseract, until the menu's title and its first pack captions are seen.
#   tests/window_words.sh GAME ASSETS        (ctest runs it under xvfb-run)
set -euo pipefail
game=$1
assets=$2
fail() {
  echo "window words: $1" >&2
  exit 1
}
[ -n "${DISPLAY:-}" ] || fail "no display (run under xvfb-run)"
for tool in tesseract import convert python3; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/install-deps.sh installs tesseract-ocr and imagemagick)"
done
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
for pair in English:eng:en_US German:deu:de_DE; do
  IFS=: read -r table ocr locale <<<"$pair"
  tesseract --list-langs 2>/dev/null | grep -qx "$ocr" || fail "tesseract has no $ocr data (apt-get install tesseract-ocr-$ocr)"
  # What the menu says: its title and the first three packs' captions, from the text table.
  mapfile -t words < <(python3 - "$assets/Localisation/$table.json" <<'EOF'
import json, sys
t = {e["Variable"]: e["Value"] for e in json.load(open(sys.argv[1], encoding="utf-8"))["list"]}
print(t["MenuTitle"])
for k in ("Animals", "Farm", "Sea"):
    print(t["OpenMenuButton" + k + "Text"])
EOF
  )
  # (A region that asks no consent: the menu comes first.)
  LANG=$locale.UTF-8 SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/$table" --size 1024x768 \
    --region US --quit-after 120 >"$work/$table.log" 2>&1 &
  pid=$!
  seen=""
  until_=$((SECONDS + 45))
  while [ $SECONDS -lt $until_ ]; do
    sleep 1
    kill -0 $pid 2>/dev/null || fail "the game ended early (its log: $(tail -3 "$work/$table.log"))"
    import -window root "$work/screen.png" 2>/dev/null || continue
    # Grey as it is, and black on white at a dark threshold (captions on coloured cards).
    text=""
    for look in "" "-threshold 30%"; do
      # shellcheck disable=SC2086
      text+=$(convert "$work/screen.png" -colorspace Gray $look png:- |
        tesseract stdin stdout -l "$ocr" --psm 11 2>/dev/null | tr '\n' ' ')
    done
    missing=()
    for w in "${words[@]}"; do
      grep -qiF -- "$w" <<<"$text" || missing+=("$w")
    done
    if [ ${#missing[@]} -eq 0 ]; then
      seen=yes
      break
    fi
  done
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  [ -n "$seen" ] || fail "$table: the window never showed ${missing[*]} (read: $text)"
  echo "window words: $table: read ${words[*]}"
done
