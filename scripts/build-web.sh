#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Zephyra for the browser with Debian's emscripten (the web preset): the
# site (its page, its script with the player, the example replays), the player's
# module and script builds and the engine (zephyra.wasm) in build/web/site, a
# folder that any static web server can serve, and the player's npm package in
# build/web/package. Prints what a visitor's first visit loads to see the first
# picture (the site's page and the replay it plays when none is named), in bytes
# as served and gzipped.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" web
site="$root/build/web/site"
default_replay=$(sed -n 's/.*id="default-replay" .*href="\([^"]*\)".*/\1/p' "$site/index.html")
loaded=(index.html site.css site.js zephyra.wasm "$default_replay")
total=0
total_gzip=0
for file in "${loaded[@]}"; do
    bytes=$(wc -c <"$site/$file")
    gzipped=$(gzip -9 -c "$site/$file" | wc -c)
    printf '  %-26s %7d bytes, %7d gzipped\n' "$file" "$bytes" "$gzipped"
    total=$((total + bytes))
    total_gzip=$((total_gzip + gzipped))
done
echo "The site is in build/web/site (what its first picture loads: $total bytes, $total_gzip gzipped);" \
     "the package: $(ls "$root"/build/web/package/*.tgz)"
