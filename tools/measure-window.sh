#!/usr/bin/env bash
# What the desktop window costs the player's machine, measured on a virtual display (Xvfb):
# launch to the first presented frame, CPU while the loader animates, CPU idle on the play
# page, CPU, presents and thread wake-ups a second while standing still in room 1, and resident
# memory there. CPU is the process's own (user + system, every thread, from /proc's scheduler
# figures in nanoseconds). The clicks go through xdotool.
#
#   tools/measure-window.sh [BINARY] [RUNS]        (defaults: build/escape-room, 5)
#   SCALE=2 tools/measure-window.sh                (a 1600 x 960 window)
#   WINDOW_ARGS="--renderer gpu" tools/measure-window.sh   (more options for the game)
#   BASE=/path/to/other/escape-room tools/measure-window.sh   (another build, in the same runs)
#   BARE=build/bare-window tools/measure-window.sh (the bare SDL window, with and without the
#                                                   audio device open, in the same runs)
#
# Needs xvfb, xauth and xdotool (apt-get install xvfb xauth xdotool). Prints one line per
# program and run, then the median of each figure per program.
set -euo pipefail
bin=$(realpath "${1:-build/escape-room}")
runs=${2:-5}
scale=${SCALE:-1}
screen="$((1024 * scale))x$((768 * scale))x24"

if [ "${MEASURE_INNER:-}" != 1 ]; then
  programs=("game|$bin|${WINDOW_ARGS:-}")
  [ -n "${BASE:-}" ] && programs+=("base|$(realpath "$BASE")|${WINDOW_ARGS:-}")
  if [ -n "${BARE:-}" ]; then
    programs+=("bare|$(realpath "$BARE")|" "bare_audio|$(realpath "$BARE")|--audio")
  fi
  for _ in $(seq "$runs"); do
    for p in "${programs[@]}"; do
      IFS='|' read -r who path args <<<"$p"
      MEASURE_INNER=1 WHO="$who" WINDOW_ARGS="$args" SDL_AUDIODRIVER=dummy \
        xvfb-run -a -s "-screen 0 $screen" "$0" "$path" "$runs"
    done
  done | python3 -c '
import statistics, sys
rows = []
for line in sys.stdin:
    print(line, end="")
    rows.append(dict(kv.split("=") for kv in line.split()))
for who in dict.fromkeys(r["who"] for r in rows):
    mine = [r for r in rows if r["who"] == who]
    print(f"median {who}:", " ".join(f"{k}={statistics.median(float(r[k]) for r in mine):g}"
                                     for k in mine[0] if k != "who"))'
  exit 0
fi

# --- one run of one program, inside the virtual display -------------------------------------
store=$(mktemp -d)
log=$(mktemp)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$store" "$log"' EXIT
now_ms() { date +%s%3N; }
# Nanoseconds on the CPU and context switches, summed over the process's threads.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
switches() {
  cat /proc/"$pid"/task/*/status 2>/dev/null |
    awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'
}
# CPU share of the program over the next $1 seconds, in per cent, and the wake-ups a second
# of all its threads.
cpu() {
  local t0 t1 a b w0 w1
  t0=$(date +%s%N); a=$(cpu_ns); w0=$(switches)
  sleep "$1"
  t1=$(date +%s%N); b=$(cpu_ns); w1=$(switches)
  awk -v d="$((b - a))" -v ns="$((t1 - t0))" -v n="$((w1 - w0))" -v s="$1" \
    'BEGIN { printf "%.2f %.1f", 100 * d / ns, n / s }'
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
read -r loader _ <<<"$(cpu 2.5)"
sleep 1.2 # on the play page from 4.5 s
read -r play _ <<<"$(cpu 3)"
click() { xdotool mousemove --window "$wid" $(($1 * scale)) $(($2 * scale)) click 1; }
click 530 297; sleep 0.5   # play
click 650 443; sleep 0.5   # next
click 200 247; sleep 3.5   # level 1
click 400 295; sleep 3     # play the level: room 1
xdotool mousemove --window "$wid" 5 5
sleep 1
p0=$(presents)
read -r room wakeups <<<"$(cpu 5)"
p1=$(presents)
rss=$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
echo "who=${WHO:-game} first_frame_ms=$((first - start)) cpu_loader=$loader cpu_play_page=$play" \
  "cpu_room1=$room wakeups_per_s_room1=$wakeups" \
  "presents_per_s_room1=$(awk -v n="$((p1 - p0))" 'BEGIN { printf "%.1f", n / 5 }') rss_room1_mb=$rss"
