#!/usr/bin/env bash
# The answers of the bash completion of auralith-cli, in a folder of sample files, for a table of
# command lines. Usage: completion_test.sh [SOURCE_DIR]
set -uo pipefail
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$src/data/completion/auralith-cli.bash" || exit 1

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir Album Concerts
touch -- Chanson.mp3 CLIP.AVI 'a b.ogg' -x.mp3 notes.txt cover.jpg liste.m3u Vieux.PLS Album/piste.MP3 Album/info.txt

failures=0
# check EXPECTED WORD... : EXPECTED is the sorted answers joined by "|"; the last word is the one completed.
check()
{
    local expected=$1
    shift
    COMP_WORDS=(auralith-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _auralith_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
    if [[ $got != "$expected" ]]; then
        echo "ÉCHEC : auralith-cli $* -> « $got », attendu « $expected »"
        failures=$((failures + 1))
    fi
}

# Subcommands
check 'list' li
check 'rename|rename-by-tag' re
check 'browse|config|console|copy|find|help|list|move|play|playlist|rename|rename-by-tag|similar|tag|tags|trash' ''
check '' frobnicate ''
check 'tag|tags' --profil invite ta
check 'list' --profil=invite li
check '' --profil ''
check '--help|--profil|--version' --
check 'rename|rename-by-tag' help re
# Options and their values
check '--|--by|--count|--filter|--help|--json|--mode|--profil' browse --
check '--|--help|--profil' console -
check '--json' find --titre x --profil a --j
check 'get|list|set' config ''
check 'set' --profil a config --profil=b s
check '' config get ''
check 'album|annee|artiste|genre|type' browse --by ''
check 'album|annee|artiste' browse --mode 1 --by a
check '0|1|2' list --mode ''
check '' find --titre ''
check '' list --profil ''
check '0|1|2' --profil invite list --mode ''
check 'Album|Concerts' list --filter '*.mp3' ''
# Files: media types in any case, playlists, folders, anything; no options after "--"
check '-x.mp3|Album|CLIP.AVI|Chanson.mp3|Concerts|a b.ogg' play ''
check 'Album/piste.MP3' play Album/
check '-x.mp3' play -- -
check 'Album|Concerts|Vieux.PLS|liste.m3u' playlist ''
check 'Album|Concerts' similar ''
check '-x.mp3|Album|CLIP.AVI|Chanson.mp3|Concerts|Vieux.PLS|a b.ogg|cover.jpg|liste.m3u|notes.txt' trash ''
check '' rename Chanson.mp3 ''
check '' rename -- -x.mp3 ''
# "tag": fields before the first file, none after it or with --remove, nothing for a value
check 'titre=' tag ti
check 'a b.ogg|album=|annee=|artiste-original=|artiste=' tag a
check 'Chanson.mp3' tag titre = Nuit Ch
check 'a b.ogg' tag Chanson.mp3 a
check 'a b.ogg' tag --remove a
check '' tag titre =
check '' tag artiste = ''

if ((failures)); then
    echo "$failures cas en échec"
    exit 1
fi
