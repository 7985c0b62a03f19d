#!/usr/bin/env bash
# The README's pictures of the conversion: a trip downloaded from the
# simulated receiver by tavrinctl, drawn by `tavrinctl plot`, and the
# Processing page on the sheet showing the same file.
#
#   bench/convert/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-docs/screenshots}" && cd "${2:-docs/screenshots}" && pwd)
work=$(mktemp -d)
export ORLETTA_ROOT=$work
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/sim/gpssim" --com 5 --records 3000 --seed 3 --name "Trail Mate" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do grep -q '^com:' "$work/sim.log" && break; sleep 0.1; done
"$build/tools/tavrinctl/tavrinctl" --port 5 download "$work/trip.txt"
kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
sim_pid=

"$build/tools/tavrinctl/tavrinctl" plot "$work/trip.txt" "$out/tavrinctl-plot.png" --size 960x720
shoot=("$build/bench/convert/processing_screenshot" "$work/trip.txt" "$out/tavrin-processing.png")
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${shoot[@]}"
else
  QT_QPA_PLATFORM=offscreen "${shoot[@]}"
fi
