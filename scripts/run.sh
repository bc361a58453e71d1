#!/usr/bin/env bash
# Installs what is missing, builds and starts Auralith. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/src/auralith "$@"
