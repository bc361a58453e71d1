#!/usr/bin/env bash
# The completions know what the program says it takes: every subcommand of "auralith-cli --help" is
# offered first by the bash completion and named by the zsh one, and every option of "auralith-cli help
# SOUS-COMMANDE" is offered after that subcommand by bash and named in zsh's rules.
# Usage: completion_program_test.sh AURALITH_CLI [SOURCE_DIR]
set -uo pipefail
cli=$(realpath "${1:?usage : completion_program_test.sh AURALITH_CLI [SOURCE_DIR]}")
src=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$src/data/completion/auralith-cli.bash" || exit 1
zsh_rules=$src/data/completion/_auralith-cli
cd "$(mktemp -d)" || exit 1

failures=0
fail() { echo "ÉCHEC : $*"; failures=$((failures + 1)); }
# The answers of the bash completion for a command line whose last word is the one completed.
complete_line()
{
    COMP_WORDS=(auralith-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _auralith_cli
    printf '%s\n' "${COMPREPLY[@]}"
}

commands=$("$cli" --help | sed -n '/^Sous-commandes/,/^$/p' | awk '/^  [a-z]/ { print $1 }')
[[ $(wc -l <<<"$commands") -ge 10 ]] || { echo "liste des sous-commandes introuvable dans --help"; exit 1; }
offered=$(complete_line '')
for c in $commands; do
    grep -qxF "$c" <<<"$offered" || fail "bash ne propose pas la sous-commande $c"
    grep -q "'$c:" "$zsh_rules" || fail "zsh ne décrit pas la sous-commande $c"
    options=$("$cli" help "$c" | sed -n 's/^  \(-[a-zA-Z], \)\?\(--[a-z0-9-]*\).*/\2/p' | sort -u)
    [[ -n $options ]] || fail "aucune option dans « auralith-cli help $c »"
    offered_options=$(complete_line "$c" --)
    # zsh's rules of the subcommand: its branch of the case, up to the next ";;".
    branch=$(awk -v c="$c" '$0 ~ "^ *([a-z|-]+\\|)?" c "(\\|[a-z|-]+)?\\)$" { on = 1 } on { print } on && /;;/ { exit }' "$zsh_rules")
    [[ -n $branch ]] || fail "zsh n'a pas de règles pour $c"
    for o in $options; do
        grep -qxF -- "$o" <<<"$offered_options" || fail "bash ne propose pas $o après $c"
        case $o in
            --profil | --help) grep -q '\$common' <<<"$branch" || fail "zsh : $c sans les options communes" ;;
            --json) grep -q -- "--json\|\$json" <<<"$branch" || fail "zsh : $c sans --json" ;;
            --null) grep -q -- '\$null' <<<"$branch" || fail "zsh : $c sans --null" ;;
            --mode | --filter) grep -q -- "\$${o#--}" <<<"$branch" || fail "zsh : $c sans $o" ;;
            *) grep -q -- "$o\[" <<<"$branch" || fail "zsh : $c sans $o" ;;
        esac
    done
done

if ((failures)); then
    echo "$failures cas en échec"
    exit 1
fi
