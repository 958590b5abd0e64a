#!/usr/bin/env bash
# Two architectural rules, each a grep over src/:
# 1. Only src/platform/ talks to SDL, the operating system or other libraries:
#    outside it an angle-bracket include must be a standard C++ header (one without
#    ".h") or one of the portable libraries allowed below, and nothing may name SDL.
# 2. Dependencies point one way, from the shell down to the shared record:
#      shared   <- platform <- raster, input <- tools <- shell
#    A folder includes its own headers and those of the folders below it; tools/
#    reaches shell/ only for the command loop's own procedures (the colour step).
# Prints each offending line and fails if there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

allowed_c_headers='zlib\.h|png\.h'
status=0

offending=$(grep -rnE '^[[:space:]]*#[[:space:]]*include' src --include='*.cpp' --include='*.h' |
    grep -v '^src/platform/' |
    grep -E '<[^>]*\.h>|SDL' |
    grep -vE "<(${allowed_c_headers})>" || true)
if [[ -n "$offending" ]]; then
    echo "Only src/platform/ may include SDL or operating-system headers:" >&2
    echo "$offending" >&2
    status=1
fi

# folder: the folders whose headers it may include besides its own
declare -A may_include=(
    [shared]=""
    [platform]="shared"
    [raster]="platform shared"
    [input]="platform shared"
    [tools]="input raster platform shared"
)
for folder in "${!may_include[@]}"; do
    allowed="$folder"
    for below in ${may_include[$folder]}; do
        allowed="$allowed|$below"
    done
    wrong=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "src/$folder" |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/" |
        grep -vE '^src/tools/[^:]+:[0-9]+:#include "shell/command_loop\.h"' || true)
    if [[ -n "$wrong" ]]; then
        echo "src/$folder/ may include only $allowed (dependencies point one way):" >&2
        echo "$wrong" >&2
        status=1
    fi
done

if ((status == 0)); then
    echo "includes: only src/platform/ includes SDL or system headers; dependencies point one way"
fi
exit "$status"
