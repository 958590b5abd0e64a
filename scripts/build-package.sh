#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Zephyra's Debian packages, source and binary, as a distribution does:
# `dpkg-buildpackage -us -uc` from debian/, in a copy of the tree as a clean
# clone has it (the files git tracks or would track, with their changes), so
# that nothing of a local build leaks in. Prints the path of the .deb; the
# .changes, .dsc, source tarball and build log (build.log) are beside it.
# DEB_BUILD_OPTIONS passes through (nocheck skips the test suite).
# The packages are the same, byte for byte, whenever they are built from the
# same files, in any folder and under any umask: dpkg-buildpackage takes every
# time stamp from debian/changelog (SOURCE_DATE_EPOCH), dh_fixperms sets the
# modes in the .deb, and the copy's files get the modes and times of a fresh
# checkout under umask 0022, which the source tarball keeps.
# Usage: scripts/build-package.sh [OUT_DIR]   (default: build/package)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/package}")"
cd "$root"

# ccache may speed a developer's package builds up, but with a base folder it
# hands the compiler relative paths, which the debug information keeps and
# which differ between a build under that folder and one elsewhere.
unset CCACHE_BASEDIR

version="$(dpkg-parsechangelog --show-field Version)"
epoch="$(dpkg-parsechangelog --show-field Timestamp)"
tree="$out/zephyra-$version"
rm -rf "$tree" "$out"/zephyra_* "$out"/zephyra-dbgsym_*
mkdir -p "$tree"

# The files of the tree: in a git checkout, those git tracks or would track and
# that still exist; elsewhere (an unpacked source tarball), all but the builds.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    while IFS= read -r -d '' file; do
        [[ -e "$file" || -L "$file" ]] && printf '%s\0' "$file"
    done < <(git ls-files -z --cached --others --exclude-standard) |
        tar --create --null --files-from=- | tar --extract --directory "$tree"
else
    tar --create --exclude=./build --exclude='./obj-*' . | tar --extract --directory "$tree"
fi
chmod -R go-w "$tree"
find "$tree" -exec touch --no-dereference --date="@$epoch" {} +

(cd "$tree" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1 || {
    tail -n 60 "$out/build.log" >&2
    echo "build-package: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
}
ls "$out"/zephyra_"$version"_*.deb
