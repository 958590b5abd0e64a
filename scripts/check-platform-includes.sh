#!/usr/bin/env bash
# Only src/platform/ may include SDL or operating-system headers. Outside it an
# angle-bracket include must be a standard C++ header (one without ".h") or one
# of the portable libraries allowed below, and nothing may name SDL. Prints each
# offending line and fails if there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

allowed_c_headers='zlib\.h|png\.h'

offending=$(grep -rnE '^[[:space:]]*#[[:space:]]*include' src --include='*.cpp' --include='*.h' |
    grep -v '^src/platform/' |
    grep -E '<[^>]*\.h>|SDL' |
    grep -vE "<(${allowed_c_headers})>" || true)

if [[ -n "$offending" ]]; then
    echo "Only src/platform/ may include SDL or operating-system headers:" >&2
    echo "$offending" >&2
    exit 1
fi
echo "platform includes: only src/platform/ includes SDL or operating-system headers"
