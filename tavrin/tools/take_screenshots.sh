#!/bin/bash
# Takes the docs/screenshots/tavrin-<page>.png pictures (and the opened port
# list) under Xvfb: tavrin's own windows, connected to a simulated receiver
# on COM3, grabbed by tavrin_grab_pages. Needs xvfb.
#
#   take_screenshots.sh <build dir> <output dir>
set -eu
build=${1:?build dir}
out=${2:?output dir}

root=$(mktemp -d /tmp/tavrin-shots-XXXXXX)
display=:$((90 + RANDOM % 100))
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

export ORLETTA_ROOT=$root ORLETTA_LANG=en DISPLAY=$display QT_QPA_PLATFORM=xcb
# Settings present, COM3 chosen: the start shows no message.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavrin\\Options]\r\n"ComPort"=dword:00000003\r\n"MapApp"=""\r\n' \
  > "$root/system.reg"

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
xvfb=$!
sleep 1
mkdir -p "$out"
"$build/tavrin/tavrin_grab_pages" "$out"
