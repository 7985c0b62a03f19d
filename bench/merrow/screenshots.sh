#!/usr/bin/env bash
# Takes the monitor's screenshots: the real monitor window against the
# receiver simulator, one picture of each view, rendered offscreen (no
# display needed).
#
# usage: bench/merrow/screenshots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=$(realpath "${1:?build directory}")
out=$(realpath -m "${2:-$(dirname "$0")/../../docs/screenshots}")
mkdir -p "$out"
cmake --build "$build" --target shoot_views >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/merrow/shoot_views" "$out"
