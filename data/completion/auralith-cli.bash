# bash completion for auralith-cli                                  -*- shell-script -*-
#
# The subcommands, their options, the values of --by and --mode, the fields of "tag", and the files a
# command takes: media files (the program's built-in audio and video types, in any case), playlists,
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
    local commands='tags play list playlist browse copy move rename trash rename-by-tag tag console find similar'
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return
    fi

    local command=${COMP_WORDS[1]} options
    case $command in
        tags) options='--json' ;;
        list) options='--mode --filter --max' ;;
        browse) options='--by --mode --filter --count' ;;
        copy | move) options='--ecraser' ;;
        rename-by-tag) options='--dry-run --v1 --v2' ;;
        tag) options='--v1 --v2 --remove' ;;
        console) options='--profil' ;;
        find) options='--titre --artiste --album --son --casse' ;;
        play | playlist | rename | trash | similar) options='' ;;
        *) return ;;
    esac

    # Options end at "--"; "given" says a file (for "rename", the source) is already on the line.
    local i word ended=0 given=0 remove=0
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((ended)); then
            given=1
            continue
        fi
        case $word in
            --) ended=1 ;;
            --remove) remove=1 ;;
            --by | --mode | --filter | --max | --titre | --artiste | --album | --profil) ((i++)) ;;
            -*) ;;
            *)
                # "CHAMP=VALEUR" of "tag" (bash splits it at "=") is not a file.
                [[ $word == *=* || ${COMP_WORDS[i-1]} == = || ${COMP_WORDS[i+1]:-} == = ]] || given=1 ;;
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
    esac
}

complete -F _auralith_cli auralith-cli
