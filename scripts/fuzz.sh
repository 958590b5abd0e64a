#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs every fuzz harness for a fixed time on the kept seed corpus and the inputs
# of earlier findings (fuzz/corpus/HARNESS, fuzz/regressions/HARNESS); fails on
# the first crash, hang, leak or sanitizer report, leaving the input that caused
# it in build/fuzz/findings/. New corpus entries go to a scratch copy, so the kept
# corpus only changes by hand.
# Usage: scripts/fuzz.sh [SECONDS_EACH]   (default 60; needs the fuzz build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
findings="$root/build/fuzz/findings"
mkdir -p "$findings"

for harness in replay script command_line; do
    binary="$root/build/fuzz/fuzz/${harness}_fuzz"
    scratch="$(mktemp -d)"
    seeds=("$root/fuzz/corpus/$harness")
    if [[ -d "$root/fuzz/regressions/$harness" ]]; then
        seeds+=("$root/fuzz/regressions/$harness")
    fi
    # Every kept input must pass on its own first, then the fuzzing proper.
    "$binary" -runs=0 "${seeds[@]}" > "$findings/$harness.log" 2>&1 &&
        "$binary" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
            -artifact_prefix="$findings/$harness-" "$scratch" "${seeds[@]}" \
            >> "$findings/$harness.log" 2>&1 || {
        tail -n 60 "$findings/$harness.log" >&2
        echo "fuzzing $harness found a fault; the input is in $findings/" >&2
        rm -rf "$scratch"
        exit 1
    }
    rm -rf "$scratch"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$findings/$harness.log")
    echo "fuzz $harness: ${runs:-0} runs in ${seconds} s, no finding"
done
