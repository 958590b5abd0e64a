#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the site and the player's npm package; checks the page's import rules
# with ESLint (web/eslint.config.mjs); checks that ASYNCIFY is told of
# every function that reaches page_wait (scripts/list-page-waits.py); runs the
# unit tests of the player's pure modules (tests/web/unit: bundled by the same
# esbuild as the player, type-checked with tsc, run by node's test runner); then drives the site
# and the player in headless Chromium (tests/web/*.test.mjs: the site, the player
# embedded in pages, the npm package), comparing frames and pictures with the
# headless desktop build's (built first with the release preset); the package is
# installed into a scratch project and its types checked with tsc, and an app
# that imports it is built with Vite, webpack and esbuild and played. The tests'
# npm packages (puppeteer-core, axe-core, typescript, node's types) come from
# tests/web/package-lock.json, the bundlers from tests/web/bundlers/package-lock.json.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/setup.sh" release
"$root/scripts/build-web.sh"

cmake --build --preset web --target zephyra_web_unit_tests

# The page's import rules (web/eslint.config.mjs).
(cd web && node_modules/.bin/eslint --max-warnings 0 .)

# Every function that reaches page_wait through a pointer is in the list that
# ASYNCIFY is given; one missing would trap when the page waits under it.
cmake --build --preset web --target zephyra_web_calls
scripts/list-page-waits.py build/web/calls/zephyra.wasm --check src/backends/browser/page_waits.txt

cd tests/web
for folder in . bundlers; do
    if [[ ! -d $folder/node_modules ]] || [[ $folder/package-lock.json -nt $folder/node_modules ]]; then
        (cd "$folder" && npm ci --no-audit --no-fund)
    fi
done
node_modules/.bin/tsc -p "$root/build/web/interface/tsconfig.unit.json"
node --test "$root"/build/web/unit/*.test.mjs
node --test site.test.mjs embedding.test.mjs gallery.test.mjs package.test.mjs
