#!/usr/bin/env bash
# Sets up and builds Zephyra, then runs the whole test suite twice: on the release
# build, and on the AddressSanitizer + UndefinedBehaviorSanitizer build. Then the
# static checks (only src/platform includes SDL or system headers; clang-tidy),
# the Debian package and the installed program (check-package.sh), and every
# fuzz harness for a minute (ZEPHYRA_FUZZ_SECONDS to change that).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/check-platform-includes.sh"

"$root/scripts/setup.sh" release
ctest --preset release -j "$(nproc)"

"$root/scripts/setup.sh" sanitize
ctest --preset sanitize -j "$(nproc)"

"$root/scripts/setup.sh" fuzz
"$root/scripts/check-tidy.sh"
"$root/scripts/check-package.sh"
"$root/scripts/fuzz.sh" "${ZEPHYRA_FUZZ_SECONDS:-60}"
