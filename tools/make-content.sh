#!/usr/bin/env bash
# Regenerates every asset of the game under assets/ and the contact sheet
# docs/contact-sheet.png from the pinned packages in tools/content/ and the
# source data in tools/content/data/. Same inputs give the same files.
#
#   tools/make-content.sh            # everything
#
# Needs: node + npm, rsvg-convert, ImageMagick, pngquant, sox with OGG and FLAC support, the Andika font,
# cmake, ninja and g++ with the game's build dependencies (tools/install-deps.sh), for tools/pack-check.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
content="$root/tools/content"
assets="$root/assets"
docs="$root/docs"

say() { printf '==> %s\n' "$*"; }

# ------------------------------------------------------------------ tools
missing=()
need() { # command, Debian package
  command -v "$1" >/dev/null 2>&1 || missing+=("$1 (apt-get install $2)")
}
need node nodejs
need npm npm
need rsvg-convert librsvg2-bin
need convert imagemagick
need pngquant pngquant
need montage imagemagick
need identify imagemagick
need sox sox
need soxi sox
need fc-match fontconfig
need cmake cmake
need ninja ninja-build
need g++ g++
need pkg-config pkg-config
pkg-config --exists sdl2 SDL2_image 2>/dev/null || missing+=("SDL2_image headers (apt-get install libsdl2-image-dev)")
[ -f /usr/include/nlohmann/json.hpp ] || missing+=("nlohmann/json.hpp (apt-get install nlohmann-json3-dev)")
font_dir=/usr/share/fonts/truetype/andika
[ -f "$font_dir/Andika-Regular.ttf" ] || missing+=("$font_dir/Andika-Regular.ttf (apt-get install fonts-sil-andika)")
if command -v sox >/dev/null 2>&1 && ! sox -h 2>/dev/null | grep 'FILE FORMATS' | grep -q 'vorbis.*flac\|flac.*vorbis'; then
  missing+=("sox OGG Vorbis and FLAC support (apt-get install libsox-fmt-all)")
fi
if command -v fc-match >/dev/null 2>&1 && ! fc-match -f '%{family}' 'Andika:bold' | grep -q Andika; then
  missing+=("the Andika font for SVG text (apt-get install fonts-sil-andika)")
