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
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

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
