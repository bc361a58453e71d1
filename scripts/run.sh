#!/usr/bin/env bash
# Installs what is missing, builds the two programs (not the tests: scripts/test.sh builds those) and
# starts Auralith. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "Construction d'Auralith…"
export AURALITH_BUILD_DIR=${AURALITH_BUILD_DIR:-build}
AURALITH_TARGETS="auralith auralith-cli" \
  bash scripts/build.sh -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAURALITH_TESTS=OFF -DAURALITH_BENCH=OFF
# The program's own texts (tips of the day, read-me) as an installed program finds them.
export XDG_DATA_DIRS="$PWD/data/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
echo "Démarrage d'Auralith…"
exec "$AURALITH_BUILD_DIR/src/auralith" "$@"
