#!/usr/bin/env bash
# Builds Zephyra for the browser with Debian's emscripten into build/web/site: the
# page, its script, the engine (zephyra.js, zephyra.wasm) and the example
# replays, a folder that any static web server can serve. Needs the emscripten
# and node-acorn packages (scripts/setup.sh web installs them).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Debian's emscripten finds its JavaScript tools (acorn) through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

if [[ ! -f build/web/CMakeCache.txt ]]; then
    emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=MinSizeRel -DZEPHYRA_WERROR=ON \
        -DZEPHYRA_BUILD_TESTS=OFF -DZEPHYRA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build build/web -j "$(nproc)"
echo "The page is in build/web/site"
