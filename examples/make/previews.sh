#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the page's previews of the examples, examples/previews/NAME.png, each
# the picture at the pass examples/previews/passes.txt gives, exported at
# 192 x 144 by the program itself (seed 1). The tests export them again and
# compare. Usage: examples/make/previews.sh [ZEPHYRA]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
zephyra="${1:-$root/build/release/src/zephyra}"
while read -r name pass; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    "$zephyra" --seed 1 --passes "$pass" --export-size 192x144 \
        --export "$root/examples/previews/$name.png" "$root/examples/$name.rep" 2>/dev/null
done <"$root/examples/previews/passes.txt"
