#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up and builds Zephyra, then plays the bundled demo in a window. Without a
# display (a server or a remote shell) it renders the demo headless to a PNG.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" release

zephyra="$root/build/release/src/zephyra"
demo="$root/examples/demo.rep"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    echo "Playing the demo: a key brings up 'Stop re-play?', and y ends it."
    exec "$zephyra" "$demo"
fi

output="${TMPDIR:-/tmp}/zephyra-demo.png"
"$zephyra" --headless --seed 1 --max-events 3000 --png "$output" "$demo"
echo "No display here: the demo was rendered headless; its picture after 3000 events is in $output"
