#!/usr/bin/env bash
# Builds everything, starts the receiver simulator as COM1 of a demo setup and
# opens the programs on it: tavrin first (press Connect), then, when tavrin is
# closed, merrow on the port tavrin stored. Without a display it shows the
# receiver through tavrinctl and merrow-decode instead.
#
#   scripts/demo.sh            tavrin, then merrow
#   scripts/demo.sh merrow     only the monitor
#   scripts/demo.sh tavrin     only the configuration program
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
bin="$top/build"
what=${1:-all}

export ORLETTA_ROOT=${ORLETTA_ROOT:-$HOME/.local/share/orletta-demo}
mkdir -p "$ORLETTA_ROOT"
echo "Demo setup (registry and device map): $ORLETTA_ROOT"

find_prog() { find "$bin" -type f -perm -u+x -name "$1" | head -n 1; }
sim=$(find_prog gpssim)
[ -n "$sim" ] || { echo "gpssim was not built" >&2; exit 1; }

simlog=$(mktemp)
"$sim" --com 1 --records 2000 >"$simlog" 2>&1 &
simpid=$!
trap 'kill $simpid 2>/dev/null; wait $simpid 2>/dev/null; rm -f "$simlog"' EXIT
for _ in $(seq 50); do grep -q '^device:' "$simlog" && break; sleep 0.1; done
echo "Receiver simulator: $(grep '^device:' "$simlog" || echo '?') as COM1"

tavrin=$(find_prog tavrin)
merrow=$(find_prog merrow)
tavrinctl=$(find_prog tavrinctl)
decode=$(find_prog merrow-decode)

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: showing the receiver from the command line."
  [ -n "$tavrinctl" ] && "$tavrinctl" --port 1 info
  [ -n "$tavrinctl" ] && "$tavrinctl" --port 1 log-info
  if [ -n "$tavrinctl" ]; then
    # The datalog chain: the trip the receiver logged, onto the PC and into GPX.
    trip="$ORLETTA_ROOT/demo-trip.txt"
    "$tavrinctl" --port 1 download "$trip" && "$tavrinctl" convert "$trip" "${trip%.txt}.gpx" &&
      echo "Downloaded to $trip, converted to ${trip%.txt}.gpx"
  fi
  if [ -n "$decode" ]; then
    echo "Five seconds of what the receiver streams, decoded:"
    timeout 5 "$decode" --port 1 | tail -n 3 || true
  fi
  exit 0
fi

if [ "$what" != merrow ] && [ -n "$tavrin" ]; then
  # The demo shows the Datalog, Download and Processing pages too.
  [ -n "$tavrinctl" ] && "$tavrinctl" datalog-pages on
  echo "Opening tavrin: COM1 is selected, press Connect; the Download page reads the log."
  "$tavrin"
fi
if [ "$what" != tavrin ] && [ -n "$merrow" ]; then
  echo "Opening merrow on the port tavrin stored."
  "$merrow"
fi
