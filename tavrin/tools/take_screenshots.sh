#!/bin/bash
# Takes the docs/screenshots/tavrin-<page>.png pictures from the real program
# under Xvfb: tavrin connected to a simulated receiver on COM3, one picture
# per page. Needs xvfb, x11-apps (xwd), xdotool and imagemagick.
#
#   take_screenshots.sh <build dir> <output dir> [language]
set -eu
build=${1:?build dir}
out=${2:?output dir}
lang=${3:-en}
suffix=""
[ "$lang" != en ] && suffix="-$lang"

root=$(mktemp -d /tmp/tavrin-shots-XXXXXX)
display=:$((90 + RANDOM % 100))
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

export ORLETTA_ROOT=$root ORLETTA_LANG=$lang DISPLAY=$display QT_QPA_PLATFORM=xcb
# Settings present, COM3 chosen: the start shows no message.
mkdir -p "$root"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavrin\\Options]\r\n"ComPort"=dword:00000003\r\n"MapApp"=""\r\n' \
  > "$root/system.reg"

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
pids+=($!)
sleep 1
"$build/sim/gpssim" --com 3 --name "Trail Mate" --firmware 3.13.1.56 --variant 2 --quiet > "$root/sim.out" &
pids+=($!)
"$build/tavrin/tavrin" &
pids+=($!)

window=""
for _ in $(seq 50); do
  window=$(xdotool search --name '^Orletta$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "tavrin did not open" >&2; exit 1; }
xdotool windowmove "$window" 20 20
sleep 0.5

shot() {  # shot <name>
  sleep 0.7
  xwd -silent -id "$window" | convert xwd:- "png:$out/tavrin-$1$suffix.png"
}
click() {  # click <x> <y> relative to the window
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
# Where the controls are, read off a first picture of the English layout
# (window at 430 x 359); other layouts pass their own.
connect_x=${CONNECT_X:-92}; connect_y=${CONNECT_Y:-182}
tab_y=${TAB_Y:-24}

click "$connect_x" "$connect_y"
sleep 3                      # login; then "Set up connection with device"
xdotool key --clearmodifiers Return
shot connection
for tab in navigation:${NAV_X:-147} mode:${MODE_X:-220} configuration:${CONF_X:-302} about:${ABOUT_X:-384}; do
  click "${tab#*:}" "$tab_y"
  shot "${tab%%:*}"
done
