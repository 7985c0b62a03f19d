#!/usr/bin/env bash
# Takes the monitor's screenshots under Xvfb: the simulated receiver as COM1
# in a private machine root, the real merrow against it, one picture of each
# view. Needs xvfb-run and xdotool.
#
# usage: bench/merrow/screenshots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=$(realpath "${1:?build directory}")
out=$(realpath -m "${2:-$(dirname "$0")/../../docs/screenshots}")
mkdir -p "$out"
root=$(mktemp -d /tmp/merrow-shots-XXXXXX)
trap 'rm -rf "$root"' EXIT

export ORLETTA_ROOT=$root BUILD=$build OUT=$out
xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" bash -euo pipefail -c '
  "$BUILD/sim/gpssim" --com 1 --quiet --speed 12 > /dev/null &
  sim=$!
  sleep 1
  "$BUILD/monitor/ui/merrow" &
  monitor=$!
  # Several seconds of data: the sky fills and the values settle.
  sleep 6
  "$BUILD/bench/merrow/grab_screen" "$OUT/merrow-full.png"
  window=$(xdotool search --sync --name "^Merrow$" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The ">" button sits in the bottom right corner.
  xdotool mousemove --window "$window" $((WIDTH - 28)) $((HEIGHT - 24)) click 1
  sleep 3
  "$BUILD/bench/merrow/grab_screen" "$OUT/merrow-compact.png"
  kill $monitor $sim
  wait $monitor $sim 2>/dev/null || true
'
echo "screenshots in $out"
