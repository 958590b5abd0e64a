#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the page and the player's npm package and drives them in headless
# Chromium (tests/web/browser_test.mjs), comparing frames and pictures with the
# headless desktop build's (built first with the release preset); the package is
# installed into a scratch project and its types checked with tsc. The test's npm
# packages (puppeteer-core, axe-core, typescript) come from
# tests/web/package-lock.json.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/setup.sh" release
"$root/scripts/build-web.sh"

cd tests/web
if [[ ! -d node_modules ]] || [[ package-lock.json -nt node_modules ]]; then
    npm ci --no-audit --no-fund
fi
node --test browser_test.mjs
