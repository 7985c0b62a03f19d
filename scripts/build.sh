#!/usr/bin/env bash
# Configures and builds everything into ./build; with --sanitize (or
# --sanitize=address) into ./build-asan with AddressSanitizer and UBSan, with
# --sanitize=thread into ./build-tsan with ThreadSanitizer.
#   scripts/build.sh [--sanitize[=address|thread]] [--build-dir=DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build
options=()
for arg in "$@"; do
  case "$arg" in
    --sanitize | --sanitize=address)
      dir=$top/build-asan
      options=(-DORLETTA_SANITIZE=address)
      ;;
    --sanitize=thread)
      dir=$top/build-tsan
      options=(-DORLETTA_SANITIZE=thread)
      ;;
    --build-dir=*) dir=${arg#--build-dir=} ;;
    *) echo "build.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done
"$top/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${options[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
