#!/usr/bin/env bash
# The Debian package as a user of Debian meets it: lintian finds no error in it; it holds both programs,
# the desktop entry, the icons, the AppStream description, the manual pages, the completions, the tips and
# the read-me in their places and depends on the libraries dpkg-shlibdeps found; apt-get installs it,
# the installed programs answer --version and --help (the window program with no display), and apt-get
# remove takes every file away again. Needs root (or sudo). Usage: package_test.sh PACKAGE.deb
set -uo pipefail
deb=$(realpath "${1:?usage : package_test.sh PAQUET.deb}")
version=$(dpkg-deb -f "$deb" Version)
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

failures=0
fail() { echo "ÉCHEC : $*"; failures=$((failures + 1)); }

if dpkg-query -W -f='${Status}' auralith 2>/dev/null | grep -q 'install ok installed'; then
    echo "ÉCHEC : un paquet auralith est déjà installé ; retirez-le avant ce test"
    exit 1
fi

# Errors fail the test; warnings are shown.
lintian_out=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1)
echo "$lintian_out"
grep -q '^E: ' <<<"$lintian_out" && fail "lintian signale des erreurs"

[[ $(basename "$deb") == "auralith_${version}_$(dpkg --print-architecture).deb" ]] || fail "nom du paquet : $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6widgets6 libqt6dbus6 libgstreamer1.0-0 libglib2.0-0 libx11-6 libc6 \
         gstreamer1.0-plugins-base gstreamer1.0-plugins-good libqt6svg6; do
    grep -Eq "(^|, )$d( |,|$)" <<<"$depends" || fail "dépendance absente : $d (Depends: $depends)"
done

expected=(
    /usr/bin/auralith /usr/bin/auralith-cli
    /usr/share/applications/auralith.desktop
    /usr/share/metainfo/io.github.auralith.Auralith.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/auralith.svg
    /usr/share/icons/hicolor/48x48/apps/auralith.png
    /usr/share/icons/hicolor/128x128/apps/auralith.png
    /usr/share/auralith/TIPOFDAY.TXT /usr/share/auralith/LISEZMOI.TXT
    /usr/share/man/man1/auralith.1.gz /usr/share/man/man1/auralith-cli.1.gz
    /usr/share/bash-completion/completions/auralith-cli
    /usr/share/zsh/vendor-completions/_auralith-cli
    /usr/share/doc/auralith/copyright /usr/share/doc/auralith/changelog.gz
)
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||')
for f in "${expected[@]}"; do
    grep -qxF "$f" <<<"$contents" || fail "absent du paquet : $f"
done
# Nothing outside the FHS places of a packaged program (no /usr/local, no build paths).
odd=$(grep -Ev '^/usr/(bin|share)(/|$)|^/$|^/usr/?$' <<<"$contents")
[[ -z $odd ]] || fail "fichiers hors des emplacements attendus : $odd"

if ! $sudo apt-get install -y -qq --no-install-recommends "$deb" >/tmp/auralith-apt.log 2>&1; then
    cat /tmp/auralith-apt.log
    fail "apt-get install a échoué"
else
    installed=$(dpkg -L auralith)
    out=$(/usr/bin/auralith-cli --version 2>&1)
    [[ $out == "auralith-cli $version" ]] || fail "auralith-cli --version : « $out »"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/auralith --help 2>&1)
    rc=$?
    { ((rc == 0)) && grep -q 'auralith' <<<"$out"; } || fail "auralith --help sans affichage (statut $rc) : $out"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/auralith --version 2>&1)
    [[ $out == "auralith $version" ]] || fail "auralith --version : « $out »"
    man -l /usr/share/man/man1/auralith-cli.1.gz >/dev/null 2>&1 || fail "man -l auralith-cli.1.gz"
    $sudo apt-get remove -y -qq auralith >/tmp/auralith-apt.log 2>&1 || { cat /tmp/auralith-apt.log; fail "apt-get remove a échoué"; }
    for f in "${expected[@]}"; do
        [[ -e $f ]] && fail "encore présent après apt-get remove : $f"
    done
    while IFS= read -r f; do
        [[ -f $f ]] && fail "encore présent après apt-get remove : $f"
    done <<<"$installed"
    $sudo dpkg --purge auralith >/dev/null 2>&1
fi

if ((failures)); then
    echo "$failures cas en échec"
    exit 1
fi
echo "paquet $(basename "$deb") : conforme"
