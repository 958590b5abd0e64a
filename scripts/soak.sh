#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Soak: auto-draw headless for 100,000, 1,000,000 and 10,000,000 events (the
# release build, seed 1, examples/auto-draw.rep) under /usr/bin/time -v. Prints
# each length's wall and CPU time, time per event and peak resident memory (the
# median of three runs), and fails when the longest length's peak memory exceeds
# the shortest's by more than 256 KiB, or a run does not end with status 0. Peak
# memory varies by about 150 KiB between identical runs (where the loader and
# the allocator place things); a leak of a byte an event would show as 10 MB.
# Time is reported, not judged: linear means the time per event stays level.
# Usage: scripts/soak.sh [EVENTS...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="$root/build/release/src/zephyra"
[[ -x "$binary" ]] || "$root/scripts/setup.sh" release >/dev/null
counts=("$@")
((${#counts[@]} > 0)) || counts=(100000 1000000 10000000)

report="$(mktemp)"
printf '%12s %10s %10s %12s %14s\n' events wall_s cpu_s ns_per_event peak_rss_kib
first_rss=""
last_rss=""
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for events in "${counts[@]}"; do
    walls=""
    cpus=""
    rsses=""
    for _ in 1 2 3; do
        /usr/bin/time -v -o "$report" "$binary" --headless --seed 1 --max-events "$events" \
            "$root/examples/auto-draw.rep"
        walls+="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report" |
            awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; print s }')"$'\n'
        cpus+="$(awk '/User time \(seconds\)|System time \(seconds\)/ { t += $NF } END { print t }' \
            "$report")"$'\n'
        rsses+="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")"$'\n'
    done
    wall=$(printf '%s' "$walls" | median)
    cpu=$(printf '%s' "$cpus" | median)
    rss=$(printf '%s' "$rsses" | median)
    awk -v n="$events" -v w="$wall" -v c="$cpu" -v r="$rss" \
        'BEGIN { printf "%12d %10.2f %10.2f %12.1f %14d\n", n, w, c, c * 1e9 / n, r }'
    first_rss="${first_rss:-$rss}"
    last_rss="$rss"
done
rm -f "$report"
if ((last_rss > first_rss + 256)); then
    echo "soak: peak memory grew from $first_rss KiB to $last_rss KiB" >&2
    exit 1
fi
echo "soak: peak memory level ($first_rss KiB to $last_rss KiB)"
