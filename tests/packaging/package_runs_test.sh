#!/usr/bin/env bash
# The unpacked programs work together as installed ones would: gpssim as COM5
# of a machine root of the test's own, tavrinctl reading it and storing the
# port, merrow-decode reading it and a capture (the latter exactly as the
# program of the build tree does).
#
# usage: package_runs_test.sh WORK CAPTURE BUILD_MERROW_DECODE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check.sh"
work=$1 capture=$2 build_decode=$3
bin=$work/root/usr/bin
export ORLETTA_ROOT=$(mktemp -d)
export TZ=UTC
sim_pid=""
cleanup() {
    if [[ -n $sim_pid ]]; then
        kill -TERM "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
    fi
    rm -rf "$ORLETTA_ROOT"
}
trap cleanup EXIT

# The capture, decoded by the package's program and by the build's.
packaged=$("$bin/merrow-decode" "$capture") || fail "merrow-decode $capture failed"
[[ $(wc -l <<<"$packaged") -ge 5 ]] || fail "merrow-decode printed only: $packaged"
[[ $packaged == "$("$build_decode" "$capture")" ]] || fail "the packaged merrow-decode decodes $capture differently"

"$bin/gpssim" --com 5 --quiet >"$ORLETTA_ROOT/sim.out" 2>"$ORLETTA_ROOT/sim.err" &
sim_pid=$!
for ((i = 0; i < 200; i++)); do
    grep -q '^com: 5$' "$ORLETTA_ROOT/sim.out" && break
    sleep 0.1
done
if ! grep -q '^com: 5$' "$ORLETTA_ROOT/sim.out"; then
    fail "gpssim did not enter COM5: $(cat "$ORLETTA_ROOT/sim.out" "$ORLETTA_ROOT/sim.err")"
    finish
fi
device=$(sed -n 's/^device: //p' "$ORLETTA_ROOT/sim.out")
[[ $(readlink "$ORLETTA_ROOT/dosdevices/com5") == "$device" ]] || fail "com5 does not lead to $device"

info=$(timeout 60 "$bin/tavrinctl" --port 5 info --json 2>"$ORLETTA_ROOT/ctl.err")
status=$?
((status == 0)) || fail "tavrinctl info --json: status $status: $(cat "$ORLETTA_ROOT/ctl.err")"
for expected in '"port":5' "\"device\":\"$device\"" '"baud":57600' '"firmware":"3.13.1.39"' \
    '"name":"GPS Receiver"' '"protocol":"NMEA"' '"allParams":"[0-9a-f]{184}"'; do
    grep -qE "$expected" <<<"$info" || fail "tavrinctl info --json lacks $expected: $info"
done
grep -q '^"ComPort"=dword:00000005' "$ORLETTA_ROOT/system.reg" 2>/dev/null ||
    fail "tavrinctl did not store COM5 in system.reg"

# tavrin starts from the package and finds its German translation there: a
# language without its file would stop it at a message box before the sheet
# is painted. (The registry now holds the port, so no other box waits.)
QT_QPA_PLATFORM=offscreen ORLETTA_BENCH=1 ORLETTA_LANG=de QT_LOGGING_RULES='*.warning=false' \
    "$bin/tavrin" >"$ORLETTA_ROOT/tavrin.out" 2>&1 &
gui_pid=$!
for ((i = 0; i < 600; i++)); do
    grep -q '^tavrin: first paint' "$ORLETTA_ROOT/tavrin.out" && break
    kill -0 "$gui_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q '^tavrin: first paint' "$ORLETTA_ROOT/tavrin.out" ||
    fail "the packaged tavrin showed no window in German: $(cat "$ORLETTA_ROOT/tavrin.out")"
kill -TERM "$gui_pid" 2>/dev/null
wait "$gui_pid" 2>/dev/null

# The simulator streams again after the logout; SIGINT ends the decoder
# cleanly.
stream=$(timeout --preserve-status -s INT 4 "$bin/merrow-decode" --port 5)
status=$?
((status == 0)) || fail "merrow-decode --port 5 ended with status $status"
grep -q '"mode":"NMEA","fixValid":1' <<<"$stream" || fail "merrow-decode --port 5 saw no NMEA fix: $stream"

finish
