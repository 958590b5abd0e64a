#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks Zephyra as a distribution builds and ships it: builds the source and
# binary packages from debian/ (scripts/build-package.sh; as root, without
# network access), and again from scratch in another folder, under umask 0002
# and without the tests, which must give the same bytes; then
#   - installs the build with `cmake --install` into a temporary DESTDIR (under
#     umask 0002, its folders still 0755) and under another prefix, and compares
#     the files with packaging/installed-files.txt;
#   - runs the installed program headless on an installed example: it draws what
#     the build tree's program draws, and names nothing of the build tree;
#   - reads the package with dpkg-deb --info and --contents: its fields, its files
#     (the same list, owned by root), Depends (runtime libraries only), and asks
#     apt whether this Debian can satisfy them;
#   - installs the package with dpkg -i into an empty root and purges it again;
#   - validates the desktop entry, the MIME file, the AppStream metadata and the
#     manual page with the tools Debian's own packages are checked with;
#   - finds the replay type by name and by content (and plain text not claimed),
#     Zephyra offered as the replays' application, and the desktop entry opening
#     a replay in a window (on a virtual X display);
#   - the licence: a machine-readable copyright file naming GPL-2+ and Debian's
#     copy of the GPL, the licence in --version, the metadata and the manual;
#   - runs lintian on the .changes (source and binary, --pedantic): errors and
#     warnings fail, the rest is printed;
#   - runs the autopkgtest (debian/tests) against the package, installed into
#     this system by autopkgtest's null runner (as root only), and purges it.
# Usage: scripts/check-package.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
work="$(mktemp -d)"
xvfb_pid=""
window_pid=""
cleanup() {
    [[ -n "$window_pid" ]] && kill "$window_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Output is matched from variables, not through `| grep -q`: with pipefail, a
# grep that stops at the first match can fail the writer (SIGPIPE) and so the test.
fail() {
    echo "check-package: $*" >&2
    exit 1
}
step() { echo "check-package: $*"; }

# dpkg installs as root; a developer's account gets fakeroot.
as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else fakeroot "$@"; fi
}

# A distribution builds without network access: as root, the build runs in a
# network namespace of its own, which has none.
if [[ $(id -u) -eq 0 ]]; then
    deb="$(umask 0022 && unshare --net scripts/build-package.sh)"
    step "built $(basename "$deb") without network access (unshare --net)"
else
    deb="$(umask 0022 && scripts/build-package.sh)"
    step "built $(basename "$deb") (as root, the build would also run without network access)"
fi
version="$(dpkg-deb --field "$deb" Version)"
package_dir="$(dirname "$deb")"
changes="$package_dir/zephyra_${version}_$(dpkg --print-architecture).changes"
tree="$package_dir/zephyra-$version"
build="$tree/obj-$(dpkg-architecture --query DEB_HOST_GNU_TYPE)"

step "built again from scratch in another folder, under umask 0002, without tests: the same bytes"
again="$(umask 0002 && DEB_BUILD_OPTIONS=nocheck scripts/build-package.sh "$work/package-again")"
for built in "$(basename "$deb")" "zephyra_$version.tar.xz" "zephyra_$version.dsc"; do
    sha256sum "$package_dir/$built" "$work/package-again/$built" |
        sed "s#$work/##; s#$root/##; s#^#check-package:   #"
    cmp "$package_dir/$built" "$work/package-again/$built" ||
        fail "two builds of the same commit made different $built"
done
rm -rf "$work/package-again"

# The application id names the desktop files; the installed metadata tells it.
app_id="$(dpkg-deb --contents "$deb" | sed -n 's#.*/usr/share/metainfo/\(.*\)\.metainfo\.xml$#\1#p')"
[[ -n "$app_id" ]] || fail "the package has no AppStream metadata"
# The files of packaging/installed-files.txt, less those marked with any of $@.
listed_files() {
    local left_out=" $* "
    grep -v -e '^#' -e '^$' packaging/installed-files.txt | while read -r path mark; do
        [[ -n "$mark" && "$left_out" == *" $mark "* ]] || echo "${path//APP_ID/$app_id}"
    done | sort
}
expected="$work/expected.txt"
listed_files web deb >"$expected"

# Regular files and links under a folder, relative to it, sorted.
files_under() { (cd "$1" && find . -type f -o -type l) | sed 's#^\./##' | sort; }

