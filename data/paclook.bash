# bash completion for paclook, paclook-sim, paclook-view and paclook-put. The options are read from
# each program's --help, so they are always the installed program's.

_paclook_options() {
    "$1" --help 2>/dev/null | grep -oE -- '(^|[[ ,])--?[a-z][a-z0-9-]*' | tr -d '[ ,' | sort -u
}

# Archives (.pac in any case) and folders; for paclook-put the BMP and PNG images too.
_paclook_inputs() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY+=($(compgen -d -- "$cur"))
    COMPREPLY+=($(compgen -f -X '!*.[pP][aA][cC]' -- "$cur"))
    if [[ $1 == *paclook-put ]]; then
        COMPREPLY+=($(compgen -f -X '!*.[bB][mM][pP]' -- "$cur"))
        COMPREPLY+=($(compgen -f -X '!*.[pP][nN][gG]' -- "$cur"))
    fi
}

_paclook() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} i
    COMPREPLY=()
    case $prev in
        --machine)
            COMPREPLY=($(compgen -W 'ibm pc9801 pc9821 pc9821-256' -- "$cur"))
            return ;;
        --ems | --scale | --type | --press)
            return ;;
        --dir | --shots | --snapshot)
            local IFS=$'\n'
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --trace | -o)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
    esac
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && { _paclook_inputs "$1"; return; }
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_paclook_options "$1") --" -- "$cur"))
        return
    fi
    _paclook_inputs "$1"
}

complete -F _paclook paclook paclook-sim paclook-view paclook-put
