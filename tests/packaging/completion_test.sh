#!/usr/bin/env bash
# The bash completion of tavrinctl, driven as bash drives it (COMP_WORDS,
# COMP_CWORD, the function), against the real tavrinctl and a device map of
# the test's own.
#
# usage: completion_test.sh COMPLETION_SCRIPT TAVRINCTL
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check.sh"
script=$1 tavrinctl=$2
export ORLETTA_ROOT=$(mktemp -d)
trap 'rm -rf "$ORLETTA_ROOT"' EXIT
mkdir -p "$ORLETTA_ROOT/dosdevices"
ln -s /dev/null "$ORLETTA_ROOT/dosdevices/com3"
ln -s /dev/zero "$ORLETTA_ROOT/dosdevices/com12"
ln -s /nonexistent/ttyUSB9 "$ORLETTA_ROOT/dosdevices/com200"
PATH=$(dirname "$tavrinctl"):$PATH
source "$script"

complete_line=$(complete -p tavrinctl 2>/dev/null)
[[ $complete_line == *"-F _tavrinctl"* ]] || fail "the script does not register _tavrinctl: $complete_line"

# expect "WORDS..." "EXPECTED REPLIES" ("" for none); the last word is the one
# being completed.
expect() {
    local -a words
    read -r -a words <<<"$1"
    [[ $1 == *" " ]] && words+=("")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    _tavrinctl
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')
    local want
    want=$(tr ' ' '\n' <<<"$2" | sed '/^$/d' | sort | tr '\n' ' ')
    [[ $got == "$want" ]] || fail "'$1': expected [$want], got [$got]"
}

commands=$("$tavrinctl" --help | sed -n '/^commands/,$ s/^  \([^ ][^ ]*\).*/\1/p' | tr '\n' ' ')
[[ $commands == *"info "* && $commands == *"nav "* ]] || fail "tavrinctl --help lists no commands: $commands"

expect "tavrinctl " "$commands"
expect "tavrinctl --port 3 " "$commands"
expect "tavrinctl --password 1234 --scan " "$commands"
expect "tavrinctl da" "datalog-pages datalog-settings"
expect "tavrinctl dow" "download"
expect "tavrinctl ma" "map-app"
expect "tavrinctl --" "--port --device --scan --password --help --version"
expect "tavrinctl --port 12 --p" "--port --password"
# COM numbers of the device map, also of an absent device.
expect "tavrinctl --port " "3 12 200"
expect "tavrinctl --port 1" "12"
expect "tavrinctl --password " ""
expect "tavrinctl --device /dev/nul" "/dev/null"
# A command's own options, and only after the command.
expect "tavrinctl info -" "--json"
expect "tavrinctl --port 3 factory-reset --" "--yes"
expect "tavrinctl --scan nav --" \
    "--protocol --gga --gll --gsa --gsv --rmc --vtg --degraded --elevation --dop --sbas --default --yes"
expect "tavrinctl power --" "--mode --update-rate --on-time"
# The datalog commands: options after a file name too.
expect "tavrinctl --port 3 download trip.txt --" "--delete --new --resume --yes"
expect "tavrinctl log-info -" "--json"
expect "tavrinctl convert trip.txt trip.gpx --f" "--format --filter --from"
expect "tavrinctl feed trip.txt --" "--filter --from --to --sentences --speed --baud --loop --tcp"
expect "tavrinctl feed trip.txt --speed " ""
expect "tavrinctl feed trip.txt --speed 4 --l" "--loop"
expect "tavrinctl virtual-pair --" ""
# A file or a program where the synopsis takes one.
expect "tavrinctl map-app /dev/nul" "/dev/null"
expect "tavrinctl download /dev/nul" "/dev/null"
expect "tavrinctl battery /dev/nul" ""
# Choices of a value; none for a number range.
expect "tavrinctl nav --protocol " "nmea sirf"
expect "tavrinctl nav --dop " "pdop hdop gdop disabled"
expect "tavrinctl nav --gsv " ""
expect "tavrinctl nav --gsv 1 --sbas o" "on off"
expect "tavrinctl power --mode m" "max manual"
expect "tavrinctl power --update-rate " "1 2"
expect "tavrinctl datalog-settings --distance " "off"
expect "tavrinctl datalog-settings --when-full " "overwrite stop"
# A word that is no command completes nothing.
expect "tavrinctl frobnicate --" ""

finish
