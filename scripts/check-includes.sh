#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The include rules of src/, as one table: for each folder, the folders whose
# headers it may include besides its own, and the library or system headers it
# may include (an angle-bracket include with ".h" or a "/" in its name; plain
# standard C++ headers are everyone's). Dependencies point one way, and each
# library is bound in one place: SDL, Xlib, the Wayland client library and the
# session bus's library (libdbus) in backends/window, emscripten in backends/browser, libpng and zlib
# in outputs, giflib and libwebp in outputs/export, and FFmpeg only in the media
# module (outputs/export/media/). Nothing includes app/. Prints each
# offending line and fails if there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src"

# folder | folders it may include | library and system headers it may include
table='
shared           |                                                              |
host             | shared                                                       | signal.h unistd.h
platform         | shared host                                                  |
raster           | shared host platform                                         |
input            | shared host platform                                         |
tools            | shared host platform raster input                            |
backends/headless | shared host                                                 |
shell            | shared host platform raster input tools backends/headless    |
player           | shared host platform raster input tools shell                |
view             | shared host platform                                         |
face             | shared host platform shell player view                       |
outputs          | shared host platform input shell view                        | png.h zlib.h fcntl.h stdlib.h sys/stat.h unistd.h spawn.h sys/wait.h sys/types.h
outputs/export   | shared host platform input shell view outputs                | gif_lib.h webp/* dlfcn.h unistd.h
outputs/export/media | shared platform view outputs/export                      | libav*/* libsw*/* unistd.h
backends/window  | shared host platform shell player view face outputs          | SDL.h SDL_*.h X11/* wayland-client.h dbus/* fcntl.h unistd.h signal.h spawn.h sys/wait.h
backends/browser | shared host platform input shell player view face            | emscripten.h
gallery          | shared host platform input shell outputs                     | nettle/* spawn.h sys/wait.h unistd.h fcntl.h
app              | shared host platform raster input tools shell player view face outputs outputs/export backends/headless backends/window backends/browser gallery | nlohmann/*
'
# FFmpeg's headers: only in the media module.
media_module='outputs/export/media'

status=0
complain() {
    echo "$1" >&2
    echo "$2" >&2
    status=1
}

# The files of a folder, not those of its subfolders that have rows of their own.
files_of() {
    find "$1" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \)
}

folders=()
while IFS='|' read -r folder allowed libraries; do
    folder="$(echo "$folder" | xargs)"
    [[ -z "$folder" ]] && continue
    folders+=("$folder")
    allowed="$(echo "$allowed" | xargs)"
    libraries="$(echo "$libraries" | xargs)"
    pattern="$folder"
    for other in $allowed; do
        pattern="$pattern|$other"
    done
    wrong=$(files_of "$folder" | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($pattern)/[^/]+\"" || true)
    if [[ -n "$wrong" ]]; then
        complain "src/$folder/ may include only the headers of: $folder $allowed" "$wrong"
    fi
    library_pattern='^$'
    for library in $libraries; do
        library_pattern="$library_pattern|^$(echo "$library" | sed 's/\./\\./g; s/\*/[^>]*/g')\$"
    done
    foreign=$(files_of "$folder" | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]*(\.h|/)[^>]*>' |
        while IFS= read -r line; do
            header="$(echo "$line" | sed -E 's/.*<([^>]*)>.*/\1/')"
            if ! echo "$header" | grep -qE "$library_pattern"; then
                echo "$line"
            fi
        done || true)
    if [[ -n "$foreign" ]]; then
        complain "src/$folder/ may include only these library or system headers: ${libraries:-none}" "$foreign"
    fi
done <<< "$table"

# Every folder of src/ with sources has a row.
while IFS= read -r dir; do
    dir="${dir#./}"
    if ! printf '%s\n' "${folders[@]}" | grep -qx "$dir"; then
        complain "src/$dir/ has no row in the include table of scripts/check-includes.sh" ""
    fi
done < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%h\n' | sort -u)

ffmpeg=$(grep -rlE '#[[:space:]]*include[[:space:]]*<(libav|libsw)' . | sed 's#^\./##' | grep -v "^$media_module/" || true)
if [[ -n "$ffmpeg" ]]; then
    complain "only $media_module may include FFmpeg's headers:" "$ffmpeg"
fi

if ((status == 0)); then
    echo "includes: every folder includes only what its row of the table allows"
fi
exit "$status"
