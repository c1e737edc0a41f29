#!/usr/bin/env bash
# Memory and quitting with a huge picture pack: the release game in a 1280x800 window under
# Xvfb, started as a user starts it (only --assets, to find the pack, and --pack and
# --autoplay, to play it), first with the shipped assets, then with the Animals pack made
# of PICTURES pictures (default 10000, links to its own). Prints each run's peak RSS over
# SECONDS of play (default 30) and the time from SIGTERM to the end of the process.
#   tools/huge-pack.sh [PICTURES] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
pictures=${1:-10000}
seconds=${2:-30}
exe=build/release/shadow-match
if [[ ! -x $exe ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target shadow-match >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The assets as links, the Animals pack replaced by `pictures` links to its own pictures.
src=$(pwd)/assets
huge=$work/assets
(cd "$src" && find . -type d) | while read -r d; do mkdir -p "$huge/$d"; done
(cd "$src" && find . -type f) | while read -r f; do ln -s "$src/$f" "$huge/$f"; done
pack=$huge/Textures/Items/ItemsAnimals
mapfile -t own < <(ls "$src/Textures/Items/ItemsAnimals")
rm -f "$pack"/*
for ((k = 0; k < pictures; k++)); do
  ln -s "$src/Textures/Items/ItemsAnimals/${own[k % ${#own[@]}]}" "$pack/$(printf 'Item%05d' "$k").png"
done

# One run: peak RSS (VmHWM) while it plays, then SIGTERM and the time it takes to end.
measure() {
  local assets=$1 name=$2 data=$work/data-$2
  mkdir -p "$data"
  xvfb-run -a -s "-screen 0 1280x800x24" "$exe" --assets "$assets" --pack Animals --autoplay \
    --data-dir "$data" >"$work/$name.log" 2>&1 &
  local runner=$! pid=""
  for _ in $(seq 100); do
    pid=$(pgrep -P "$runner" -f "$exe" || true)
    [[ -n $pid ]] && break
    sleep 0.1
  done
  if [[ -z $pid ]]; then
    echo "huge-pack: the game did not start ($name)" >&2
    cat "$work/$name.log" >&2
    exit 1
  fi
  sleep "$seconds"
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  local t0 t1
  t0=$(date +%s.%N)
  kill -TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  t1=$(date +%s.%N)
  wait "$runner" || true
  printf '%-22s peak RSS %7.1f MB   SIGTERM to exit %6.3f s\n' "$name" \
    "$(bc -l <<<"$peak / 1024")" "$(bc -l <<<"$t1 - $t0")"
  echo "$peak" >"$work/$name.peak"
}

echo "pack of ${#own[@]} pictures vs. $pictures, ${seconds} s of autoplay each"
measure "$src" "shipped pack"
measure "$huge" "$pictures pictures"
ratio=$(bc -l <<<"$(cat "$work/$pictures pictures.peak") / $(cat "$work/shipped pack.peak")")
printf 'peak ratio %.2f (at most 1.5)\n' "$ratio"
