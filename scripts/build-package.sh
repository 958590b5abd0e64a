#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Zephyra's Debian package and prints its path. The package has a release
# build of its own (build/package): made for the prefix /usr, where a Debian
# package installs (the manual page and the desktop entry name the folder of
# the examples), and with Debian's build flags from dpkg-buildflags (all the
# hardening, and source paths mapped away, so the program names nothing of the
# build tree). cpack's DEB generator then packages what `cmake --install` installs.
# The package is the same, byte for byte, whenever it is built from the same
# commit: every time stamp in it is SOURCE_DATE_EPOCH, the time of the last
# commit (in a tree without its history, the release date in
# packaging/CMakeLists.txt), unless the environment sets it.
# Usage: scripts/build-package.sh [BUILD_DIR]   (default: build/package)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/package}")"
cd "$root"

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
    if ! SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null)"; then
        release_date="$(sed -n 's/^set(ZEPHYRA_RELEASE_DATE "\(.*\)")$/\1/p' packaging/CMakeLists.txt)"
        SOURCE_DATE_EPOCH="$(date --utc --date "$release_date" +%s)"
    fi
fi
export SOURCE_DATE_EPOCH

export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    # dpkg-buildflags maps the source tree's paths away; the build tree's are
    # mapped too, so that the program is the same wherever it was built.
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$build=." \
        LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DZEPHYRA_WERROR=ON -DZEPHYRA_BUILD_TESTS=OFF -DZEPHYRA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/zephyra_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || {
    cat "$build/cpack.log" >&2
    exit 1
}
ls "$build"/zephyra_*.deb
