#!/usr/bin/env bash
# Sets up and builds Zephyra, then runs the whole test suite twice: on the release
# build, and on the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/setup.sh" release
ctest --preset release -j "$(nproc)"

"$root/scripts/setup.sh" sanitize
ctest --preset sanitize -j "$(nproc)"
