#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the screenshot that the AppStream metadata shows (docs/screenshot.png)
# with Zephyra itself: plays examples/rubber-band.rep in its window on a virtual
# X display (Xvfb) and presses the screenshot hotkey Ctrl+F5 with xdotool. The
# replay's 47 passes take 4 s at the default pace; then the window keeps the
# finished fan of dragged lines, so the screenshot is the same on every run.
# Run it again after a change to what the window shows; the result is committed.
# Usage: scripts/make-screenshot.sh [build directory]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
zephyra="$build/src/zephyra"
work="$(mktemp -d)"
xvfb_pid=""
zephyra_pid=""
cleanup() {
    [[ -n "$zephyra_pid" ]] && kill "$zephyra_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and tells it when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"

cd "$work"
# No pictures folder: the screenshot stays in the work folder.
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$zephyra" "$root/examples/rubber-band.rep" >zephyra.log 2>&1 &
zephyra_pid=$!
sleep 8
xdotool key ctrl+F5
# The window says on standard error when the screenshot is written whole.
for _ in $(seq 100); do
    grep -q "saved as rubber-band-pass-" zephyra.log && break
    sleep 0.1
done
cp rubber-band-pass-*.png "$root/docs/screenshot.png"
echo "docs/screenshot.png written"
