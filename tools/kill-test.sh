#!/usr/bin/env bash
# kill -9 at random moments, ROUNDS times (default 200): half while the game plays (a storm of
# taps, which switches sound and music and so saves them), half while preferences are saved as
# fast as they can be. After each kill the store must open cleanly, every setting holding its
# old value or its new one, and never go back to an older round.
#   tools/kill-test.sh [ROUNDS]   (builds the debug preset's shadow-match and prefs_writer)
set -uo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-200}
cmake --preset debug >/dev/null && cmake --build --preset debug --target shadow-match prefs_writer >/dev/null || exit 1
game=build/debug/shadow-match
writer=build/debug/tests/prefs_writer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/play" "$work/write"

# A moment between 0.05 and 2 seconds in: during start-up, a board, a store write.
moment() { awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.05 + (r % 1950) / 1000 }'; }

fails=0 last=0
for ((i = 1; i <= rounds; i++)); do
  if ((i % 2)); then
    SDL_AUDIODRIVER=dummy "$game" --headless --fast --monkey 100000000 --seed "$i" \
      --data-dir "$work/play" >/dev/null 2>&1 &
    dir=$work/play
  else
    "$writer" "$work/write" write >/dev/null 2>&1 &
    dir=$work/write
  fi
  pid=$!
  sleep "$(moment)"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if ! out=$("$writer" "$dir" check); then
    echo "kill-test: round $i: $out" >&2
    fails=$((fails + 1))
    continue
  fi
  if ((i % 2 == 0)); then
    round=$(sed -E 's/prefs: round ([0-9]+).*/\1/' <<<"$out")
    if ((round < last)); then
      echo "kill-test: round $i: the store went back from round $last to $round" >&2
      fails=$((fails + 1))
    fi
    last=$round
  fi
done
# And the game itself starts on what is left, with nothing to say about its store.
SDL_AUDIODRIVER=dummy "$game" --headless --fast --quit-after 1 --data-dir "$work/play" >"$work/start.log" 2>&1
if grep -E "Prefs:|damaged|malformed" "$work/start.log" >&2; then fails=$((fails + 1)); fi
echo "kill-test: $rounds kills, $fails failures; $last rounds of ten settings saved in between"
((fails == 0))
