#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders the icon's PNGs from its SVG, once, after the SVG changes; the PNGs are
# committed, so a build needs no SVG renderer. Uses rsvg-convert (Debian package
# librsvg2-bin). Usage: scripts/render-icons.sh
set -euo pipefail
icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/../packaging/icons/hicolor" && pwd)"

for size in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "$icons/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" "$icons/scalable/apps/zephyra.svg" \
        --output "$icons/${size}x${size}/apps/zephyra.png"
done
echo "icons rendered in $icons"
