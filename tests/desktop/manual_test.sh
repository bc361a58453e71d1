#!/usr/bin/env bash
# The manual pages and the answers of --help and --version: both pages render without a warning (groff
# with every warning on, and man when it is there), are compressed as Debian installs them, and name the
# programs' options as they are typed; auralith-cli --help lists the subcommands and the manual has a
# section for each; the window program answers --help and --version with no display at all; help and
# usage errors go where scripts expect them, with their statuses.
# Usage: manual_test.sh SOURCE_DIR MAN_DIR AURALITH AURALITH_CLI
set -uo pipefail
src=$1 man_dir=$2 window=$3 cli=$4

failures=0
fail() { echo "ÉCHEC : $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$HOME"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export LC_ALL=C.UTF-8

# The subcommands, written here by hand: a new one needs its entry in the reference and in this list.
subcommands=(tags play list playlist browse copy move rename trash rename-by-tag tag console find similar config)
version=$(sed -n 's/^project(Auralith VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[[ -n $version ]] || fail "version introuvable dans CMakeLists.txt"

# run NAME COMMAND...: status in $rc, standard output in $work/NAME.out, standard error in $work/NAME.err.
run() {
    local name=$1
    shift
    "$@" >"$work/$name.out" 2>"$work/$name.err"
    rc=$?
}

# --- The pages ---
for page in auralith auralith-cli; do
    gz=$man_dir/$page.1.gz
    [[ -f $gz ]] || { fail "$gz absent"; continue; }
    # gzip -n: no file name and no time stamp in the header (flags byte 0, time 0).
    header=$(od -An -tx1 -N8 "$gz" | tr -d ' \n')
    [[ $header == 1f8b080000000000 ]] || fail "$page.1.gz : en-tête gzip avec nom ou date ($header)"
    zcat "$gz" >"$work/$page.1"
    [[ $(head -n1 "$work/$page.1") == '.\" -*- coding: UTF-8 -*-' ]] || fail "$page.1 : première ligne : $(head -n1 "$work/$page.1")"
    groff -k -ww -man -Tutf8 -P-cbou "$work/$page.1" >"$work/$page.txt" 2>"$work/$page.groff.err"
    [[ -s $work/$page.groff.err ]] && fail "$page.1 : avertissements de groff : $(cat "$work/$page.groff.err")"
    [[ $(wc -l <"$work/$page.txt") -gt 40 ]] || fail "$page.1 : rendu trop court"
    if command -v man >/dev/null; then
        MANWIDTH=80 man --warnings=w -l "$gz" >"$work/$page.man.txt" 2>"$work/$page.man.err" || fail "$page.1.gz : man -l a échoué"
        [[ -s $work/$page.man.err ]] && fail "$page.1.gz : avertissements de man : $(cat "$work/$page.man.err")"
    fi
    # The line of NOM as whatis and apropos read it.
    if command -v lexgrog >/dev/null; then
        [[ $(lexgrog "$gz" 2>&1) == "$gz: \"$page - "* ]] || fail "$page.1.gz : NOM illisible pour whatis : $(lexgrog "$gz" 2>&1)"
    fi
    # Every section a manual page needs, in French.
    for section in NOM SYNOPSIS DESCRIPTION "CODE DE RETOUR" FICHIERS "VOIR AUSSI"; do
        grep -qx "$section" "$work/$page.txt" || fail "$page.1 : section « $section » absente"
    done
done

# Options appear as they are typed (ASCII hyphens, the backslash kept), never as typographic dashes.
for text in "--profil NOM" "--json|--null" "--by artiste|album|genre|annee|type" "rename-by-tag [--dry-run]" '\ : * ? " < > |'; do
    grep -qF -- "$text" "$work/auralith-cli.txt" || fail "auralith-cli.1 : « $text » absent du rendu"
done
for text in "/FrmInfoFiles FICHIER" "/notrepsauto" "/ForceCfgPathExe" "--version"; do
    grep -qF -- "$text" "$work/auralith.txt" || fail "auralith.1 : « $text » absent du rendu"
done
grep -q $'\u2010\|\u2212' "$work/auralith-cli.txt" "$work/auralith.txt" && fail "un trait d'union typographique ou un signe moins dans le rendu"
grep -qx "SORTIE JSON" "$work/auralith-cli.txt" || fail "auralith-cli.1 : section SORTIE JSON absente"
grep -q '^ *category\b' "$work/auralith-cli.txt" || fail "auralith-cli.1 : la clé category de tags --json n'est pas décrite"
grep -qF "Auralith $version" "$work/auralith.txt" || fail "auralith.1 : la version $version n'est pas dans le pied de page"

# --- auralith-cli --help: the subcommands, each with its section in the manual ---
run help "$cli" --help
[[ $rc -eq 0 && ! -s $work/help.err ]] || fail "auralith-cli --help : statut $rc, erreur : $(cat "$work/help.err")"
listed=$(sed -n '/^Sous-commandes :$/,/^$/p' "$work/help.out" | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' | paste -sd' ')
[[ $listed == "${subcommands[*]}" ]] || fail "--help liste « $listed », attendu « ${subcommands[*]} »"
# The headings of the section SOUS-COMMANDES of the page, as it shows them.
headings=$(sed -n '/^SOUS-COMMANDES$/,/^[A-Z]/p' "$work/auralith-cli.txt" | sed -n 's/^   \([a-z-]*\)$/\1/p' | paste -sd' ')
for c in $listed; do
    [[ " $headings " == *" $c "* ]] || fail "auralith-cli.1 : pas de section pour la sous-commande $c"
done
for same in -h help; do
    run alt "$cli" $same
    [[ $rc -eq 0 ]] && cmp -s "$work/alt.out" "$work/help.out" || fail "auralith-cli $same ne donne pas l'aide de --help"
done
# --profil before the help is taken as everywhere else.
run alt "$cli" --profil quelconque --help
[[ $rc -eq 0 ]] && cmp -s "$work/alt.out" "$work/help.out" || fail "auralith-cli --profil NOM --help"

# --- --version ---
run v "$cli" --version
[[ $rc -eq 0 && $(cat "$work/v.out") == "auralith-cli $version" && ! -s $work/v.err ]] ||
    fail "auralith-cli --version : statut $rc, « $(cat "$work/v.out") »"

# The window program without any display: no X, no Wayland, no platform chosen.
for args in --version --help -h; do
    run w env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window" $args
    [[ $rc -eq 0 && ! -s $work/w.err ]] || fail "auralith $args sans affichage : statut $rc, erreur : $(head -c 300 "$work/w.err")"
    case $args in
    --version) [[ $(cat "$work/w.out") == "auralith $version" ]] || fail "auralith --version : « $(cat "$work/w.out") »" ;;
    *) grep -q '^usage : auralith ' "$work/w.out" && grep -qF '/FrmInfoFiles' "$work/w.out" || fail "auralith $args : aide incomplète" ;;
    esac
done

# --- Help of a subcommand, on standard output, status 0 ---
# Each: the arguments, then the first line expected.
cases=(
    "help list|usage : auralith-cli list "
    "list --help|usage : auralith-cli list "
    "list -h|usage : auralith-cli list "
    "find --titre x --help|usage : auralith-cli find "
    "tag --help|usage : auralith-cli tag "
    "tag titre=x --help|usage : auralith-cli tag "
    "rename-by-tag --dry-run --help|usage : auralith-cli rename-by-tag "
    "--profil autre config --help|usage : auralith-cli config "
)
for case in "${cases[@]}"; do
    IFS='|' read -r args first <<<"$case"
    run sub "$cli" $args
    [[ $rc -eq 0 && $(head -n1 "$work/sub.out") == "$first"* && ! -s $work/sub.err ]] ||
        fail "auralith-cli $args : statut $rc, première ligne « $(head -n1 "$work/sub.out") »"
done
run a "$cli" help list
run b "$cli" list --help
cmp -s "$work/a.out" "$work/b.out" || fail "« help list » et « list --help » diffèrent"

# --- Usage errors: status 2, nothing on standard output, the synopsis on standard error ---
for args in "nonsense" "" "help nonsense" "--nonsense" "list --mode" "--version en-trop" "help list en-trop"; do
    run err "$cli" $args
    [[ $rc -eq 2 && ! -s $work/err.out ]] && grep -q '^usage : auralith-cli ' "$work/err.err" ||
        fail "auralith-cli $args : statut $rc (attendu 2), sortie « $(head -c 200 "$work/err.out") »"
done

# --- "--help" where it is a file or a value is not a request for help ---
# After "--" it is a directory name for list; after the first file of tag it is a file.
run f "$cli" list -- --help
[[ $rc -eq 1 && ! -s $work/f.out ]] && grep -qF 'répertoire inexistant : --help' "$work/f.err" ||
    fail "auralith-cli list -- --help : statut $rc, erreur « $(cat "$work/f.err") »"
run f "$cli" tag titre=x "$work/absent.mp3" --help
[[ $rc -eq 1 && ! -s $work/f.out ]] && grep -qF 'fichier introuvable : --help' "$work/f.err" ||
    fail "auralith-cli tag titre=x FICHIER --help : statut $rc, erreur « $(cat "$work/f.err") »"

if ((failures)); then
    echo "$failures cas en échec"
    exit 1
fi
