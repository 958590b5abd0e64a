#!/usr/bin/env bash
# Builds Zephyra's Debian package and prints its path. The package has a release
# build of its own (build/package): made for the prefix /usr, where a Debian
# package installs (the manual page and the desktop entry name the folder of
# the examples), and with Debian's build flags from dpkg-buildflags (all the
# hardening, and source paths mapped away, so the program names nothing of the
# build tree). cpack's DEB generator then packages what `cmake --install` installs.
# Usage: scripts/build-package.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/package"
cd "$root"

export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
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
