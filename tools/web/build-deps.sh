#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_ttf and what they decode
# with: zlib, libpng, libjpeg, FreeType; the page's sound is the browser's own, so no SDL2_mixer
# and no audio codecs) from Debian's own source packages with emcc, once: the result is
# cached outside the tree (SM_WEB_CACHE, default ~/.cache/shadow-match-web) and reused by
# every clone. Debian's emscripten has no SDL2 ports offline, hence the sources.
#
# apt-get source runs with a private apt configuration inside the cache (deb-src lines made
# from the system's own mirrors); the system's sources are left as they are.
set -euo pipefail

CACHE=${SM_WEB_CACHE:-$HOME/.cache/shadow-match-web}
PREFIX=$CACHE/sysroot
SRC=$CACHE/src
APT=$CACHE/apt
JOBS=${JOBS:-6}
mkdir -p "$PREFIX" "$SRC" "$APT"
# emcc's JavaScript tools load Debian's node modules (node-acorn); a node from elsewhere does
# not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Configure checks run test programs under node; this emscripten's output loads its wasm with
# fetch when node has one, which node's fetch cannot do from a file.
export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"

failed() {  # NAME LOG
  tail -30 "$2" >&2
  echo "$1 failed; the whole output is in $2" >&2
  exit 1
}
command -v emcc >/dev/null || { echo "emcc not found: apt-get install emscripten" >&2; exit 1; }

# --- a private apt for source packages -----------------------------------------------------
apt_private() {
  apt-get -o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" \
    -o Debug::NoLocking=1 "$@"
}
if [ ! -f "$APT/updated" ]; then
  mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial"
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  # The Debian mirror the system already uses.
  mirror=$(grep -rhoE 'https?://[^ ]*/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
    awk 'NR == 1 { print $1 }' || true)
  [ -n "$mirror" ] || { echo "no Debian mirror found in the system's apt sources" >&2; exit 1; }
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s main\n' \
    "$mirror" "$codename" >"$APT/sources.list"
  apt_private update >"$APT/update.log" 2>&1 || failed "sources (apt-get update)" "$APT/update.log"
  touch "$APT/updated"
fi

# fetch PACKAGE: unpacks Debian's source of PACKAGE under $SRC, prints its folder.
fetch() {
  local pkg=$1
  local dir
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -1)
  if [ -z "$dir" ]; then
    (cd "$SRC" && apt_private source --download-only "$pkg" >>"$SRC/fetch.log" 2>&1 &&
      dpkg-source --no-check -x "$(ls -t "${pkg}"_*.dsc | head -1)" >>"$SRC/fetch.log" 2>&1) ||
      { tail -20 "$SRC/fetch.log" >&2; echo "fetching $pkg's source failed; the whole output is in $SRC/fetch.log" >&2; exit 1; }
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -1)
  fi
  echo "$dir"
}

# Built once: a stamp per library, and one line about each.
done_() {
  [ -f "$PREFIX/.built-$1" ] || { started=$SECONDS; return 1; }
  echo "web library $1: built before, in $PREFIX"
}
mark() {
  touch "$PREFIX/.built-$1"
  echo "web library $1: built in $((SECONDS - started)) s"
}

export EM_PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
export PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
CMAKE_COMMON=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF)
export CFLAGS="-O2" CXXFLAGS="-O2" CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"

cmake_lib() {  # NAME SRCDIR [cmake args...]
  local name=$1 dir=$2
  shift 2
  rm -rf "$dir/_web"
  emcmake cmake -S "$dir" -B "$dir/_web" "${CMAKE_COMMON[@]}" "$@" >"$dir/_web.log" 2>&1 ||
    failed "web library $name" "$dir/_web.log"
  cmake --build "$dir/_web" -j"$JOBS" >>"$dir/_web.log" 2>&1 || failed "web library $name" "$dir/_web.log"
  cmake --install "$dir/_web" >>"$dir/_web.log" 2>&1 || failed "web library $name" "$dir/_web.log"
  mark "$name"
}

if ! done_ zlib; then  # zlib's own configure (Debian's tarball lacks the CMake build's Windows files)
  dir=$(fetch zlib)
  (cd "$dir" && emconfigure ./configure --static --prefix="$PREFIX" >_web.log 2>&1 &&
    emmake make -j"$JOBS" libz.a >>_web.log 2>&1 && emmake make install >>_web.log 2>&1) ||
    failed "web library zlib" "$dir/_web.log"
  mark zlib
fi
done_ png || cmake_lib png "$(fetch libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
  -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
# check_type_size runs a test program under node, which answers nonsense here: wasm32 sizes.
done_ jpeg || cmake_lib jpeg "$(fetch libjpeg-turbo)" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
done_ freetype || cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
  -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" \
  -DPNG_LIBRARY="$PREFIX/lib/libpng.a" -DPNG_PNG_INCLUDE_DIR="$PREFIX/include"
done_ sdl2 || cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
# Debian's tarballs of these come without configure scripts: CMake.
SDL_COMMON=(-DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2_INCLUDE_DIR="$PREFIX/include/SDL2")
done_ sdl2_image || cmake_lib sdl2_image "$(fetch libsdl2-image)" "${SDL_COMMON[@]}" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_PNG_SHARED=OFF \
  -DSDL2IMAGE_JPG_SHARED=OFF
done_ sdl2_ttf || cmake_lib sdl2_ttf "$(fetch libsdl2-ttf)" "${SDL_COMMON[@]}" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# The JSON header the game builds with is the system's own (header-only).
# Copied only when they differ (-a keeps their times, so nothing rebuilds for them): rewritten
# under a build that is reading them, they would vanish from under its compiler (a bus error).
mkdir -p "$PREFIX/include"
diff -rq /usr/include/nlohmann "$PREFIX/include/nlohmann" >/dev/null 2>&1 ||
  cp -a /usr/include/nlohmann "$PREFIX/include/"
echo "web libraries ready in $PREFIX"
