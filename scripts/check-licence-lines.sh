#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every file of the repository that can carry a comment names its licence in an
# SPDX line at its top: its first line, or its second after a line that must
# come first ("#!", "<!DOCTYPE", "<?xml"). Source, scripts, build files, the
# page's TypeScript and CSS, the desktop entry, the XML files, the Markdown
# documents, the tools' settings and debian/ are all covered. Left out, because
# they cannot carry one or their bytes are the point:
#   - JSON (CMakePresets.json, package.json, the lockfile): the format has no
#     comments;
#   - debian/changelog and debian/copyright, whose formats have none, and
#     debian/source/format, one bare line dpkg reads; debian/copyright states
#     the licences itself;
#   - data: replays, input scripts, argument lists and fuzz corpora, expected
#     listings and checksums, images; tests and fuzzers read them byte for byte.
# The licence is GPL-2.0-or-later, except for the files in OTHER_LICENCES, which
# debian/copyright lists with theirs. Prints the files without the line and
# fails. With --add, puts the line, in the file's own comment style, into every
# file that lacks it (after merging files from elsewhere, say).
# Usage: scripts/check-licence-lines.sh [--add]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

COVERED=('*.cpp' '*.h' '*.js' '*.mjs' '*.ts' '*.sh' '*.py' '*.html' '*.css' '*.cmake' '*CMakeLists.txt'
         '*.xml' '*.xml.in' '*.svg' '*.desktop.in' '*.md' '*.supp' '.ci/run' '.clang-format'
         '*.clang-tidy' '.gitignore' 'packaging/installed-files.txt' 'src/backends/browser/page_waits.txt'
         'debian/control'
         'debian/rules' 'debian/README.source' 'debian/tests/*' 'debian/source/options' 'debian/*.lintian-overrides'
         'debian/source/lintian-overrides')
# Files under another licence than the program's: the AppStream metadata is
# FSFAP, as metadata for software centres must be.
declare -A OTHER_LICENCES=([packaging/zephyra.metainfo.xml.in]=FSFAP)

licence_of() { echo "${OTHER_LICENCES[$1]:-GPL-2.0-or-later}"; }

licence_line() {
    local identifier
    identifier="SPDX-License-Identifier: $(licence_of "$1")"
    case "$1" in
        *.cpp | *.h | *.js | *.mjs | *.ts) echo "// $identifier" ;;
        *.css) echo "/* $identifier */" ;;
        *.html | *.xml | *.xml.in | *.svg | *.md) echo "<!-- $identifier -->" ;;
        *) echo "# $identifier" ;;
    esac
}

# The line a file's licence line stands on: 2 after a line that must be first.
licence_line_number() {
    local first
    first="$(head -n 1 "$1")"
    case "${first,,}" in
        '#!'* | '<!doctype'* | '<?xml'*) echo 2 ;;
        *) echo 1 ;;
    esac
}

missing=()
while IFS= read -r -d '' file; do
    number="$(licence_line_number "$file")"
    if [[ "$(sed -n "${number}p" "$file")" != *"SPDX-License-Identifier: $(licence_of "$file")"* ]]; then
        missing+=("$file")
    fi
done < <(git ls-files -z -- "${COVERED[@]}")

if [[ "${1:-}" == --add ]]; then
    for file in "${missing[@]}"; do
        number="$(licence_line_number "$file")"
        line="$(licence_line "$file")"
        if [[ "$number" == 1 ]]; then
            sed -i "1i $line" "$file"
        else
            sed -i "1a $line" "$file"
        fi
        echo "licence line added: $file"
    done
    exit 0
fi

if ((${#missing[@]} > 0)); then
    echo "licence lines: no SPDX-License-Identifier line with the file's licence at the top of:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "licence lines: every file that can carry a comment names its licence"
