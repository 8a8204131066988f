#!/usr/bin/env bash
# Each built manual page renders with man -l, without a complaint from groff, and tells what
# its program's --help tells: every option of --help is in the page.
# Usage: man_pages_test.sh PAGE.1.gz PROGRAM [PAGE.1.gz PROGRAM...]
set -euo pipefail
while (($#)); do
    page=$1 program=$2
    shift 2
    errors=$(mktemp)
    text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$page" 2>"$errors" | col -b)
    if [ -s "$errors" ]; then
        echo "$page: groff says:" >&2
        cat "$errors" >&2
        exit 1
    fi
    rm -f "$errors"
    for option in $(QT_QPA_PLATFORM=offscreen "$program" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
        grep -qF -- "$option" <<<"$text" || { echo "$page lacks $option" >&2; exit 1; }
    done
    echo "$(basename "$page"): renders, every option of --help in it"
done
