#!/usr/bin/env bash
# The desktop files agree with the sources: the desktop entry offers the program for every built-in audio
# and video type and for .m3u playlists, as the shared MIME database names them; the completions of
# auralith-cli offer the same extensions; the AppStream description's latest release and the Debian change
# log's are the version of the build. Usage: consistency_test.sh [SOURCE_DIR]
set -uo pipefail
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
globs=${AURALITH_MIME_GLOBS:-/usr/share/mime/globs2}
[[ -r $globs ]] || { echo "base MIME absente : $globs"; exit 1; }

# The built-in lists as the program declares them.
builtin=$(sed -n '/^const QStringList k\(Audio\|Video\)Fixed/,/;$/p' "$src/src/config/filetypes.cpp" |
          grep -o 'QStringLiteral("[^"]*")' | sed 's/QStringLiteral("\(.*\)")/\1/' | sort -u)
[[ $(wc -l <<<"$builtin") -ge 10 ]] || { echo "listes d'extensions introuvables dans filetypes.cpp"; exit 1; }

desktop_types=$(sed -n 's/^MimeType=//p' "$src/data/auralith.desktop" | tr ';' '\n' | sed '/^$/d')
completion=$(source "$src/data/completion/auralith-cli.bash" && tr ' ' '\n' <<<"$_auralith_cli_media_exts" | sort -u)
zsh_completion=$(sed -n "s/^ *local media='\*\.(#i)(\([^)]*\))(-\.)'$/\1/p" "$src/data/completion/_auralith-cli" | tr '|' '\n' | sort -u)

failures=0
fail() { echo "ÉCHEC : $*"; failures=$((failures + 1)); }

[[ $completion == "$builtin" ]] || fail "complétion bash : $(paste -sd' ' <<<"$completion") ; programme : $(paste -sd' ' <<<"$builtin")"
[[ $zsh_completion == "$builtin" ]] || fail "complétion zsh : $(paste -sd' ' <<<"$zsh_completion") ; programme : $(paste -sd' ' <<<"$builtin")"

# Extensions left out of the entry on purpose: "wm" has no type of its own, and .wvx's type also names
# the .asx, .wax and .wmx playlists, which the program does not open.
not_offered=' wm wvx '
for ext in $builtin m3u; do
    [[ $not_offered == *" $ext "* ]] && continue
    types=$(awk -F: -v p="*.$ext" 'tolower($3) == p { print $2 }' "$globs")
    [[ -n $types ]] || { fail "aucun type MIME pour .$ext"; continue; }
    found=0
    for t in $types; do
        grep -qxF "$t" <<<"$desktop_types" && found=1
    done
    ((found)) || fail ".$ext ($(paste -sd' ' <<<"$types")) absent de MimeType="
done

version=$(sed -n 's/^project(Auralith VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
release=$(grep -o '<release version="[^"]*"' "$src/data/io.github.auralith.Auralith.metainfo.xml" | head -n 1 |
          sed 's/.*"\(.*\)"/\1/')
[[ -n $version && $release == "$version" ]] || fail "dernière version du metainfo « $release », version du programme « $version »"
changelog=$(sed -n '1s/^auralith (\([^)]*\)).*/\1/p' "$src/data/debian/changelog")
[[ $changelog == "$version" ]] || fail "dernière version du changelog Debian « $changelog », version du programme « $version »"

if ((failures)); then
    echo "$failures cas en échec"
    exit 1
fi
