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
collect() {  # name, then a command printing "name value unit" lines (may start with taskset)
  local key=$1; shift
  for _ in $(seq "$runs"); do "$@" 2>/dev/null || true; done > "$tmp/$key.txt"
}
pick() { grep "^$2 " "$tmp/$1.txt" | awk '{print $2}' | median; }

# Every figure twice: on all cores, and pinned to two (a child's tablet has few).
two="taskset -c 0,1"
command -v taskset >/dev/null || { echo "taskset (util-linux) is needed for the 2-core column" >&2; exit 1; }
window() { xvfb-run -a -s "-screen 0 1280x800x24" "$@"; }

idle() {  # pin key from to, then game flags
  local pin=$1 key=$2 from=$3 to=$4; shift 4
  for _ in $(seq "$runs"); do
    window $pin "$measure" idle "$from" "$to" -- "$bin" --size 1280x800 --data-dir "$tmp/d-idle" \
      --quit-after $(awk "BEGIN {print $to + 1}") "$@" 2>/dev/null || true
  done | awk '{print $2}' | median
}

measure_all() {  # suffix ("" or 2), pin
  local k=$1 pin=$2
  echo "Measuring ($runs runs each${pin:+, on two cores})…" >&2
  collect startup$k $pin "$measure" startup -- "$bin" --headless --quit-after 0.6 --data-dir "$tmp/d-startup"
  value[first$k]=$(pick startup$k first-frame)
  value[menu$k]=$(pick startup$k menu-interactive)

  $pin "$measure" rss -- "$bin" --headless --autoplay --seed 1 --quit-after 20 --data-dir "$tmp/d-rss$k" \
    > "$tmp/rss$k.txt" 2>/dev/null || true
  value[rss_peak$k]=$(pick rss$k rss-peak)
  value[rss_steady$k]=$(pick rss$k rss-steady)
  # The board in the 1280 × 800 window, as a user starts the game, and with --software.
  for flag in "" --software; do
    local f=${flag:+_sw}
    window $pin "$measure" rss -- "$bin" $flag --size 1280x800 --autoplay --seed 1 --quit-after 20 \
      --data-dir "$tmp/d-wrss$k$f" > "$tmp/wrss$k$f.txt" 2>/dev/null || true
    value[wrss$k$f]=$(pick wrss$k$f rss-peak)
  done
  # And in a window held upright, the board laid out for it.
  xvfb-run -a -s "-screen 0 1280x1000x24" $pin "$measure" rss -- "$bin" --size 450x900 --autoplay \
    --seed 1 --quit-after 20 --data-dir "$tmp/d-trss$k" > "$tmp/trss$k.txt" 2>/dev/null || true
  value[trss$k]=$(pick trss$k rss-peak)

  $pin build/release/bench/frame_bench --benchmark_format=csv 2>/dev/null > "$tmp/frames$k.csv" || true
  fb() { grep "^\"$1" "$tmp/frames$k.csv" | head -1 | cut -d, -f3; }  # real_time, ms
  value[cold$k]=$(fb BM_BoardLoadCold/1920)
  value[warm$k]=$(fb BM_BoardLoadWarm/1920)
  value[wcold$k]=$(fb BM_BoardLoadCold/1280)
  value[wwarm$k]=$(fb BM_BoardLoadWarm/1280)
  value[tcold$k]=$(fb BM_BoardLoadCold/450)
  value[twarm$k]=$(fb BM_BoardLoadWarm/450)
  value[busy$k]=$(fb BM_BusiestFrame)
  value[rest$k]=$(fb BM_RestingFrame)

  for flag in "" --software; do
    local f=${flag:+_sw}
    value[idle_menu$k$f]=$(idle "$pin" menu 2 12 $flag)
    value[idle_board$k$f]=$(idle "$pin" board 1.2 5.2 $flag --pack Animals)
    value[idle_hint$k$f]=$(idle "$pin" hint 6.5 16.5 $flag --pack Animals)
  done

  local start end levels
  start=$(date +%s.%N)
  $pin "$bin" --headless --fast --autoplay --seed 1 --quit-after 600 --data-dir "$tmp/d-levels$k" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  levels=$(grep -c '"LoadScene:Game"' "$tmp/d-levels$k/analytics.jsonl" || echo 0)
  value[levels$k]=$(awk "BEGIN {printf \"%.0f\", ($levels - 1) / ($end - $start)}")
}
measure_all "" ""
measure_all 2 "$two"

