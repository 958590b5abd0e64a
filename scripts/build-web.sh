#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Zephyra for the browser with Debian's emscripten (the web preset): the
# page, its script, the engine (zephyra.js, zephyra.wasm) and the example
# replays, in build/web/site, a folder that any static web server can serve.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" web
site="$root/build/web/site"
bytes=$(cat "$site/index.html" "$site/page.js" "$site/zephyra.js" "$site/zephyra.wasm" | wc -c)
echo "The page is in build/web/site (page, scripts and engine: $bytes bytes)"
