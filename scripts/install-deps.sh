#!/usr/bin/env bash
# Installs the Debian packages Auralith builds, runs and tests with, only when some are missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 libqt6svg6 qt6-translations-l10n
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libglib2.0-dev libx11-dev
  # playback
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
  gstreamer1.0-plugins-bad gstreamer1.0-libav gstreamer1.0-tools gstreamer1.0-x
  # tests
  googletest libgtest-dev libgmock-dev clang libclang-rt-14-dev
  python3 python3-mutagen id3v2 lame vorbis-tools sox ffmpeg imagemagick
  xvfb xauth dbus dbus-x11 x11-apps xdotool libglib2.0-bin
  desktop-file-utils appstream shared-mime-info
  # the manual pages: groff renders them, man-db's man reads them
  groff-base man-db
  # package
  dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installation des paquets manquants : ${missing[*]}…"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
