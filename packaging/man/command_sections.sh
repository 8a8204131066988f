#!/bin/sh
# The COMMANDS section of ornixcfg(1) for help2man --include: each command's own --help, so the
# page tells what the program tells. Usage: command_sections.sh ORNIXCFG OUTPUT
set -eu
program=$1
output=$2

commands() {  # the commands listed by `ornixcfg ARGS --help`
    "$program" "$@" --help | awk '/^Subcommands:$/ { s = 1; next } /^$/ { s = 0 } s && /^  [^ ]/ { print $1 }'
}

section() {  # one command: a subsection holding its help, without the footer all commands share
    printf '.SS "ornixcfg %s"\n.nf\n' "$*"
    "$program" "$@" --help |
        awk 'NR == 1 { print; next }
             /^$/ { blank = 1; next }
             blank && !/^[A-Z][a-z]*:$/ { exit }
             { if (blank) print ""; blank = 0; print }' |
        sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\&&/"
    printf '.fi\n'
}

{
    echo '[COMMANDS]'
    for command in $(commands); do
        section "$command"
        for sub in $(commands "$command"); do section "$command" "$sub"; done
    done
} >"$output"
