#!/usr/bin/env bash
# The manual pages name the same commands and options as the programs'
# --help, in both directions. The lists come from --help at run time, so a
# new command or option fails here until its manual page describes it.
#
# tavrin has no --help: its page is compared with the options its main.cpp
# looks for.
#
# usage: man_agrees_with_help.sh MAN_SOURCE_DIR TAVRINCTL GPSSIM MERROW_DECODE TAVRIN_MAIN_CPP MERROW
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check.sh"
man_dir=$1 tavrinctl=$2 gpssim=$3 merrow_decode=$4 tavrin_main=$5 merrow=$6
export ORLETTA_ROOT=$(mktemp -d)
trap 'rm -rf "$ORLETTA_ROOT"' EXIT

# The lines of section NAME (".SH NAME" up to the next .SH), escapes of the
# minus sign undone.
man_section() {
    awk -v want="$2" '
        /^\.SH/ { name = $0; sub(/^\.SH[ \t]+/, "", name); gsub(/"/, "", name); inside = (name == want); next }
        inside { print }' "$1" | sed 's/\\-/-/g'
}

long_options() { grep -oE -- '--[a-z0-9][a-z0-9-]*' | sort -u; }

# "command option" pairs (and "command" alone) of the COMMANDS section, one
# .SS per command.
man_command_options() {
    man_section "$1" COMMANDS | awk '
        /^\.SS/ { line = $0; sub(/^\.SS[ \t]+/, "", line); gsub(/"/, "", line)
                  split(line, words, " "); command = words[1]; print command }
        command != "" {
            rest = $0
            while (match(rest, /--[a-z0-9][a-z0-9-]*/)) {
                print command " " substr(rest, RSTART, RLENGTH)
                rest = substr(rest, RSTART + RLENGTH)
            }
        }' | sort -u
}

# The same from --help: a line indented by two spaces starts a command, one
# indented deeper continues its synopsis.
help_command_options() {
    "$1" --help | awk '
        /^commands/ { inside = 1; next }
        !inside { next }
        /^  [^ ]/ { if (line != "") print line; line = substr($0, 3); next }
        /^   / { sub(/^ +/, " "); line = line $0 }
        END { if (line != "") print line }' | while read -r command rest; do
        echo "$command"
        grep -oE -- '--[a-z0-9][a-z0-9-]*' <<<"$rest" | sed "s/^/$command /"
    done | sort -u
}

# --- tavrinctl --------------------------------------------------------------
page=$man_dir/tavrinctl.1
help_out=$("$tavrinctl" --help) || fail "tavrinctl --help failed"
help_globals=$(head -n 1 <<<"$help_out" | long_options)
man_globals=$(man_section "$page" OPTIONS | long_options)
[[ -n $help_globals ]] || fail "no global options found in tavrinctl --help"
same_lists "tavrinctl global options in the manual page" "$help_globals" \
    "$(comm -12 <(echo "$help_globals") <(echo "$man_globals"))"
# Options the page has beyond the usage line (--help, --version) must be
# options the program takes on their own.
for option in $(comm -13 <(echo "$help_globals") <(echo "$man_globals")); do
    "$tavrinctl" "$option" >/dev/null 2>&1 || fail "tavrinctl.1 documents $option, which tavrinctl refuses"
done
help_commands=$(help_command_options "$tavrinctl")
[[ $(grep -c -v ' ' <<<"$help_commands") -ge 3 ]] || fail "too few commands found in tavrinctl --help"
same_lists "tavrinctl commands and their options (--help vs tavrinctl.1)" \
    "$help_commands" "$(man_command_options "$page")"

# --- gpssim and merrow-decode: every option, both ways -------------------------
for program in "$gpssim" "$merrow_decode"; do
    name=$(basename "$program")
    help_options=$("$program" --help | long_options)
    [[ $(wc -l <<<"$help_options") -ge 3 ]] || fail "too few options found in $name --help"
    same_lists "$name options (--help vs $name.1)" "$help_options" \
        "$(man_section "$man_dir/$name.1" OPTIONS | long_options)"
done

# --- tavrin: the options its main.cpp looks for ------------------------------
source_options=$(grep -oE -- '"--[a-z0-9][a-z0-9-]*"' "$tavrin_main" | tr -d '"' | sort -u)
[[ -n $source_options ]] || fail "no options found in $tavrin_main"
same_lists "tavrin options ($tavrin_main vs tavrin.1)" "$source_options" \
    "$(man_section "$man_dir/tavrin.1" OPTIONS | long_options)"
synopsis=$(man_section "$man_dir/tavrin.1" SYNOPSIS | long_options)
same_lists "tavrin options in the synopsis of tavrin.1" "$source_options" "$synopsis"

# --- merrow: its own options (--help), both ways; it needs no display for them --
help_options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$merrow" --help | long_options)
[[ -n $help_options ]] || fail "no options found in merrow --help"
same_lists "merrow options (--help vs merrow.1)" "$help_options" \
    "$(man_section "$man_dir/merrow.1" OPTIONS | long_options)"

finish
