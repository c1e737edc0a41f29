#!/usr/bin/env bash
# Installs the Debian packages Shadow Match builds and tests with, if any are missing.
# As root it runs apt-get itself; otherwise it prints the exact command and stops.
#   tools/install-deps.sh          everything ./test.sh needs, the page and its browser test too
#   tools/install-deps.sh --web    only what the page needs (tools/web/build.sh, tests/web/run.sh)
#   tools/install-deps.sh --content  also what tools/make-content.sh needs to write the assets
set -euo pipefail

# The page: emcc, dpkg-source for its libraries' Debian sources, sox for its music, python3 for
# its site and brotli for its compressed files, and for the browser test Chromium, nginx (with
# its static Brotli module, as the shipped site configuration asks), curl (to ask nginx for what
# a host must not serve), openssl (a throwaway certificate for the site on https), node and npm,
# and tesseract with the languages it reads the screenshots in (ImageMagick cuts them up); Firefox
# ESR plays it too, on an X screen of its own (WebGL) with a PulseAudio null sink (it starts no
# sound without an output); and WebKitGTK's WebDriver, with the locale sources its pages take
# their language from.
web=(emscripten dpkg-dev sox python3 brotli fonttools xz-utils debian-archive-keyring chromium nginx
  libnginx-mod-http-brotli-static curl openssl tesseract-ocr tesseract-ocr-eng tesseract-ocr-rus
  tesseract-ocr-deu imagemagick firefox-esr xvfb xauth pulseaudio webkit2gtk-driver locales)
# A node from elsewhere (with its own npm) is kept: Debian's npm would replace it.
command -v node >/dev/null || web+=(nodejs)
command -v npm >/dev/null || web+=(npm)

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libjpeg-dev
  libcurl4-openssl-dev libplist-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev openssl
  dpkg-dev appstream desktop-file-utils file
  locales
  clang libclang-rt-14-dev clang-tidy
  xvfb xauth libgl1-mesa-dri
  "${web[@]}"
)
[ "${1:-}" = --web ] && packages=("${web[@]}")
# Writing the assets: SVG to PNG, ImageMagick, pngquant (the cards), sox's Ogg and FLAC coders,
# the Andika font.
[ "${1:-}" = --content ] && packages+=(librsvg2-bin imagemagick pngquant libsox-fmt-all fonts-sil-andika fontconfig)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Another apt (an unattended upgrade on a fresh machine) may hold the lock for a while.
cmd="apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Shadow Match needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo $cmd" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq -o DPkg::Lock::Timeout=600
$cmd
