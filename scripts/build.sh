#!/usr/bin/env bash
# Configures and builds everything into ./build; with --sanitize, into
# ./build-asan with AddressSanitizer and UBSan.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
dir=$top/build
options=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=$top/build-asan
  options=(-DORLETTA_SANITIZE=address)
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${options[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
