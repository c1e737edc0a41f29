#!/usr/bin/env bash
# Prints one table of Shadow Match's performance figures: each the median of several runs,
# against its target. Builds the release preset first. Usage: bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
tools/install-deps.sh
if ! command -v xvfb-run >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y -qq xvfb xauth >/dev/null
  else echo "The idle-CPU figures need a virtual display: sudo apt-get install xvfb xauth" >&2; exit 1; fi
fi
cmake --preset release >/dev/null
cmake --build --preset release --target shadow-match frame_bench measure >/dev/null
bin=build/release/shadow-match
measure=build/release/bench/measure
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy

median() { sort -g | awk '{a[NR]=$1} END {if (NR == 0) print "n/a"; else if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
declare -A value
collect() {  # name, then a command printing "name value unit" lines
  local key=$1; shift
  for _ in $(seq "$runs"); do "$@" 2>/dev/null || true; done > "$tmp/$key.txt"
}
pick() { grep "^$2 " "$tmp/$1.txt" | awk '{print $2}' | median; }

echo "Measuring ($runs runs each)…" >&2
collect startup "$measure" startup -- "$bin" --headless --quit-after 0.6 --data-dir "$tmp/d-startup"
value[first]=$(pick startup first-frame)
value[menu]=$(pick startup menu-interactive)

"$measure" rss -- "$bin" --headless --autoplay --seed 1 --quit-after 20 --data-dir "$tmp/d-rss" \
  > "$tmp/rss.txt" 2>/dev/null || true
value[rss_peak]=$(pick rss rss-peak)
value[rss_steady]=$(pick rss rss-steady)

build/release/bench/frame_bench --benchmark_format=csv 2>/dev/null > "$tmp/frames.csv" || true
fb() { grep "^\"$1" "$tmp/frames.csv" | head -1 | cut -d, -f3; }  # real_time, ms
value[cold]=$(fb BM_BoardLoadCold)
value[warm]=$(fb BM_BoardLoadWarm)
value[busy]=$(fb BM_BusiestFrame)
value[rest]=$(fb BM_RestingFrame)

idle() {  # key from to, then game flags
  local key=$1 from=$2 to=$3; shift 3
  for _ in $(seq "$runs"); do
    xvfb-run -a -s "-screen 0 1280x800x24" \
      "$measure" idle "$from" "$to" -- "$bin" --software --size 1280x800 --data-dir "$tmp/d-idle" \
      --quit-after $(awk "BEGIN {print $to + 1}") "$@" 2>/dev/null || true
  done | awk '{print $2}' | median
}
value[idle_menu]=$(idle menu 2 12)
value[idle_board]=$(idle board 1.2 5.2 --pack Animals)
value[idle_hint]=$(idle hint 6.5 16.5 --pack Animals)

start=$(date +%s.%N)
"$bin" --headless --fast --autoplay --seed 1 --quit-after 600 --data-dir "$tmp/d-levels" >/dev/null 2>&1 || true
end=$(date +%s.%N)
levels=$(grep -c '"LoadScene:Game"' "$tmp/d-levels/analytics.jsonl" || echo 0)
value[levels]=$(awk "BEGIN {printf \"%.0f\", ($levels - 1) / ($end - $start)}")

row() {  # label value unit target comparison(le|ge)
  local ok="miss"
  if [ "$2" != "n/a" ] && [ -n "$2" ]; then
    if [ "$5" = le ]; then awk "BEGIN {exit !($2 <= $4)}" && ok="ok"; else awk "BEGIN {exit !($2 >= $4)}" && ok="ok"; fi
  fi
  # Pad by characters, not bytes: the labels hold arrows and multiplication signs.
  local pad=$((54 - $(printf %s "$1" | wc -m)))
  printf "| %s%*s | %10s %-4s | %s %-6s | %-4s |\n" "$1" "$pad" "" "$2" "$3" "$([ "$5" = le ] && echo '≤' || echo '≥')" "$4" "$ok"
}
echo
echo "Shadow Match performance — $(nproc) cores, $(uname -m), medians of $runs runs"
printf "| %-54s | %15s | %8s | %-4s |\n" "figure" "measured" "target" ""
printf "|%s|%s|%s|%s|\n" "$(printf -- '-%.0s' {1..56})" "$(printf -- '-%.0s' {1..17})" "$(printf -- '-%.0s' {1..10})" "------"
row "exec → first frame presented (headless)" "${value[first]}" ms 150 le
row "exec → menu interactive (0.1 s loader wait included)" "${value[menu]}" ms 300 le
row "pack press → first board frame, cold, sound off" "${value[cold]}" ms 50 le
row "pack press → first board frame, warm, sound off" "${value[warm]}" ms 16 le
row "busiest frame CPU (drag, 8 balloons, stars, 1920×1080)" "${value[busy]}" ms 4 le
row "resting board frame CPU (1920×1080)" "${value[rest]}" ms 4 le
row "peak RSS on the board" "${value[rss_peak]}" MB 60 le
row "steady RSS on the board" "${value[rss_steady]}" MB 60 le
row "CPU over 10 s on the menu (1280×800 window)" "${value[idle_menu]}" % 0.5 le
row "CPU over 4 s on a fresh board (1280×800 window)" "${value[idle_board]}" % 0.5 le
row "CPU over 10 s of the help hand's hint (1280×800)" "${value[idle_hint]}" % 5 le
row "--headless --fast --autoplay levels per second" "${value[levels]}" /s 200 ge
