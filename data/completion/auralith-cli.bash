# bash completion for auralith-cli                                  -*- shell-script -*-
#
# The subcommands, their options, the values of --by and --mode, the fields of "tag", the actions of
# "config", and the files a command takes: media files (the program's built-in audio and video types, in any case), playlists,
# folders, or any file. Needs bash 4 and nothing from the bash-completion package.

_auralith_cli_media_exts='mid midi wav mp2 mp3 wvx wma ogg mov qt asf wm avi wmv mpeg mpg rmvb'
_auralith_cli_playlist_exts='m3u m3u8 pls'

# Adds to COMPREPLY the folders that start with $2 and, unless $1 is "-", its files: those whose
# extension is one of the words of $1, or all of them when $1 is empty.
_auralith_cli_files()
{
    local exts=$1 cur=$2 f ext
    local -a dirs files
    local -A isdir=()
    compopt -o filenames 2>/dev/null
    mapfile -t dirs < <(compgen -d -- "$cur")
    for f in "${dirs[@]}"; do
        isdir[$f]=1
        COMPREPLY+=("$f")
    done
    [[ $exts == - ]] && return
    mapfile -t files < <(compgen -f -- "$cur")
    for f in "${files[@]}"; do
        [[ -n ${isdir[$f]:-} ]] && continue
        if [[ -n $exts ]]; then
            [[ $f == *.* ]] || continue
            ext=${f##*.}
            [[ " $exts " == *" ${ext,,} "* ]] || continue
        fi
        COMPREPLY+=("$f")
    done
}

_auralith_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands='tags play list playlist browse copy move rename trash rename-by-tag tag console find similar config help'
    COMPREPLY=()

    # The subcommand is the first word that is neither "--profil NOM" nor "--profil=NOM".
    local at=1
    while ((at < COMP_CWORD)); do
        case ${COMP_WORDS[at]} in
            --profil) ((at += 2)) ;;
            --profil=*) ((at++)) ;;
            *) break ;;
        esac
    done
    if ((at >= COMP_CWORD)); then
        # A profile's name is the user's own.
        [[ $prev == --profil ]] && return
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--profil --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        fi
        return
    fi

    local command=${COMP_WORDS[at]} options
    case $command in
        tags) options='--json' ;;
        list) options='--mode --filter --max --json --null' ;;
        browse) options='--by --mode --filter --count --json' ;;
        copy | move) options='--ecraser' ;;
        rename-by-tag) options='--dry-run --v1 --v2' ;;
        tag) options='--v1 --v2 --remove' ;;
        find) options='--titre --artiste --album --son --casse --json --null' ;;
        playlist | similar) options='--json --null' ;;
        play | rename | trash | console | config) options='' ;;
        help)
            ((COMP_CWORD == at + 1)) && mapfile -t COMPREPLY < <(compgen -W "${commands% help}" -- "$cur")
            return ;;
        *) return ;;
    esac
    options+=' --profil --help'

    # Options end at "--"; "given" counts the other words already on the line (for "rename", the source;
    # for "config", its action and key).
    local i word ended=0 given=0 remove=0
    for ((i = at + 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((ended)); then
            given=$((given + 1))
            continue
        fi
        case $word in
            --) ended=1 ;;
            --remove) remove=1 ;;
            --by | --mode | --filter | --max | --titre | --artiste | --album | --profil) ((i++)) ;;
            -*) ;;
            *)
                # "CHAMP=VALEUR" of "tag" (bash splits it at "=") is not a file.
                [[ $word == *=* || ${COMP_WORDS[i-1]} == = || ${COMP_WORDS[i+1]:-} == = ]] ||
                    given=$((given + 1)) ;;
        esac
    done

    if ((!ended)); then
        case $prev in
            --by)
                mapfile -t COMPREPLY < <(compgen -W 'artiste album genre annee type' -- "$cur")
                return ;;
            --mode)
                mapfile -t COMPREPLY < <(compgen -W '0 1 2' -- "$cur")
                return ;;
            --filter | --max | --titre | --artiste | --album | --profil)
                return ;;
        esac
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$options --" -- "$cur")
            return
        fi
    fi

    case $command in
        tags | play | rename-by-tag) _auralith_cli_files "$_auralith_cli_media_exts" "$cur" ;;
        tag)
            # A value after "CHAMP=" is the user's own text.
            [[ $cur == = || $prev == = || $cur == *=* ]] && return
            _auralith_cli_files "$_auralith_cli_media_exts" "$cur"
            if ((!given && !remove && !ended)); then
                local -a fields
                mapfile -t fields < <(compgen -W 'titre artiste album annee piste genre commentaire
                    langue-commentaire paroles langue-paroles compositeur artiste-original copyright url
                    encode-par' -S = -- "$cur")
                if ((${#fields[@]})); then
                    # Fields alone: no space after "=", and no quoting of "=" as in a file name.
                    ((${#COMPREPLY[@]})) || compopt +o filenames -o nospace 2>/dev/null
                    COMPREPLY+=("${fields[@]}")
                fi
            fi ;;
        playlist) _auralith_cli_files "$_auralith_cli_playlist_exts" "$cur" ;;
        list | browse | find | similar) _auralith_cli_files - "$cur" ;;
        rename) ((given)) || _auralith_cli_files '' "$cur" ;;
        copy | move | trash) _auralith_cli_files '' "$cur" ;;
        # The action; a key and a value are the user's own.
        config) ((given)) || mapfile -t COMPREPLY < <(compgen -W 'get set list' -- "$cur") ;;
    esac
}

complete -F _auralith_cli auralith-cli
