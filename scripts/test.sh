#!/usr/bin/env bash
# Builds and runs the whole test suite. Slow time-out tests run in parallel.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
cd "$top/build"
ctest -j8 --timeout 300 --output-on-failure "$@"
