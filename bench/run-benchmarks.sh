#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Prints Zephyra's speed figures from one run on this machine, each as a ratio to
# its floor measured in the same run: a plain 16,000-byte memmove inside a
# 16,384-byte buffer, what a scroll that moved the shown picture would cost.
# - the raster primitives, each call against one memmove;
# - headless playback (auto-draw for 10,000,000 events; a 32,000-byte replay),
#   against one memmove per tracking pass;
# - loading the 32,000-byte replay (reading it and reckoning its length and its
#   chapters ahead) against the same reckoning without chapters, as it was;
# - what the trace costs a pass (auto-draw traced, less auto-draw alone), and
#   the frame checksum it takes each pass;
# - the window under Xvfb (1920 x 1080, with openbox as its window manager) at
#   the default pace (12 passes a second, sound on through SDL's dummy device):
#   its share of one core over ten seconds of steady playing, at the default
#   size, in fullscreen and paused, for the way it presents and for the other
#   ways of presenting that SDL's environment settings choose (an OpenGL or
#   OpenGL ES renderer, the software renderer's pixels through an OpenGL
#   texture); with ZEPHYRA_WINDOW_BEFORE naming another build's zephyra, that
#   one's figures too (before and after a change); its CPU time per pass
#   against one memmove; the time from launch to the first picture;
# - the demo exported to each format: seconds of output made per second of
#   wall-clock time and per second of the process's processor time, and the
#   file's size; and the video encoders' candidate settings and the built ones
#   at several --quality values, on the same pictures: bit rate, PSNR, speed.
# Times are CPU times. The benchmarks against their floor are medians of 5
# repetitions run in random order, so that a figure and its floor are measured
# side by side; the window's and the export's are medians of 3. Other load on
# the machine disturbs CPU times less than it would wall time.
# Usage: bench/run-benchmarks.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" release >/dev/null
build="$root/build/release"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "Zephyra benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
     "$(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)"

"$build/bench/zephyra_bench" --benchmark_filter=-BM_Export --benchmark_format=csv \
    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true > "$work/bench.csv" 2> "$work/bench.err"

# name cpu_ns passes, for the median of each benchmark.
awk -F, 'NR > 1 && $1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/(\/iterations:[0-9]+)?(\/repeats:[0-9]+)?_median$/, "", name)
    scale = ($5 == "ns") ? 1 : ($5 == "us") ? 1e3 : ($5 == "ms") ? 1e6 : 1e9
    print name, $4 * scale, ($11 == "" ? 0 : $11)
}' "$work/bench.csv" > "$work/medians.txt"

median() { awk -v n="$1" '$1 == n { print $2 }' "$work/medians.txt"; }
passes() { awk -v n="$1" '$1 == n { printf "%.0f\n", $3 }' "$work/medians.txt"; }
row() {
    awk -v f="$1" -v t="$2" -v l="$3" '
        function show(ns) {
            if (ns >= 1e6) return sprintf("%.1f ms", ns / 1e6)
            if (ns >= 1e4) return sprintf("%.1f us", ns / 1e3)
            return sprintf("%.0f ns", ns)
        }
        BEGIN { printf "%-36s %12s %12s %9.2f\n", f, show(t), show(l), t / l }'
}

floor=$(median BM_MemmoveFloor)
printf '\n%-36s %12s %12s %9s\n' figure time floor ratio
for bench in BM_ScrollUp8 BM_ScrollConverge8 BM_HorizontalLineFullWidth BM_DiagonalLineLong BM_CircleRadius90; do
    row "${bench#BM_}" "$(median "$bench")" "$floor"
done
auto_passes=$(passes BM_AutoDraw10M)
row "AutoDraw10M ($auto_passes passes)" "$(median BM_AutoDraw10M)" \
    "$(awk -v p="$auto_passes" -v m="$(median BM_Memmove10M)" 'BEGIN { print p * m / 1e7 }')"
replay_passes=$(passes BM_Replay32000)
row "Replay32000 ($replay_passes passes)" "$(median BM_Replay32000)" \
    "$(awk -v p="$replay_passes" -v f="$floor" 'BEGIN { print p * f }')"
row "LoadReplay32000, against no chapters" "$(median BM_LoadReplay32000)" \
    "$(median BM_LoadReplay32000WithoutChapters)"
traced_passes=$(passes BM_AutoDraw1MTraced)
row "trace, per pass" \
    "$(awk -v t="$(median BM_AutoDraw1MTraced)" -v p="$traced_passes" \
         -v a="$(median BM_AutoDraw10M)" -v q="$auto_passes" 'BEGIN { print t / p - a / q }')" "$floor"
row "FrameCrc" "$(median BM_FrameCrc)" "$floor"

# Seeks, by the wall clock from the request to the pass reached, from the
# nearest checkpoint as the player makes them, and from the run's start for
# comparison (goals: 2 ms for any pass of a 32,000-byte replay, 16 ms for pass
# 1,000,000 of auto-draw once the run has been there).
awk -F, '$1 ~ /^"BM_Seek.*_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/\/(iterations|repeats|manual).*/, "", name); sub(/^BM_/, "", name)
    scale = ($5 == "ns") ? 1e-6 : ($5 == "us") ? 1e-3 : ($5 == "ms") ? 1 : 1e3
    printf "%-36s %12.2f ms\n", name, $3 * scale
}' "$work/bench.csv"

