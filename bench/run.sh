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
cmake --build --preset release --target shadow-match frame_bench measure floor >/dev/null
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
pick() { { grep "^$2 " "$tmp/$1.txt" || true; } | awk '{print $2}' | median; }  # n/a if none

# Every figure twice: on all cores, and pinned to two (a child's tablet has few). "All" and the
# two are of the cores this script was given: started as `taskset -c 10,11 bench/run.sh`, every
# row stays on those two, and none goes back to cores others are busy on.
command -v taskset >/dev/null || { echo "taskset (util-linux) is needed for the 2-core column" >&2; exit 1; }
mine=$(taskset -cp $$ | sed 's/.*: //')  # "0-14", "10,11", ...
two="taskset -c $(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')"
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed to switch music and sound off" >&2; exit 1; }
window() { xvfb-run -a -s "-screen 0 1280x800x24" "$@"; }
window1080() { xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; }

idle() {  # pin key from to data-dir, then game flags; leaves "cpu" and "wakeups" in $tmp/KEY.txt
  local pin=$1 key=$2 from=$3 to=$4 dir=$5; shift 5
  for _ in $(seq "$runs"); do
    window $pin "$measure" idle "$from" "$to" -- "$bin" --size 1280x800 --data-dir "$dir" \
      --quit-after $(awk "BEGIN {print $to + 1}") "$@" 2>/dev/null || true
  done > "$tmp/$key.txt"
}
quiet_prefs() {  # data dir, then the preference keys to set to 0 (a switch pressed off)
  local dir=$1; shift
  [ -f "$dir/prefs.sqlite" ] || "$bin" --headless --quit-after 0.3 --data-dir "$dir" >/dev/null 2>&1 || true
  for key in "$@"; do sqlite3 "$dir/prefs.sqlite" "UPDATE prefs SET value = '0' WHERE key = '$key'"; done
}

# The first visible window, as a person sees it: the floor (an empty SDL2 window of the game's
# size presenting one frame, SDL's software renderer or its accelerated one, whichever shows
# first), the game on a
# first start (a fresh data dir) and on a second; each start as a ratio to the floor of its own
# round, so a busy machine slows both alike.
starts() {  # pin key
  local pin=$1 key=$2 shown
  for i in $(seq "$runs"); do
    local sw gl floor first second
    sw=$(window $pin "$measure" window -- build/release/bench/floor software 1280x720 2>/dev/null | awk '/^window-shown/ {print $2}')
    gl=$(window $pin "$measure" window -- build/release/bench/floor accelerated 1280x720 2>/dev/null | awk '/^window-shown/ {print $2}')
    floor=$(printf '%s\n' $sw $gl | sort -g | head -1)
    rm -rf "$tmp/d-start$key$i"
    # No flags at all: the data dir is where a user's is, under a home of its own.
    first=$(XDG_DATA_HOME="$tmp/d-start$key$i" window $pin "$measure" window -- "$bin" 2>/dev/null | awk '/^window-shown/ {print $2}')
    second=$(XDG_DATA_HOME="$tmp/d-start$key$i" window $pin "$measure" window -- "$bin" 2>/dev/null | awk '/^window-shown/ {print $2}')
    [ -n "$floor" ] && echo "floor $floor"
    [ -n "$floor" ] && [ -n "$first" ] && echo "first $first" && awk "BEGIN {printf \"first-ratio %.3f\n\", $first / $floor}"
    [ -n "$floor" ] && [ -n "$second" ] && echo "second $second" && awk "BEGIN {printf \"second-ratio %.3f\n\", $second / $floor}"
  done > "$tmp/$key.txt"
}

