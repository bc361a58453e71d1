#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test
# headless, then makes the Debian package from a release build and checks it (lintian, install, the
# installed programs, removal).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export AURALITH_BUILD_DIR=${AURALITH_BUILD_DIR:-build-test}
bash scripts/build.sh -DCMAKE_BUILD_TYPE=Debug -DAURALITH_SANITIZE=ON -DCMAKE_CXX_FLAGS=-O1 \
  -DAURALITH_TESTS=ON -DAURALITH_BENCH=ON
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export AURALITH_AUDIO_SINK=fakesink
ctest --test-dir "$AURALITH_BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 300
echo "Paquet Debian…"
deb=$(bash scripts/package.sh | tail -n 1)
bash tests/desktop/package_test.sh "$deb"
