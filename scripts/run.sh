#!/usr/bin/env bash
# Installs what is missing, builds and starts Auralith. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program's own texts (tips of the day, read-me) as an installed program finds them.
export XDG_DATA_DIRS="$PWD/data/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
exec build/src/auralith "$@"