measure_all() {  # suffix ("" or 2), pin
  local k=$1 pin=$2
  echo "Measuring ($runs runs each${pin:+, on two cores})…" >&2
  collect startup$k $pin "$measure" startup -- "$bin" --headless --quit-after 0.6 --data-dir "$tmp/d-startup"
  value[first$k]=$(pick startup$k first-frame)
  value[menu$k]=$(pick startup$k menu-interactive)

  starts "$pin" win$k
  value[floor$k]=$(pick win$k floor)
  value[first_win$k]=$(pick win$k first)
  value[second_win$k]=$(pick win$k second)
  value[first_ratio$k]=$(pick win$k first-ratio)
  value[second_ratio$k]=$(pick win$k second-ratio)

  # The board in a full-HD window, no flags: a pack's pictures are kept at the size they show.
  window1080 $pin "$measure" rss -- "$bin" --size 1920x1080 --autoplay --seed 1 --quit-after 20 \
    --data-dir "$tmp/d-rss$k" > "$tmp/rss$k.txt" 2>/dev/null || true
  value[rss1080$k]=$(pick rss$k rss-peak)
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
  value[corner$k]=$(fb BM_CornerOverALongRecord)

  for flag in "" --software; do
    local f=${flag:+_sw}
    idle "$pin" menu$k$f 2 12 "$tmp/d-idle$k" $flag
    value[idle_menu$k$f]=$(pick menu$k$f cpu)
    value[wake_menu$k$f]=$(pick menu$k$f wakeups)
    idle "$pin" board$k$f 1.2 5.2 "$tmp/d-idle$k" $flag --pack Animals
    value[idle_board$k$f]=$(pick board$k$f cpu)
    idle "$pin" hint$k$f 6.5 16.5 "$tmp/d-idle$k" $flag --pack Animals
    value[idle_hint$k$f]=$(pick hint$k$f cpu)
  done
  # A board a child walked away from: the hint has shown its three trips and waits.
  idle "$pin" untouched$k 60 70 "$tmp/d-idle$k" --pack Animals
  value[idle_untouched$k]=$(pick untouched$k cpu)
  # Music and sound switched off: nothing to play, nothing should wake the game.
  quiet_prefs "$tmp/d-quiet$k" musicMode soundMode
  idle "$pin" quiet$k 2 12 "$tmp/d-quiet$k"
  value[wake_quiet$k]=$(pick quiet$k wakeups)
  value[idle_quiet$k]=$(pick quiet$k cpu)
  # Music off, sound on: the first effect after the device has rested (the bot's first drop).
  quiet_prefs "$tmp/d-effect$k" musicMode
  for _ in $(seq "$runs"); do
    window $pin "$measure" marks -- "$bin" --size 1280x800 --pack Animals --autoplay --seed 1 \
      --quit-after 8 --data-dir "$tmp/d-effect$k" 2>/dev/null || true
    # Each mark's first time, in the order of their names: the first buffer mixed with the
    # effect in it, then the device's wake for it.
  done | awk '/^sound-resumed/ {r = $2} /^sound-wake/ {if (r != "") print "effect", r - $2; r = ""}' \
    > "$tmp/effect$k.txt"
  value[effect$k]=$(pick effect$k effect)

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
  if [ "$4" = - ]; then  # a figure for reading the others by, with no target of its own
    local pad=$((62 - $(printf %s "$1" | wc -m)))
    printf "| %s%*s | %10s %-4s | %10s %-4s | %8s | %-4s |\n" "$1" "$pad" "" "$v" "$3" "$v2" "$3" "" ""
    return
  fi
  meets "$v" "$4" "$5" && meets "$v2" "$4" "$5" && ok="ok"
  # Pad by characters, not bytes: the labels hold arrows and multiplication signs.
  local pad=$((62 - $(printf %s "$1" | wc -m)))
  printf "| %s%*s | %10s %-4s | %10s %-4s | %s %-6s | %-4s |\n" "$1" "$pad" "" "$v" "$3" "$v2" "$3" \
    "$([ "$5" = le ] && echo '≤' || echo '≥')" "$4" "$ok"
}
echo
echo "Shadow Match performance — $(nproc) cores ($mine), $(uname -m), medians of $runs runs"
echo "(window rows: Xvfb at 1280×800, the upright one at 1280×1000, 1920×1080 where named; windows"
echo " polled every 5 ms until painted; \"no flags\" is the game as a user starts it; the sound device is"
echo " SDL's dummy, as on a machine without one)"
printf "| %-62s | %15s | %15s | %8s | %-4s |\n" "figure" "all cores" "2 cores" "target" ""
printf "|%s|%s|%s|%s|%s|\n" "$(printf -- '-%.0s' {1..64})" "$(printf -- '-%.0s' {1..17})" "$(printf -- '-%.0s' {1..17})" "$(printf -- '-%.0s' {1..10})" "------"
row "exec → first visible window, the floor (empty SDL2 window)" floor ms - le
row "exec → first visible window, first start, no flags" first_win ms - le
row "exec → first visible window, second start, no flags" second_win ms - le
row "first visible window, first start, × floor" first_ratio × 1.25 le
row "first visible window, second start, × floor" second_ratio × 1.1 le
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
row "grown-ups' corner opened over a 100,000-entry record" corner ms 100 le
row "peak RSS on the board, 1920×1080 window, no flags" rss1080 MB 80 le
row "peak RSS on the board, 1280×800 window, no flags" wrss MB 60 le
row "peak RSS on the board, 1280×800 window, --software" wrss_sw MB 60 le
row "peak RSS on the board, 450×900 window, upright, no flags" trss MB 60 le
row "CPU over 10 s on the menu, no flags" idle_menu % 0.5 le
row "CPU over 4 s on a fresh board, no flags" idle_board % 0.5 le
row "CPU over 10 s of the help hand's hint, no flags" idle_hint % 5 le
row "CPU over 10 s on a board untouched for 60 s, no flags" idle_untouched % 0.5 le
row "wake-ups/s on the menu, every thread, music on, no flags" wake_menu /s 25 le
row "wake-ups/s on the menu, every thread, music and sound off" wake_quiet /s 3 le
row "CPU over 10 s on the menu, music and sound off" idle_quiet % 0.5 le
row "first effect after the sound device rested (music off)" effect ms 30 le
row "CPU over 10 s on the menu, --software" idle_menu_sw % 0.5 le
row "CPU over 4 s on a fresh board, --software" idle_board_sw % 0.5 le
row "CPU over 10 s of the help hand's hint, --software" idle_hint_sw % 5 le
row "--headless --fast --autoplay levels per second" levels /s 200 ge
