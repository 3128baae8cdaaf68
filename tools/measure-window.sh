#!/usr/bin/env bash
# What the desktop window costs the player's machine, measured on a virtual display (Xvfb):
# launch to the first presented frame, CPU while the loader animates, CPU idle on the play
# page, CPU and presents a second while standing still in room 1, and resident memory there.
# CPU is the game process's own (user + system), from /proc. The clicks go through xdotool.
#
#   tools/measure-window.sh [BINARY] [RUNS]        (defaults: build/escape-room, 5)
#   SCALE=2 tools/measure-window.sh                (a 1600 x 960 window)
#   WINDOW_ARGS="--renderer gpu" tools/measure-window.sh   (more options for the game)
#
# Needs xvfb, xauth and xdotool (apt-get install xvfb xauth xdotool). Prints one line per run
# and the median of each figure.
set -euo pipefail
bin=$(realpath "${1:-build/escape-room}")
runs=${2:-5}
scale=${SCALE:-1}
screen="$((1024 * scale))x$((768 * scale))x24"

if [ "${MEASURE_INNER:-}" != 1 ]; then
  for _ in $(seq "$runs"); do
    MEASURE_INNER=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $screen" "$0" "$bin" "$runs"
  done | python3 -c '
import statistics, sys
rows = []
for line in sys.stdin:
    print(line, end="")
    rows.append(dict(kv.split("=") for kv in line.split()))
print("median:", " ".join(f"{k}={statistics.median(float(r[k]) for r in rows):g}" for k in rows[0]))'
  exit 0
fi

# --- one run, inside the virtual display ---------------------------------------------------
store=$(mktemp -d)
log=$(mktemp)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$store" "$log"' EXIT
hz=$(getconf CLK_TCK)
now_ms() { date +%s%3N; }
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# CPU share of the game over the next $1 seconds, in per cent.
cpu() {
  local t0 t1 a b
  t0=$(date +%s%N); a=$(ticks)
  sleep "$1"
  t1=$(date +%s%N); b=$(ticks)
  awk -v d="$((b - a))" -v hz="$hz" -v ns="$((t1 - t0))" 'BEGIN { printf "%.2f", 100 * d / hz / (ns / 1e9) }'
}
presents() { grep -c '^trace: present' "$log" || true; }

start=$(now_ms)
# shellcheck disable=SC2086
"$bin" --debug --store-dir "$store" ${WINDOW_ARGS:-} 2>"$log" >/dev/null &
pid=$!
wid=$(xdotool search --sync --name "Escape the Room" | head -1)
until grep -q '^trace: present' "$log"; do sleep 0.005; done
first=$(sed -n 's/^trace: present \([0-9]*\).*/\1/p' "$log" | head -1)
sleep 1.5 # the loader starts playing 1 s after launch
loader=$(cpu 2.5)
sleep 1.2 # on the play page from 4.5 s
play=$(cpu 3)
click() { xdotool mousemove --window "$wid" $(($1 * scale)) $(($2 * scale)) click 1; }
click 530 297; sleep 0.5   # play
click 650 443; sleep 0.5   # next
click 200 247; sleep 3.5   # level 1
click 400 295; sleep 3     # play the level: room 1
xdotool mousemove --window "$wid" 5 5
sleep 1
p0=$(presents)
room=$(cpu 5)
p1=$(presents)
rss=$(awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")
echo "first_frame_ms=$((first - start)) cpu_loader=$loader cpu_play_page=$play cpu_room1=$room presents_per_s_room1=$(awk -v n="$((p1 - p0))" 'BEGIN { printf "%.1f", n / 5 }') rss_room1_mb=$rss"
