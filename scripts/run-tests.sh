#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up and builds Zephyra, then runs the whole test suite twice: on the release
# build, and on the AddressSanitizer + UndefinedBehaviorSanitizer build; then the
# page built for browsers, driven in headless Chromium. Around them the static
# checks (each library's headers only in the folder that binds it, and
# dependencies pointing one way; every source file names the licence; every
# shell script parses, also those no test runs; formatting; clang-tidy), then the
# Debian package and the installed program (check-package.sh), and at the end
# every fuzz harness for a minute (ZEPHYRA_FUZZ_SECONDS to change that).
#
# scripts/run-tests.sh --repeat-under-load N PATTERN instead runs the tests that
# match PATTERN (a ctest -R pattern, such as WindowEndToEnd) N times in a row on
# the release build while two busy loops a core keep every core busy, as other
# work does on a shared CI machine, and says how many of the runs failed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# repeat_under_load N PATTERN: fails when any run failed.
repeat_under_load() {
    local times=$1 pattern=$2 failed=0 run log
    "$root/scripts/setup.sh" release
    local load=()
    for _ in $(seq $(($(nproc) * 2))); do
        sha256sum /dev/zero >/dev/null &
        load+=("$!")
    done
    # shellcheck disable=SC2064 # the load's process ids are known now
    trap "kill ${load[*]} 2>/dev/null || true" EXIT
    log="$(mktemp)"
    for run in $(seq "$times"); do
        if ctest --preset release -R "$pattern" --no-tests=error --output-on-failure >"$log" 2>&1; then
            echo "run $run of $times: passed ($(grep -o '[0-9]*% tests passed.*' "$log" || true))"
        else
            failed=$((failed + 1))
            echo "run $run of $times: FAILED"
            cat "$log"
        fi
    done
    rm -f "$log"
    kill "${load[@]}" 2>/dev/null || true
    wait "${load[@]}" 2>/dev/null || true
    trap - EXIT
    echo "$failed of $times runs of '$pattern' failed, with $((${#load[@]})) busy loops on $(nproc) cores"
    ((failed == 0))
}

if [[ "${1:-}" == --repeat-under-load ]]; then
    [[ $# -eq 3 && "$2" =~ ^[1-9][0-9]*$ ]] ||
        { echo "usage: scripts/run-tests.sh --repeat-under-load N PATTERN" >&2; exit 2; }
    repeat_under_load "$2" "$3"
    exit
fi

"$root/scripts/check-includes.sh"
"$root/scripts/check-licence-lines.sh"
git ls-files -z '*.sh' | xargs -0 -n 1 bash -n

"$root/scripts/setup.sh" release
"$root/scripts/check-format.sh"
ctest --preset release -j "$(nproc)"

"$root/scripts/setup.sh" sanitize
ctest --preset sanitize -j "$(nproc)"

"$root/scripts/test-web.sh"

"$root/scripts/setup.sh" fuzz
"$root/scripts/check-tidy.sh"
"$root/scripts/check-package.sh"
"$root/scripts/fuzz.sh" "${ZEPHYRA_FUZZ_SECONDS:-60}"
