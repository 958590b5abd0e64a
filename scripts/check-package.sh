#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks Zephyra as a desktop program once installed: builds the Debian package
# (scripts/build-package.sh), and again from scratch in another folder, which
# must give the same bytes; then
#   - installs with `cmake --install` into a temporary DESTDIR, and under another
#     prefix, and compares the files with packaging/installed-files.txt;
#   - runs the installed program headless on an installed example: it draws what
#     the build tree's program draws, and names nothing of the build tree;
#   - reads the package with dpkg-deb --info and --contents: its fields, its files
#     (the same list, owned by root), Depends (runtime libraries only), and asks
#     apt whether this Debian can satisfy them;
#   - installs the package with dpkg -i into an empty root and removes it again;
#   - validates the desktop entry, the MIME file, the AppStream metadata and the
#     manual page with the tools Debian's own packages are checked with;
#   - finds the replay type by name and by content (and plain text not claimed),
#     Zephyra offered as the replays' application, and the desktop entry opening
#     a replay in a window (on a virtual X display);
#   - the licence: a machine-readable copyright file naming GPL-2+ and Debian's
#     copy of the GPL, the licence in --version, the metadata and the manual;
#   - runs lintian: errors and warnings fail, the rest is printed.
# Usage: scripts/check-package.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="$root/build/package"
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

deb="$(scripts/build-package.sh)"
version="$(dpkg-deb --field "$deb" Version)"
step "built $(basename "$deb")"

step "built again from scratch in another folder: the same bytes"
again="$(scripts/build-package.sh "$work/package-again")"
sha256sum "$deb" "$again" | sed "s#$work/##; s#$root/##; s#^#check-package:   #"
cmp "$deb" "$again" || fail "two builds of the same commit made different packages"
rm -rf "$work/package-again"

expected="$work/expected.txt"
grep -v -e '^#' -e '^$' packaging/installed-files.txt | sort >"$expected"

# Regular files and links under a folder, relative to it, sorted.
files_under() { (cd "$1" && find . -type f -o -type l) | sed 's#^\./##' | sort; }

step "cmake --install into DESTDIR and under another prefix"
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" >/dev/null
diff -u "$expected" <(files_under "$stage/usr") || fail "DESTDIR install differs from packaging/installed-files.txt"
[[ $(ls "$stage") == usr ]] || fail "DESTDIR install put files outside the prefix /usr: $(ls "$stage")"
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
[[ $(field Maintainer) == *"<"*"@"*">" ]] || fail "Maintainer is not a name and address"
[[ -n "$(field Description)" ]] || fail "no Description"
depends="$(field Depends)"
for needed in libc6 libsdl2-2.0-0 libpng16-16 zlib1g libgif7 libwebp7 libwebpmux3 libavcodec59 libavformat59; do
    [[ ", $depends" == *", $needed "* ]] || fail "Depends lacks $needed: $depends"
done
if grep -q -E '(^|, )[^ ]+-(dev|dbg)( |,|$)' <<<"$depends"; then
    fail "Depends names a development package: $depends"
fi
dpkg-deb --contents "$deb" >"$work/contents.txt"
diff -u <(sed 's#^#./usr/#' "$expected") \
    <(awk '$1 !~ /^d/ { print $6 }' "$work/contents.txt" | sort) || fail "package files differ from the list"
if [[ -n "$(awk '$2 != "root/root"' "$work/contents.txt")" ]]; then
    fail "files not owned by root"
fi
if [[ -n "$(awk '$1 !~ /^d/ && $6 != "./usr/bin/zephyra" && $1 != "-rw-r--r--"' "$work/contents.txt")" ]]; then
    fail "data files not mode 644"
fi
grep -q -E '^-rwxr-xr-x .* \./usr/bin/zephyra$' "$work/contents.txt" || fail "program not mode 755"

step "Depends satisfiable here ($(. /etc/os-release && echo "$PRETTY_NAME"))"
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.txt" 2>&1 ||
    { cat "$work/apt.txt" >&2; fail "apt cannot satisfy Depends: $depends"; }

step "dpkg -i into an empty root, then dpkg -r"
# The root holds nothing else, not even the C library, so its Depends cannot be
# met there; apt has judged them against this system above.
clean_root="$work/root"
mkdir -p "$clean_root/var/lib/dpkg/info" "$clean_root/var/lib/dpkg/updates"
touch "$clean_root/var/lib/dpkg/status"
as_root dpkg --root="$clean_root" --force-depends --install "$deb" >/dev/null 2>"$work/dpkg.txt" ||
    { cat "$work/dpkg.txt" >&2; fail "dpkg -i failed"; }
[[ "$(dpkg --root="$clean_root" --status zephyra)" == *"Status: install ok installed"* ]] ||
    fail "dpkg does not list zephyra as installed"
diff -u <(sed 's#^#usr/#' "$expected") <(files_under "$clean_root" | grep '^usr/') ||
    fail "dpkg installed other files"
"$clean_root/usr/bin/zephyra" --version >/dev/null || fail "the program dpkg installed does not run"
as_root dpkg --root="$clean_root" --remove zephyra >/dev/null 2>&1 || fail "dpkg -r failed"
[[ ! -e "$clean_root/usr" ]] || fail "dpkg -r left files: $(files_under "$clean_root/usr" | head -3)"

step "desktop-file-validate, xmllint, appstreamcli validate --no-net, man --warnings"
share="$stage/usr/share"
desktop_entry="$share/applications/zephyra.desktop"
metainfo="$(ls "$share"/metainfo/*.metainfo.xml)"
desktop-file-validate "$desktop_entry"
xmllint --noout "$share/mime/packages/zephyra.xml" "$metainfo"
# The metadata alone, then with the installed tree it refers to (desktop entry, icon).
appstreamcli validate --no-net --strict "$metainfo" >"$work/appstream.txt" ||
    { cat "$work/appstream.txt" >&2; fail "AppStream metadata not valid"; }
appstreamcli validate-tree --no-net --strict "$stage" >"$work/appstream.txt" ||
    { cat "$work/appstream.txt" >&2; fail "AppStream metadata does not fit the installed tree"; }
man_warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$share/man/man1/zephyra.1.gz" 2>&1 >/dev/null)"
[[ -z "$man_warnings" ]] || fail "the manual page has warnings: $man_warnings"
grep -q "^Exec=zephyra %f$" "$desktop_entry" || fail "the desktop entry does not pass the file"
grep -q -F "Exec=zephyra \"/usr/share/zephyra/examples/demo.rep\"" "$desktop_entry" ||
    fail "the desktop entry's demo is not where the package puts it"

step "icons: each PNG the size of its folder"
for png in "$share"/icons/hicolor/*/apps/zephyra.png; do
    size="$(basename "$(dirname "$(dirname "$png")")")"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [[ "${width}x${height}" == "$size" ]] || fail "$png is ${width}x${height}"
done

step "the replay type by name and by content; Zephyra offered to open replays"
# The installed MIME file and desktop entry over the system's own types, in an
# environment of their own (no user settings).
export XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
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
[[ "$handlers" == *"Default application for"*": zephyra.desktop"* ]] ||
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

step "lintian (errors and warnings fail; notes are listed)"
lintian_status=0
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
# Root is how CI runs; lintian only says it would rather not.
grep -v 'running with root privileges' "$work/lintian.txt" || true
[[ $lintian_status -eq 0 ]] || fail "lintian found errors or warnings"

step "all checks passed for $(basename "$deb")"
