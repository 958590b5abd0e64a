#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window's figures against its goals, under Xvfb (1920 x 1080, openbox as
# its window manager), from the release build:
# - exec to the first picture, the median of RUNS launches (11 unless given),
#   until the window's title names the first pass (set right after the picture
#   is presented); with sound on through SDL's dummy device and, where
#   PulseAudio is installed, through a null sink of a private PulseAudio server;
#   beside it, the floor: the program started with --help, no window. Goal:
#   100 ms.
# - the window's share of one core over ten seconds of steady playing (auto-draw
#   at the default 12 passes a second, after three seconds to settle), at the
#   default size and in fullscreen, with sound on and with --mute, the desktop's
#   pointer over the picture so that the strip and its buttons are drawn with
#   every picture (in fullscreen the pointer moves a pixel every second, which
#   keeps the strip up); and at the default size with the pointer away, the
#   strip hidden, which shows what drawing the strip costs. Goals: 3% at the
#   default size, 6% in fullscreen.
# - the strip's buttons alone, drawn into a frame (bench/strip_bench.cpp), as a
#   share of the frame's drawing and, at 12 pictures a second, of one core.
# The machine's load is printed before and after: other work on the machine
# slows the launch more than it moves the shares.
# Usage: bench/window-figures.sh [RUNS]; ZEPHYRA names another build's program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-11}"
if [[ -z "${ZEPHYRA:-}" ]]; then
    "$root/scripts/setup.sh" release >/dev/null
    ZEPHYRA="$root/build/release/src/zephyra"
fi
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap stop_all EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 1

echo "Zephyra's window, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# median LABEL: the median of the times in $work/times, in milliseconds.
median() {
    sort -n "$work/times" | awk -v l="$1" '{ t[NR] = $1 }
        END { printf "%-58s %6.1f ms (median of %d; %.1f to %.1f)\n", l, t[int((NR + 1) / 2)], NR, t[1], t[NR] }'
}

# elapsed_ms START: milliseconds from START ($EPOCHREALTIME) to now.
elapsed_ms() { echo "$1 $EPOCHREALTIME" | awk '{ printf "%.1f\n", 1000 * ($2 - $1) }'; }

# first_picture [NAME=VALUE ...]: starts a window on the demo and waits, asking
# the X server as fast as it answers, until its title names a pass: the title is
# set right after the first picture is presented, so the time bounds the first
# picture from above by one question to the server (a few milliseconds). Prints
# that time; the window is then closed.
first_picture() {
    local start=$EPOCHREALTIME
    env "$@" "$ZEPHYRA" "$root/examples/demo.rep" > /dev/null 2>&1 &
    local pid=$!
    local give_up=$((SECONDS + 20))
    until xdotool search --name '^Zephyra - .*pass' > /dev/null 2>&1 || ((SECONDS > give_up)); do :; done
    elapsed_ms "$start"
    kill "$pid"
    wait "$pid" 2> /dev/null || true
}

# launch LABEL [NAME=VALUE ...]: the median of the runs' times from exec to the
# first picture, after one untimed run that brings the files into the cache.
launch() {
    local label=$1
    shift
    first_picture "$@" > /dev/null
    : > "$work/times"
    for _ in $(seq "$runs"); do first_picture "$@" >> "$work/times"; done
    median "$label"
}

# The floor: the program started and ended with no window (its libraries loaded).
: > "$work/times"
for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$ZEPHYRA" --help > /dev/null
    elapsed_ms "$start" >> "$work/times"
done
median "exec to exit of zephyra --help (no window: the floor)"
launch "exec to first picture, sound through SDL's dummy device" SDL_AUDIODRIVER=dummy
if command -v pulseaudio >/dev/null; then
    mkdir -p "$work/pulse"
    # A server of the benchmark's own, whatever the user's session runs (or
    # refuses to run, as it does for root without --system).
    env XDG_RUNTIME_DIR="$work/pulse" HOME="$work/pulse" pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 \
        --load="module-null-sink sink_name=bench" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
        > "$work/pulse.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [[ -S "$work/pulse/native" ]] && break; sleep 0.1; done
    if [[ -S "$work/pulse/native" ]]; then
        launch "exec to first picture, sound through a PulseAudio null sink" \
            SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$work/pulse/native"
    else
        echo "PulseAudio did not start: $(tail -n 1 "$work/pulse.log")"
    fi
else
    echo "exec to first picture through PulseAudio: not installed (scripts/setup.sh installs it)"
fi

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# share LABEL POINTER [ARGUMENTS ...]: the window's share of one core over ten
# seconds; POINTER is "over" (the pointer on the picture), "moving" (and a
# pixel's move every second) or "away" (in the screen's corner, off the window).
share() {
    local label=$1 pointer=$2
    shift 2
    xdotool mousemove 1919 0
    SDL_AUDIODRIVER=dummy "$ZEPHYRA" "$@" --seed 1 "$root/examples/auto-draw.rep" \
        > /dev/null 2> "$work/window.err" &
    local pid=$!
    local window
    window=$(xdotool search --sync --onlyvisible --name '^Zephyra' | head -n 1)
    [[ $pointer != away ]] && xdotool mousemove --window "$window" 300 300
    sleep 3
    local before after
    before=$(cpu_ticks "$pid") || { cat "$work/window.err" >&2; exit 1; }
    for second in $(seq 10); do
        [[ $pointer == moving ]] && xdotool mousemove_relative -- $((second % 2 * 2 - 1)) 0
        sleep 1
    done
    after=$(cpu_ticks "$pid") || { cat "$work/window.err" >&2; exit 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v l="$label" -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "%-58s %6.1f%% of one core\n", l, 100 * t / hz / 10 }'
}

share "share, default size, sound on, strip and buttons shown" over
share "share, default size, muted, strip and buttons shown" over --mute
share "share, default size, sound on, strip hidden" away
share "share, fullscreen, sound on, strip and buttons shown" moving --fullscreen
share "share, fullscreen, muted, strip and buttons shown" moving --fullscreen --mute

# The buttons' own cost, from bench/strip_bench.cpp: too small for the shares
# above to show, so timed alone against the whole frame they are part of.
bench="$root/build/release/bench/zephyra_bench"
if [[ -x "$bench" ]]; then
    "$bench" --benchmark_filter=BM_Strip --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2> /dev/null |
        awk -F, '$1 ~ /_median"$/ { name = $1; gsub(/"|_median/, "", name); cpu[name] = $4 }
            END { b = cpu["BM_StripButtons"]; f = cpu["BM_StripFrame"]
                  printf "%-58s %6.1f us a picture, %.1f%% of the frame'"'"'s %.0f us\n", "the strip'"'"'s buttons drawn (processor time)", b / 1e3, 100 * b / f, f / 1e3
                  printf "%-58s %6.3f%% of one core\n", "the buttons at 12 pictures a second", 100 * 12 * b / 1e9 }'
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
