#!/usr/bin/env bash
# Installs what is missing, builds the two programs in release form and makes the Debian package
# auralith_<version>_<architecture>.deb in the build directory (default build-package/). Prints the
# package's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=${AURALITH_PACKAGE_DIR:-build-package}
echo "Construction des programmes pour le paquet…" >&2
# Debian's hardening flags (stack protector, fortified functions, read-only relocations bound at start).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
AURALITH_BUILD_DIR=$dir bash scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DAURALITH_TESTS=OFF \
  -DAURALITH_BENCH=OFF -DAURALITH_SANITIZE=OFF -DAURALITH_FUZZ=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_C_FLAGS=$cppflags $(dpkg-buildflags --get CFLAGS)" \
  "-DCMAKE_CXX_FLAGS=$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
  "-DCMAKE_SHARED_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >&2
echo "Fabrication du paquet Debian…" >&2
rm -f "$dir"/auralith_*.deb
(cd "$dir" && cpack -G DEB >&2)
deb=$(ls "$dir"/auralith_*.deb)
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
