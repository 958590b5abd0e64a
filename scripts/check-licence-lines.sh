#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every source file of the repository (C++, shell, CMake, JavaScript, TypeScript,
# HTML, CSS) names Zephyra's licence in an SPDX line at its top: its first line,
# or its second after a "#!" or "<!DOCTYPE" line. Prints the files without one and fails.
# With --add, puts the line, in the file's own comment style, into every file
# that lacks it (after merging files from elsewhere, say).
# Usage: scripts/check-licence-lines.sh [--add]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

identifier="SPDX-License-Identifier: GPL-2.0-or-later"

licence_line() {
    case "$1" in
        *.cpp | *.h | *.js | *.mjs | *.ts) echo "// $identifier" ;;
        *.html) echo "<!-- $identifier -->" ;;
        *.css) echo "/* $identifier */" ;;
        *) echo "# $identifier" ;;
    esac
}

# The line a file's licence line stands on: 2 after a "#!" or "<!DOCTYPE" line.
licence_line_number() {
    local first
    first="$(head -n 1 "$1")"
    if [[ "$first" == '#!'* || "${first,,}" == '<!doctype'* ]]; then echo 2; else echo 1; fi
}

missing=()
while IFS= read -r -d '' file; do
    number="$(licence_line_number "$file")"
    if [[ "$(sed -n "${number}p" "$file")" != *"$identifier"* ]]; then
        missing+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.js' '*.mjs' '*.ts' '*.sh' '*.html' '*.css' '*.cmake' \
    '*CMakeLists.txt' '.ci/run')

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
    echo "licence lines: no \"$identifier\" at the top of:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "licence lines: every source file names the licence"