step "cmake --install into DESTDIR (under umask 0002) and under another prefix"
stage="$work/stage"
(umask 0002 && DESTDIR="$stage" cmake --install "$build" >/dev/null)
diff -u "$expected" <(files_under "$stage/usr") || fail "DESTDIR install differs from packaging/installed-files.txt"
[[ $(ls "$stage") == usr ]] || fail "DESTDIR install put files outside the prefix /usr: $(ls "$stage")"
loose="$(find "$stage/usr" -type d ! -perm 0755)"
[[ -z "$loose" ]] || fail "under umask 0002 the install made folders other than 0755: $loose"
cmake --install "$build" --prefix "$work/other-prefix" >/dev/null
diff -u "$expected" <(files_under "$work/other-prefix") || fail "install under --prefix differs"

step "the installed program plays an installed example, free of the build tree"
installed="$stage/usr/bin/zephyra"
version_text="$("$installed" --version)"
[[ "${version_text%%$'\n'*}" == "zephyra $version" ]] || fail "--version does not say $version"
[[ "$version_text" == *"License GPL-2.0-or-later"* ]] || fail "--version does not give the licence"
run_args=(--headless --seed 1 --max-events 3000)
(cd "$work" && "$installed" "${run_args[@]}" --png installed.png \
    "$stage/usr/share/zephyra/examples/demo.rep") || fail "the installed program failed"
"$build/src/zephyra" "${run_args[@]}" --png "$work/built.png" examples/demo.rep
cmp -s "$work/installed.png" "$work/built.png" || fail "the installed program drew another picture"
# A WAV export loads the media module from its installed folder.
(cd "$work" && "$installed" --seed 1 --passes 24 --export installed.wav \
    "$stage/usr/share/zephyra/examples/demo.rep" 2>/dev/null) ||
    fail "the installed program cannot export (its media module)"
"$build/src/zephyra" --seed 1 --passes 24 --export "$work/built.wav" examples/demo.rep 2>/dev/null
cmp -s "$work/installed.wav" "$work/built.wav" || fail "the installed program exported other sound"
if grep -q -a -F "$root" "$installed"; then
    fail "the installed program names the build tree"
fi
dynamic_section="$(readelf --dynamic "$installed")"
if [[ "$dynamic_section" == *RPATH* || "$dynamic_section" == *RUNPATH* ]]; then
    fail "the installed program has a library search path"
fi

step "dpkg-deb --info and --contents"
dpkg-deb --info "$deb" >/dev/null
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == zephyra && $(field Section) == graphics && $(field Priority) == optional &&
    $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "unexpected control fields"
[[ $(field Maintainer) == "$(sed -n 's/^Maintainer: //p' debian/control)" ]] ||
    fail "Maintainer is not debian/control's"
[[ $(field Version) == "$("$build/src/zephyra" --version | sed -n '1s/^zephyra //p')" ]] ||
    fail "the package's version is not the program's"
[[ -n "$(field Description)" ]] || fail "no Description"
depends="$(field Depends)"
for needed in libc6 libsdl2-2.0-0 libpng16-16 zlib1g libgif7 libwebp7 libwebpmux3 libavcodec59 libavformat59; do
    [[ ", $depends" == *", $needed "* ]] || fail "Depends lacks $needed: $depends"
done
if grep -q -E '(^|, )[^ ]+-(dev|dbg)( |,|$)' <<<"$depends"; then
    fail "Depends names a development package: $depends"
fi
dpkg-deb --contents "$deb" >"$work/contents.txt"
listed_files >"$work/expected-package.txt"
diff -u <(sed 's#^#./usr/#' "$work/expected-package.txt") \
    <(awk '$1 !~ /^d/ { print $6 }' "$work/contents.txt" | sort) || fail "package files differ from the list"
if [[ -n "$(awk '$2 != "root/root"' "$work/contents.txt")" ]]; then
    fail "files not owned by root"
fi
if [[ -n "$(awk '$1 !~ /^[dl]/ && $6 != "./usr/bin/zephyra" && $1 != "-rw-r--r--"' "$work/contents.txt")" ]]; then
    fail "data files not mode 644"
fi
if [[ -n "$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' "$work/contents.txt")" ]]; then
    fail "folders not mode 755"
fi
grep -q -E '^-rwxr-xr-x .* \./usr/bin/zephyra$' "$work/contents.txt" || fail "program not mode 755"

