#!/usr/bin/env bash
# Sets up and builds Zephyra, then plays the bundled demo replay.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" release

output="${TMPDIR:-/tmp}/zephyra-demo.png"
"$root/build/release/src/zephyra" --headless --seed 1 --max-events 20000 \
    --png "$output" "$root/examples/demo.rep"
echo "The demo's last picture is in $output"
