#!/usr/bin/env bash
# The built manual pages format without a warning, have the whatis line man
# indexes, carry the sections a reader looks for, and have their version and
# date filled in.
#
# usage: man_pages_lint.sh PAGE.1...
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check.sh"
export LC_ALL=C.UTF-8

sections="NAME SYNOPSIS DESCRIPTION OPTIONS|COMMANDS EXIT_STATUS ENVIRONMENT FILES EXAMPLES SEE_ALSO"
for page in "$@"; do
    name=$(basename "$page" .1)
    [[ -s $page ]] || { fail "$page is missing or empty"; continue; }
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
    [[ -z $warnings ]] || fail "$name.1: groff says: $warnings"
    if command -v lexgrog >/dev/null; then
        whatis=$(lexgrog "$page" 2>&1)
        [[ $whatis == *"\"$name - "* ]] || fail "$name.1: no whatis line for $name: $whatis"
    fi
    grep -q '@[A-Z_]*@' "$page" && fail "$name.1: a placeholder was left unfilled"
    grep -qE '^\.TH [A-Z\\-]+ 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" "Orletta [0-9.]+"' "$page" ||
        fail "$name.1: the title line lacks the date or the version"
    present=$(sed -n 's/^\.SH[ \t]*"\{0,1\}\([^"]*\)"\{0,1\}[ \t]*$/\1/p' "$page" | tr ' ' '_')
    for wanted in $sections; do
        grep -qxE "$wanted" <<<"$present" || fail "$name.1: no section ${wanted//_/ }"
    done
done
(($# >= 5)) || fail "expected the five pages, got $#"
finish