# The exports, on both cores (a video's encoder has two threads); each counter
# found by its column's name. Then the videos: the encoders' candidate settings
# and the settings as built at several --quality values, on the same pictures,
# each with its bit rate, the PSNR of its decoded frames against the pictures
# and its speed.
exports() {
    "$build/bench/zephyra_bench" --benchmark_filter='BM_Export/' \
        --benchmark_format=csv > "$work/export.csv" 2> "$work/export.err"
    printf '\n%-8s %14s %14s %12s\n' export "x real time" "x processor" size
    awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
        { name = $1; gsub(/"/, "", name); sub(/^BM_Export\//, "", name); sub(/\/real_time$/, "", name)
          printf "%-8s %14.1f %14.1f %9.2f MB\n", name, $column["x_real_time"],
              $column["x_processor_time"], $column["bytes"] / 1e6 }' "$work/export.csv"
    "$build/bench/zephyra_bench" --benchmark_filter='BM_Video' \
        --benchmark_format=csv > "$work/video.csv" 2> "$work/video.err"
    printf '\n%-44s %12s %10s %14s %14s\n' video "video kbit/s" PSNR "x real time" "x processor"
    awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
        { name = $1; gsub(/"/, "", name); sub(/^BM_Video/, "", name); sub(/\/iterations:1\/real_time$/, "", name)
          printf "%-44s %12.1f %7.2f dB %14.1f %14.1f\n", name, $column["video_kbit_s"],
              $column["psnr_db"], $column["x_real_time"], $column["x_processor_time"] }' "$work/video.csv"
}

# The window, on a virtual screen of 1920 x 1080 with a window manager (which
# fullscreen needs).
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
    echo "window: Xvfb or openbox is not installed (scripts/setup.sh installs them)"
    exports
    exit 0
fi
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy
openbox > /dev/null 2>&1 &
wm=$!
trap 'kill "$wm" "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# window_share LABEL PROGRAM [NAME=VALUE ...] -- ARGUMENTS: the window's share of
# one core over ten seconds, after three to open and settle.
window_share() {
    local label=$1 program=$2
    shift 2
    local settings=()
    while [[ $1 != -- ]]; do settings+=("$1"); shift; done
    shift
    env "${settings[@]}" "$program" "$@" > /dev/null 2> "$work/window.err" &
    local pid=$!
    sleep 3
    local before after
    before=$(cpu_ticks "$pid" 2>/dev/null) || { cat "$work/window.err" >&2; exit 1; }
    sleep 10
    after=$(cpu_ticks "$pid" 2>/dev/null) || { cat "$work/window.err" >&2; exit 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v l="$label" -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "%-52s %5.1f%% of one core\n", l, 100 * t / hz / 10 }'
}

# window_shares NAME PROGRAM [NAME=VALUE ...]: default size, fullscreen, paused.
window_shares() {
    local name=$1 program=$2
    shift 2
    local playing=(--seed 1 "$root/examples/auto-draw.rep")
    window_share "window, $name, default size" "$program" "$@" -- "${playing[@]}"
    window_share "window, $name, fullscreen 1920 x 1080" "$program" "$@" -- --fullscreen "${playing[@]}"
    window_share "window, $name, paused" "$program" "$@" -- --start-at 100 "${playing[@]}"
}

echo
window_shares "as built" "$build/src/zephyra" > "$work/shares.txt"
cat "$work/shares.txt"
share=$(awk '/default size/ { sub(/%/, "", $(NF - 3)); print $(NF - 3) }' "$work/shares.txt")
# At 12 passes a second, a share s of one core is s / 12 seconds a pass.
row "window, paced, CPU per pass" "$(awk -v s="$share" 'BEGIN { print s / 100 / 12 * 1e9 }')" "$floor"
window_share "window, as built, --filter nearest" "$build/src/zephyra" -- \
    --filter nearest --seed 1 "$root/examples/auto-draw.rep"
for renderer in opengl opengles2; do
    window_share "window, $renderer renderer, default size" "$build/src/zephyra" \
        SDL_RENDER_DRIVER="$renderer" -- --seed 1 "$root/examples/auto-draw.rep"
    window_share "window, $renderer renderer, fullscreen 1920 x 1080" "$build/src/zephyra" \
        SDL_RENDER_DRIVER="$renderer" -- --fullscreen --seed 1 "$root/examples/auto-draw.rep"
done
window_share "window, software through an OpenGL texture, default size" "$build/src/zephyra" \
    SDL_FRAMEBUFFER_ACCELERATION=1 -- --seed 1 "$root/examples/auto-draw.rep"
if [[ -n "${ZEPHYRA_WINDOW_BEFORE:-}" ]]; then
    window_shares "before ($ZEPHYRA_WINDOW_BEFORE)" "$ZEPHYRA_WINDOW_BEFORE"
fi

# Launch: a run that opens the window, shows its first picture, makes one pass
# and closes; its whole time, the median of five, bounds the time to the first
# picture from above.
for _ in 1 2 3 4 5; do
    /usr/bin/time -f '%e' -a -o "$work/launch" "$build/src/zephyra" --passes 1 --exit-at-end \
        --speed max "$root/examples/demo.rep" > /dev/null 2>&1
done
sort -n "$work/launch" | awk '{ t[NR] = $1 } END { printf "window, launch to first picture: under %.0f ms (median of 5)\n", 1000 * t[3] }'
exports
