#!/usr/bin/env bash
# The bash completion of ornixcfg, through compgen as bash runs it: commands, the commands of
# gprs, options, the value of an option, files for a file argument.
# Usage: completion_test.sh COMPLETION_FILE ORNIXCFG
set -uo pipefail  # no -e: completion functions may end on a false test
completion=$1
program=$2
source "$completion"

failures=0
# expect "WORDS..." WORD...: completing the last of WORDS offers at least each WORD; "!WORD"
# means WORD must not be offered.
expect() {
    local line=$1
    shift
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_WORDS[0]=$program
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _ornixcfg
    local offered=" ${COMPREPLY[*]} " want
    for want in "$@"; do
        if [[ $want == !* ]]; then
            [[ $offered != *" ${want#!} "* ]] && continue
        else
            [[ $offered == *" $want "* ]] && continue
        fi
        echo "completing '$line': wanted $want, offered:$offered" >&2
        failures=$((failures + 1))
    done
}

expect "ornixcfg " ports read write defaults show diff gprs passcode simulate
expect "ornixcfg re" read '!write' '!ports'
expect "ornixcfg --settings-dir /tmp w" write '!read'
expect "ornixcfg gprs " read write '!ports'
expect "ornixcfg gprs w" write
expect "ornixcfg -" --settings-dir --trace --version --help
expect "ornixcfg read --" --port --output '!--settings-dir'
expect "ornixcfg gprs write --a" --apn --apn-user --apn-password-stdin

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/mine.ini"
mkdir "$folder/sub"
expect "ornixcfg show $folder/mi" "$folder/mine.ini"
expect "ornixcfg --settings-dir $folder/" "$folder/sub" "!$folder/mine.ini"
expect "ornixcfg --trace $folder/mi" "$folder/mine.ini"

((failures == 0)) || exit 1
echo "bash completion: all offered"