meets() {  # value target comparison
  [ "$1" != "n/a" ] && [ -n "$1" ] || return 1
  if [ "$3" = le ]; then awk "BEGIN {exit !($1 <= $2)}"; else awk "BEGIN {exit !($1 >= $2)}"; fi
}
row() {  # label key unit target comparison(le|ge)
  local v=${value[$2]:-n/a} v2=${value[${2%%_sw}2${2#"${2%%_sw}"}]:-n/a} ok="miss"
  meets "$v" "$4" "$5" && meets "$v2" "$4" "$5" && ok="ok"
  # Pad by characters, not bytes: the labels hold arrows and multiplication signs.
  local pad=$((62 - $(printf %s "$1" | wc -m)))
  printf "| %s%*s | %10s %-4s | %10s %-4s | %s %-6s | %-4s |\n" "$1" "$pad" "" "$v" "$3" "$v2" "$3" \
    "$([ "$5" = le ] && echo '≤' || echo '≥')" "$4" "$ok"
}
echo
echo "Shadow Match performance — $(nproc) cores, $(uname -m), medians of $runs runs"
echo "(window rows: Xvfb at 1280×800, the upright one at 1280×1000; \"no flags\" is the game as a user starts it)"
printf "| %-62s | %15s | %15s | %8s | %-4s |\n" "figure" "all cores" "2 cores" "target" ""
printf "|%s|%s|%s|%s|%s|\n" "$(printf -- '-%.0s' {1..64})" "$(printf -- '-%.0s' {1..17})" "$(printf -- '-%.0s' {1..17})" "$(printf -- '-%.0s' {1..10})" "------"
row "exec → first frame presented (headless)" first ms 150 le
row "exec → menu interactive (0.1 s loader wait included)" menu ms 300 le
row "pack press → first board frame, cold, sound off (1920×1080)" cold ms 50 le
row "pack press → first board frame, warm, sound off (1920×1080)" warm ms 16 le
row "pack press → first board frame, cold, sound off (1280×800)" wcold ms 50 le
row "pack press → first board frame, warm, sound off (1280×800)" wwarm ms 16 le
row "pack press → first board frame, cold, sound off (450×900 tall)" tcold ms 50 le
row "pack press → first board frame, warm, sound off (450×900 tall)" twarm ms 16 le
row "busiest frame CPU (drag, 8 balloons, stars, 1920×1080)" busy ms 4 le
row "resting board frame CPU (1920×1080)" rest ms 4 le
row "peak RSS on the board (headless, 1920×1080)" rss_peak MB 60 le
row "steady RSS on the board (headless, 1920×1080)" rss_steady MB 60 le
row "peak RSS on the board, 1280×800 window, no flags" wrss MB 60 le
row "peak RSS on the board, 1280×800 window, --software" wrss_sw MB 60 le
row "peak RSS on the board, 450×900 window, upright, no flags" trss MB 60 le
row "CPU over 10 s on the menu, no flags" idle_menu % 0.5 le
row "CPU over 4 s on a fresh board, no flags" idle_board % 0.5 le
row "CPU over 10 s of the help hand's hint, no flags" idle_hint % 5 le
row "CPU over 10 s on the menu, --software" idle_menu_sw % 0.5 le
row "CPU over 4 s on a fresh board, --software" idle_board_sw % 0.5 le
row "CPU over 10 s of the help hand's hint, --software" idle_hint_sw % 5 le
row "--headless --fast --autoplay levels per second" levels /s 200 ge