step "Depends satisfiable here ($(. /etc/os-release && echo "$PRETTY_NAME"))"
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.txt" 2>&1 ||
    { cat "$work/apt.txt" >&2; fail "apt cannot satisfy Depends: $depends"; }

step "dpkg -i into an empty root, then dpkg --purge"
# The root holds nothing else, not even the C library, so its Depends cannot be
# met there; apt has judged them against this system above.
clean_root="$work/root"
mkdir -p "$clean_root/var/lib/dpkg/info" "$clean_root/var/lib/dpkg/updates"
touch "$clean_root/var/lib/dpkg/status"
as_root dpkg --root="$clean_root" --force-depends --install "$deb" >/dev/null 2>"$work/dpkg.txt" ||
    { cat "$work/dpkg.txt" >&2; fail "dpkg -i failed"; }
[[ "$(dpkg --root="$clean_root" --status zephyra)" == *"Status: install ok installed"* ]] ||
    fail "dpkg does not list zephyra as installed"
diff -u <(sed 's#^#usr/#' "$work/expected-package.txt") <(files_under "$clean_root" | grep '^usr/') ||
    fail "dpkg installed other files"
"$clean_root/usr/bin/zephyra" --version >/dev/null || fail "the program dpkg installed does not run"
as_root dpkg --root="$clean_root" --purge zephyra >/dev/null 2>&1 || fail "dpkg --purge failed"
[[ ! -e "$clean_root/usr" ]] || fail "dpkg --purge left files: $(files_under "$clean_root/usr" | head -3)"
[[ -z "$(find "$clean_root/var/lib/dpkg/info" -name 'zephyra.*')" ]] ||
    fail "dpkg --purge left its records of zephyra"

step "desktop-file-validate, xmllint, appstreamcli validate --no-net, man --warnings"
share="$stage/usr/share"
desktop_entry="$share/applications/$app_id.desktop"
metainfo="$share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop_entry"
xmllint --noout "$share/mime/packages/$app_id.xml" "$metainfo"
# The metadata alone, then with the installed tree it refers to (desktop entry,
# icon). The stand-in id under .invalid is one the validator cannot know for
# reverse-DNS, and says so; nothing else it says may pass.
appstream_valid() {
    local status=0
    appstreamcli "$@" >"$work/appstream.txt" 2>&1 || status=$?
    [[ $status -eq 0 ]] && return 0
    # validate-tree indents what it says under each file's name.
    local stand_in="^[[:space:]]*I: $app_id(:[0-9]+)?: cid-maybe-not-rdns "
    [[ "$app_id" == invalid.* ]] && grep -q -E "$stand_in" "$work/appstream.txt" &&
        ! grep -E '^[[:space:]]*[EWI]: ' "$work/appstream.txt" | grep -q -v -E "$stand_in"
}
appstream_valid validate --no-net --strict "$metainfo" ||
    { cat "$work/appstream.txt" >&2; fail "AppStream metadata not valid"; }
appstream_valid validate-tree --no-net --strict "$stage" ||
    { cat "$work/appstream.txt" >&2; fail "AppStream metadata does not fit the installed tree"; }
man_warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$share/man/man1/zephyra.1.gz" 2>&1 >/dev/null)"
[[ -z "$man_warnings" ]] || fail "the manual page has warnings: $man_warnings"
grep -q "^Exec=zephyra %f$" "$desktop_entry" || fail "the desktop entry does not pass the file"
grep -q -F "Exec=zephyra \"/usr/share/zephyra/examples/demo.rep\"" "$desktop_entry" ||
    fail "the desktop entry's demo is not where the package puts it"

