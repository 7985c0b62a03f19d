#!/usr/bin/env bash
# Configures and builds everything into ./build.
#   scripts/build.sh [--sanitize=thread|address] [--build-dir=DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build"
options=()
for arg in "$@"; do
  case "$arg" in
    --sanitize=*) options+=(-DORLETTA_SANITIZE="${arg#--sanitize=}") ;;
    --build-dir=*) dir=${arg#--build-dir=} ;;
    *) echo "build.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done
"$top/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${options[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
