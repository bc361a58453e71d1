# The Debian package of both programs: `cpack -G DEB` in a build tree (scripts/package.sh makes a
# release tree for it). The libraries the programs link come from dpkg-shlibdeps; the GStreamer
# plug-ins that play the media types are named here, as no linked library tells them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME auralith)
set(CPACK_PACKAGE_VENDOR "Auralith")
set(CPACK_PACKAGE_CONTACT "Auralith developers <auralith@auralith.github.io>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sort, play and tag a personal music and video collection")
set(CPACK_PACKAGE_DESCRIPTION
    "Auralith manages and plays the music and video files of the user's own\n"
    "folders. It lists them by directory, playlist, artist, album, genre and\n"
    "year, plays them, keeps a now-playing list and a juke box, reads and edits\n"
    "ID3v1, ID3v2 and Vorbis tags, and copies, moves, renames, numbers and\n"
    "deletes files in batches. It keeps no database: every list is read from\n"
    "disk. Its interface is in French.\n"
    "\n"
    "The package holds the desktop program, auralith, and auralith-cli, the\n"
    "same core for terminals and scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-x, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/;/\\\\.git/")
include(CPack)