fi
if [ ${#missing[@]} -gt 0 ]; then
  printf 'make-content: missing tools:\n' >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

export LC_ALL=C.UTF-8 TZ=UTC SOURCE_DATE_EPOCH=0
jobs=$(nproc 2>/dev/null || echo 2)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

# ------------------------------------------------------------------ packages
say "installing the pinned art packages (npm ci)"
(cd "$content" && npm ci --no-audit --no-fund --loglevel=error)
emoji_version=$(node -p "require('$content/node_modules/@iconify-json/fluent-emoji-flat/package.json').version")

# ------------------------------------------------------------------ clean
say "removing the previous assets"
rm -rf "$assets/Textures" "$assets/Icons" "$assets/Sounds" "$assets/Music" "$assets/Fonts" \
  "$assets/Localisation" "$assets/Terms" "$assets/Configs" "$assets/Licenses" \
  "$assets/Ads.json" "$assets/Mail.json" "$assets/CREDITS.md"
mkdir -p "$assets" "$docs"

# ------------------------------------------------------------------ texts and records
say "writing text tables and configuration records"
node "$content/gen-text.mjs" "$assets"

# ------------------------------------------------------------------ pictures
say "drawing pictures"
node "$content/art.mjs" "$build"

png_out() { # in.png out.png [convert options...]
  local in=$1 out=$2
  shift 2
  # Every row filtered by its left neighbour ("sub"): the same pixels, a tenth smaller, and half
  # the time to decode of the adaptive filters (which a board's first frame waits for).
  convert "$in" "$@" -strip -define png:exclude-chunks=date,time \
    -define png:compression-filter=1 -define png:compression-level=9 "$out"
}
export -f png_out

raster() { # one row of raster.tsv
  IFS=$'\t' read -r svg out w h mode longest margin <<<"$1"
  local dest="$ASSETS/$out" tmp="$BUILD/$svg.png"
  mkdir -p "$(dirname "$dest")"
  rsvg-convert -w "$w" -h "$h" "$BUILD/$svg" -o "$tmp"
  if [ "${out##*.}" = jpg ]; then
    convert "$tmp" -background white -flatten -strip -quality 90 -sampling-factor 4:2:0 "$dest"
  elif [ "$mode" = trim ]; then
    local inner=$((longest - 2 * margin))
    png_out "$tmp" "$dest" -trim +repage -resize "${inner}x${inner}" -bordercolor none -border "$margin"
  else
    png_out "$tmp" "$dest"
  fi
  # The menu's cards come in the page's first download, all of them: 128 colours (with their
  # soft edges' alpha) look the same on a card and weigh a third.
  case "$out" in Textures/MenuButtons/*) pngquant --speed 1 --strip --nofs --force --output "$dest" 128 "$dest" ;; esac
}
export -f raster
say "rasterising $(wc -l <"$build/raster.tsv") pictures"
ASSETS=$assets BUILD=$build xargs -P "$jobs" -d '\n' -n 1 bash -c 'raster "$0"' <"$build/raster.tsv"

# ------------------------------------------------------------------ pack check
# Every pack's shadows must be told apart by a child: the same check as the content tests.
say "checking the packs' shadows (tools/pack-check)"
# The validator as the release build makes it (its CMake target), so both run the same code.
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target pack-check >/dev/null) ||
  { echo "make-content: tools/pack-check did not build (cmake --build --preset release --target pack-check)" >&2; exit 1; }
"$root/build/release/pack-check" "$assets" | sed 's/^/    /'
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "make-content: a pack's shadows are too alike (see above)" >&2; exit 1; }

# ------------------------------------------------------------------ sounds
say "synthesising sounds and music"
node "$content/synth.mjs" "$build"
encode() { # one row of audio.tsv
  IFS=$'\t' read -r kind name effects <<<"$1"
  local wav="$BUILD/audio/$name.wav" dest="$ASSETS/$kind/$name.ogg" coding=(-C 4)
  # Music plays as long as the game runs, so it is kept as plain 16-bit samples: even FLAC's
  # decoding was a third of all the game spends while it waits for the child (6 MB on disk).
  [ "$kind" = Music ] && dest="$ASSETS/$kind/$name.wav" coding=(-b 16)
  mkdir -p "$ASSETS/$kind"
  if [[ "$effects" == loop-reverb* ]]; then
    # Reverberate three copies and keep the middle one, so the tail of the loop's
    # end rings on into its start and the loop stays seamless.
    local frames
    frames=$(soxi -s "$wav")
    sox -R "$wav" "$BUILD/audio/$name-3.wav" repeat 2
    sox -R -G "$BUILD/audio/$name-3.wav" -r 44100 "${coding[@]}" "$dest" reverb ${effects#loop-reverb } \
      trim "${frames}s" "${frames}s" gain -n -3
  else
    # shellcheck disable=SC2086
    sox -R -G "$wav" -r 44100 "${coding[@]}" "$dest" $effects gain -n -3
    # Lossy coding can push a sharp sound's peak up a little: aim lower once if so.
    local peak target
    peak=$(sox "$dest" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
    if awk -v p="$peak" 'BEGIN {exit !(p > -2.5)}'; then
      target=$(awk -v p="$peak" 'BEGIN {printf "%.2f", -6 - p}')
      # shellcheck disable=SC2086
      sox -R -G "$wav" -r 44100 "${coding[@]}" "$dest" $effects gain -n "$target"
    fi
  fi
}
export -f encode
ASSETS=$assets BUILD=$build xargs -P "$jobs" -d '\n' -n 1 bash -c 'encode "$0"' <"$build/audio.tsv"

# ------------------------------------------------------------------ fonts and licences
say "copying fonts and licences"
mkdir -p "$assets/Fonts" "$assets/Licenses"
cp "$font_dir/Andika-Regular.ttf" "$assets/Fonts/"
[ -f "$font_dir/Andika-Bold.ttf" ] && cp "$font_dir/Andika-Bold.ttf" "$assets/Fonts/"
andika_version=$(dpkg-query -W -f '${Version}' fonts-sil-andika 2>/dev/null || echo unknown)
# The OFL text as Debian ships it in the package's copyright file.
awk '/^License: OFL-1.1-RFN$/ {buf = ""; on = 1; next}
     on && /^ / {line = substr($0, 2); if (line == ".") line = ""; buf = buf line "\n"; next}
     {on = 0}
     END {printf "%s", buf}' \
  /usr/share/doc/fonts-sil-andika/copyright >"$assets/Licenses/Andika-OFL.txt"
[ -s "$assets/Licenses/Andika-OFL.txt" ] || { echo "make-content: could not read Andika's licence" >&2; exit 1; }
cp "$content/licenses/FluentEmoji-MIT.txt" "$assets/Licenses/"
cp "$content/licenses/Generated.txt" "$assets/Licenses/"
# The drawn pictures by name, from the pack list, so the credits stay true as packs change.
drawn=$(node -e "const {packs} = require('$content/data/packs.json');
  console.log(packs.flatMap(p => (p.items ?? []).filter(i => i.drawn)
    .map(i => '\`Textures/Items/Items' + p.name + '/' + i.file + '.png\`')).join(', '))")
sed -e "s/@EMOJI_VERSION@/$emoji_version/" -e "s/@ANDIKA_VERSION@/$andika_version/" -e "s|@DRAWN_ITEMS@|$drawn|" \
  -e "s/@SOX_VERSION@/$(sox --version | sed 's/.*v//')/" \
  "$content/CREDITS.md.in" >"$assets/CREDITS.md"

# ------------------------------------------------------------------ contact sheet
say "writing the contact sheet"
sheet=$build/sheet
mkdir -p "$sheet"
font="$assets/Fonts/Andika-Regular.ttf"
bold="$assets/Fonts/Andika-Bold.ttf"
[ -f "$bold" ] || bold=$font
packs=$(node -p "require('$assets/Configs/PacksList.json').list.map(p => p.PackName).join(' ')")
blocks=()
for pack in $packs; do
  pairs=()
  for item in "$assets/Textures/Items/Items$pack"/*.png; do
    name=$(basename "$item" .png)
    pair="$sheet/$pack-$name.png"
    convert -background none \( "$item" -resize 120x120 -gravity center -extent 130x130 \) \
      \( "$item" -resize 120x120 -fill '#2E3440' -colorize 100 -gravity center -extent 130x130 \) -append \
      -gravity south -background '#FAFAFA' -splice 0x6 \
      -font "$font" -pointsize 18 -fill '#37474F' label:"$name" -append "$pair"
    pairs+=("$pair")
  done
  bgs=()
  for bg in "$assets/Textures/Backgrounds/Background$pack"/*.jpg; do
    bgs+=("$bg")
  done
  convert -background '#FAFAFA' "${pairs[@]}" +append "$sheet/$pack-items.png"
  montage -background '#FAFAFA' "${bgs[@]}" -geometry 320x180+6+6 -tile x1 "$sheet/$pack-bgs.png"
  convert -background '#FAFAFA' "$assets/Textures/MenuButtons/$pack.png" -resize 160x125 "$sheet/$pack-card.png"
  convert -background '#FAFAFA' \
    \( -font "$bold" -pointsize 34 -fill '#263238' label:"$pack" \) \
    \( "$sheet/$pack-card.png" "$sheet/$pack-items.png" "$sheet/$pack-bgs.png" -gravity center +append \) \
    -gravity west -append -bordercolor '#FAFAFA' -border 12 "$sheet/$pack-block.png"
  blocks+=("$sheet/$pack-block.png")
done
types=()
for dir in "$assets/Textures/Balloons/Tipe1"/Type*; do
  t=$(basename "$dir")
  convert -background '#FAFAFA' "$dir"/*.png -resize 60x90 +append \
    -gravity north -font "$font" -pointsize 18 -fill '#37474F' label:"$t" +swap -append \
    -bordercolor '#FAFAFA' -border 10 "$sheet/balloons-$t.png"
  types+=("$sheet/balloons-$t.png")
done
convert -background '#FAFAFA' "${types[@]}" +append "$sheet/balloons.png"
convert -background '#FAFAFA' "$assets/Textures/Effects"/*.png -resize 80x80 -gravity center -extent 90x90 +append "$sheet/effects.png"
convert -background '#FAFAFA' "$assets/Textures/UI"/{Next,Home,Settings,SoundOn,SoundOff,MusicOn,MusicOff,Rate,Privacy,ArrowLeft,ArrowRight,Close,Play,Door,MoreGames,Key1,KeyOk,Field,Icon}.png \
  -resize 80x80 -gravity center -extent 90x90 +append "$sheet/ui.png"
convert -background '#FAFAFA' "${blocks[@]}" \
  \( -font "$bold" -pointsize 34 -fill '#263238' label:"Balloons" \) "$sheet/balloons.png" \
  \( -font "$bold" -pointsize 34 -fill '#263238' label:"Effects and buttons" \) "$sheet/effects.png" "$sheet/ui.png" \
  -gravity west -append -bordercolor "#FAFAFA" -border 16 -depth 8 -strip -define png:exclude-chunks=date,time \
  "$docs/contact-sheet.png"

# ------------------------------------------------------------------ summary
say "done: $(find "$assets" -type f | wc -l) files, $(du -sh "$assets" | cut -f1) in assets/"
du -sh "$assets"/*/ 2>/dev/null | sed 's/^/    /'
