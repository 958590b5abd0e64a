#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Times zephyra --gallery on a folder of N replays made from the examples (each
# an example with a trailer of its own after the Ctrl-Z that ends its data, so
# that it plays as the example does but is a replay of its own to the gallery):
# the first build, a rebuild with nothing changed, and a rebuild after one
# replay changed. Wall-clock times, with the jobs the machine's cores; the
# per-replay cost is the first build's time over N.
# Usage: bench/gallery-bench.sh [N] [DOWNLOADS]   (default: 1000 and replay,gif,mp4)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
count="${1:-1000}"
downloads="${2:-replay,gif,mp4}"
zephyra="${ZEPHYRA_BINARY:-$root/build/release/src/zephyra}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

examples=("$root"/examples/*.rep)
mkdir "$work/replays"
for ((i = 0; i < count; i++)); do
    example="${examples[i % ${#examples[@]}]}"
    name="$(basename "$example" .rep)-$i.rep"
    { cat "$example"; printf '\032replay %d\n' "$i"; } >"$work/replays/$name"
done

# seconds SECONDS_BEFORE: the time since, to the millisecond
elapsed() {
    echo "$(date +%s.%N) - $1" | bc | xargs printf '%.3f'
}

run() {
    local what=$1 start
    start="$(date +%s.%N)"
    "$zephyra" --gallery "$work/site" --downloads "$downloads" "$work"/replays/*.rep 2>"$work/log"
    echo "$what: $(elapsed "$start") s ($(tail -n 1 "$work/log" | sed 's/^zephyra: gallery [^:]*: //'))"
}

echo "Gallery of $count replays from the examples, downloads $downloads, $(nproc) cores," \
     "$(date -u '+%Y-%m-%d %H:%M UTC')"
run "first build"
echo "per replay: $(echo "scale=3; $(du -sb "$work/site" | cut -f1) / $count / 1024" | bc) KiB of site"
run "rebuild, nothing changed"
printf '\032changed\n' >>"$work/replays/$(basename "${examples[0]}" .rep)-0.rep"
run "rebuild after one replay changed"
