#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages Zephyra needs (when run as root; otherwise prints
# the apt-get line to run) and configures and builds one preset. A second run
# skips what is already done. Usage: scripts/setup.sh [release|sanitize|debug|fuzz|web]
set -euo pipefail

preset="${1:-release}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What building the package needs is debian/control's Build-Depends, and is
# installed from there; these are the tools beyond it: the sanitizer and fuzz
# builds, the benchmarks (PulseAudio for the window's launch through a sound
# server), the static checks, and the package check's own tools.
packages=(g++ libbenchmark-dev xauth time pulseaudio
          clang-14 libclang-rt-14-dev clang-tidy-14 clang-format-14
          dpkg-dev fakeroot lintian autopkgtest desktop-file-utils appstream libxml2-utils
          shared-mime-info libglib2.0-bin x11-utils man-db openbox)
# The page's tests in Chromium, which need npm too (a Node.js installed
# otherwise, with its own npm, is used as it is).
if [[ "$preset" == web ]]; then
    packages+=(chromium)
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

build_depends_met=true
(cd "$root" && dpkg-checkbuilddeps >/dev/null 2>&1) || build_depends_met=false

if ((${#missing[@]} > 0)) || [[ $build_depends_met == false ]]; then
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing: ${missing[*]} and debian/control's Build-Depends"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends dpkg-dev "${missing[@]}" >/dev/null
        apt-get build-dep -y -qq --no-install-recommends "$root" >/dev/null
    else
        echo "Zephyra needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]} && sudo apt-get build-dep $root" >&2
        exit 1
    fi
fi

cd "$root"
# The page's build tools (esbuild, TypeScript), as web/package-lock.json pins them.
if [[ "$preset" == web ]] && { [[ ! -d web/node_modules ]] ||
                               [[ web/package-lock.json -nt web/node_modules ]]; }; then
    (cd web && npm ci --no-audit --no-fund)
fi
if [[ ! -f "build/$preset/CMakeCache.txt" ]]; then
    cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" -j "$(nproc)"
