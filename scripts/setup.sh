#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages Zephyra needs (when run as root; otherwise prints
# the apt-get line to run) and configures and builds one preset. A second run
# skips what is already done. Usage: scripts/setup.sh [release|sanitize|debug|fuzz|web]
set -euo pipefail

preset="${1:-release}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libdbus-1-dev libpng-dev zlib1g-dev
          libgtest-dev libbenchmark-dev xvfb xdotool xauth dbus-daemon
          clang-14 libclang-rt-14-dev clang-tidy-14 clang-format-14 time
          libgif-dev libwebp-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
          libswresample-dev
          dpkg-dev fakeroot lintian desktop-file-utils appstream libxml2-utils
          shared-mime-info libglib2.0-bin x11-utils groff-base man-db openbox)
packages+=(nlohmann-json3-dev)  # JSON lines of the replay listing (--decode --json)
# The page for browsers, and its tests in Chromium, which need Node.js and npm (a
# Node.js installed otherwise, with its own npm, is used as it is).
if [[ "$preset" == web ]]; then
    packages+=(emscripten node-acorn chromium)
    if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
        packages+=(nodejs npm)
    fi
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "Zephyra needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi

cd "$root"
if [[ ! -f "build/$preset/CMakeCache.txt" ]]; then
    cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" -j "$(nproc)"
