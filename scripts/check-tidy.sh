#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs clang-tidy with the checks of .clang-tidy over every source file: src/,
# tests/, bench/ and examples/ (the program that writes the examples) as the
# release build compiles them, fuzz/ as the fuzz build does. Both builds must have been configured. Fails on any finding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The compile commands carry -Werror and GCC-only warnings; clang-tidy is here for
# its own checks, the compilers rule on their warnings themselves.
extra=(-extra-arg=-Wno-error -extra-arg=-Wno-unknown-warning-option)
run-clang-tidy-14 -p build/release -quiet "${extra[@]}" "$root/(src|tests|bench|examples)/.*\.cpp$" > build/tidy.log 2>&1 &&
    run-clang-tidy-14 -p build/fuzz -quiet "${extra[@]}" "$root/fuzz/.*\.cpp$" >> build/tidy.log 2>&1 || {
    grep -E -A3 "(warning|error):" build/tidy.log >&2 || cat build/tidy.log >&2
    echo "clang-tidy found faults (full log: build/tidy.log)" >&2
    exit 1
}
echo "clang-tidy: no findings"
