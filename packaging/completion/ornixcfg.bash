# bash completion for ornixcfg. Commands and options are read from the program's own --help,
# so they are those of the ornixcfg installed; --port offers the serial ports it lists.

# One section of `ornixcfg ARGS --help`: "Subcommands:" gives the command names, "Options:"
# the option names, "Valued:" the options that take a value.
_ornixcfg_help() {
    local section=$1
    shift
    "$_ornixcfg_program" "$@" --help 2>/dev/null | awk -v section="$section" '
        /^[A-Z][a-z]*:$/ { inside = ($0 == section || ($0 == "Options:" && section == "Valued:")); next }
        /^$/ { inside = 0; next }
        inside && /^  [^ ]/ {
            # An option that takes a value has its value name one space after it.
            if (section == "Valued:" && $0 !~ /^  [^ ]+ [A-Z]/) next
            n = split($1, names, ",")
            for (i = 1; i <= n; i++) print names[i]
        }'
}

_ornixcfg() {
    local _ornixcfg_program=${COMP_WORDS[0]}
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # The commands typed so far (gprs write), past options and their values.
    local path=() word i
    local commands valued
    commands=$(_ornixcfg_help Subcommands:)
    valued=$(_ornixcfg_help Valued:)
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $'\n'$valued$'\n' == *$'\n'$word$'\n'* ]]; then
            ((i++))
        elif [[ $word != -* && $'\n'$commands$'\n' == *$'\n'$word$'\n'* ]]; then
            path+=("$word")
            commands=$(_ornixcfg_help Subcommands: "${path[@]}")
            valued=$(_ornixcfg_help Valued: "${path[@]}")
        fi
    done

    if [[ $'\n'$valued$'\n' == *$'\n'$prev$'\n'* ]]; then
        case $prev in
            --port)
                local ports
                ports=$("$_ornixcfg_program" ports 2>/dev/null | cut -f2)
                [[ -n $ports ]] || ports=$(compgen -G '/dev/tty[AUS]*[0-9]')
                mapfile -t COMPREPLY < <(compgen -W "$ports" -- "$cur")
                ;;
            --settings-dir)
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
                ;;
            -o | --output | --trace | --link)
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                ;;
        esac
        return 0
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_ornixcfg_help Options: "${path[@]}")" -- "$cur")
    elif [[ -n $commands ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
    return 0
}

complete -F _ornixcfg ornixcfg