step "icons: each PNG the size of its folder"
for png in "$share"/icons/hicolor/*/apps/"$app_id".png; do
    size="$(basename "$(dirname "$(dirname "$png")")")"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [[ "${width}x${height}" == "$size" ]] || fail "$png is ${width}x${height}"
done

step "the replay type by name and by content; Zephyra offered to open replays"
# The installed MIME file and desktop entry over the system's own types, in an
# environment of their own (no user settings).
export XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" XDG_STATE_HOME="$work/home/state"
export XDG_DATA_DIRS="$share:/usr/share" PATH="$stage/usr/bin:$PATH"
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
content_type() { gio info --attributes=standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
samples="$work/samples"
mkdir -p "$samples"
replay_type=application/x-zephyra-replay
printf 'hello\n' >"$samples/any-text.rep"
[[ $(content_type "$samples/any-text.rep") == "$replay_type" ]] || fail "*.rep is not a replay"
# Without the name, the recorded replays are told by their codes.
for example in converge demo freehand rubber-band; do
    cp "examples/$example.rep" "$samples/$example"
    [[ $(content_type "$samples/$example") == "$replay_type" ]] ||
        fail "examples/$example.rep without its name is $(content_type "$samples/$example")"
done
printf '^Monday\n^Tuesday\n' >"$samples/patterns"
printf 'I typed^H^H^H^H^Hwrote it\n' >"$samples/joke"
printf 'a DOS line^M\nanother^M\n' >"$samples/cat-v"
printf 'Press ^~ for home, then ^M to go on.\n' >"$samples/carets"
cp examples/README.md "$samples/notes"
for text in patterns joke cat-v carets notes; do
    [[ $(content_type "$samples/$text") != "$replay_type" ]] || fail "plain text '$text' taken for a replay"
done
handlers="$(gio mime "$replay_type")"
[[ "$handlers" == *"Default application for"*": $app_id.desktop"* ]] ||
    fail "Zephyra is not the application for replays: $handlers"

step "the desktop entry opens a replay in a window (Xvfb)"
# Xvfb picks a free display number itself and tells it when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy
gio launch "$desktop_entry" "$share/zephyra/examples/demo.rep"
window=""
for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --name '^Zephyra' 2>/dev/null | head -1 || true)"
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || fail "no Zephyra window opened from the desktop entry"
window_pid="$(xdotool getwindowpid "$window")"
[[ "$(readlink "/proc/$window_pid/exe")" == "$stage/usr/bin/zephyra" ]] ||
    fail "the window is not the installed program's"
[[ "$(xprop -id "$window" WM_CLASS)" == *'"zephyra"' ]] || fail "the window's class is not zephyra"
kill "$window_pid"
window_pid=""

step "the licence: copyright file, metadata, manual page"
copyright="$stage/usr/share/doc/zephyra/copyright"
[[ "$(head -n 1 "$copyright")" == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "the copyright file is not machine-readable"
grep -q -x "License: GPL-2+" "$copyright" || fail "the copyright file does not name GPL-2+"
grep -q -F "/usr/share/common-licenses/GPL-2" "$copyright" || fail "the copyright file does not point to the GPL"
grep -q -F "<project_license>GPL-2.0-or-later</project_license>" "$metainfo" ||
    fail "the AppStream metadata has no project_license"
manual_roff="$(zcat "$share/man/man1/zephyra.1.gz")"
for part in ".SH AUTHORS" ".SH COPYRIGHT" '.SH "SEE ALSO"' "License GPL-2.0-or-later"; do
    [[ "$manual_roff" == *"$part"* ]] || fail "the manual page lacks $part"
done

step "lintian on $(basename "$changes") (errors and warnings fail; the rest is listed)"
lintian_status=0
lintian --pedantic --display-info --fail-on error,warning "$changes" >"$work/lintian.txt" 2>&1 ||
    lintian_status=$?
# Root is how CI runs; lintian only says it would rather not.
grep -v 'running with root privileges' "$work/lintian.txt" || true
[[ $lintian_status -eq 0 ]] || fail "lintian found errors or warnings"

# autopkgtest's null runner installs the package into this very system, so only
# root runs it, and the package is purged again afterwards.
if [[ $(id -u) -eq 0 ]]; then
    step "autopkgtest (null runner) against $(basename "$deb")"
    autopkgtest_status=0
    autopkgtest --output-dir "$work/autopkgtest" "$deb" "$tree/" -- null >"$work/autopkgtest.txt" 2>&1 ||
        autopkgtest_status=$?
    sed -n '/@@@ summary/,$p' "$work/autopkgtest.txt" | grep -E '^[a-z-]+ +(PASS|FAIL|SKIP)' |
        sed 's#^#check-package:   #' || true
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zephyra >/dev/null 2>&1 ||
        fail "apt-get purge zephyra failed"
    [[ ! -e /usr/bin/zephyra && ! -e /usr/share/zephyra ]] || fail "the purge left zephyra's files"
    [[ $autopkgtest_status -eq 0 ]] || { cat "$work/autopkgtest.txt" >&2; fail "autopkgtest failed"; }
else
    step "autopkgtest skipped: its null runner installs into this system, which needs root"
fi

step "all checks passed for $(basename "$deb")"
