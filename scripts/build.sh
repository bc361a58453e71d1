#!/usr/bin/env bash
# Configures and builds into a build directory (default build/). Extra arguments go to cmake. When
# AURALITH_TARGETS names targets (separated by spaces), only those and what they need are built.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${AURALITH_BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
read -ra targets <<<"${AURALITH_TARGETS:-}"
cmake --build "$dir" ${targets[@]+--target "${targets[@]}"}
