#!/usr/bin/env bash
# Builds and runs the whole test suite. Slow time-out tests run in parallel.
#   scripts/test.sh [--sanitize=thread|address] [ctest arguments...]
# With --sanitize the suite is built with that sanitizer into its own build
# folder (build-tsan, build-asan) and a report fails the test that made it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sanitize=""
if [[ $# -gt 0 && $1 == --sanitize=* ]]; then
  sanitize=${1#--sanitize=}
  shift
fi
case "$sanitize" in
  "")
    "$top/scripts/build.sh"
    cd "$top/build"
    ;;
  thread | address)
    dir="$top/build-${sanitize:0:1}san"
    "$top/scripts/build.sh" --sanitize="$sanitize" --build-dir="$dir"
    cd "$dir"
    # Qt's own libraries are not built with the sanitizer; what they do
    # inside themselves is not ours to report.
    export TSAN_OPTIONS="suppressions=$top/scripts/tsan.supp second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
    export ASAN_OPTIONS="detect_leaks=0 ${ASAN_OPTIONS:-}"
    ;;
  *)
    echo "test.sh: --sanitize takes thread or address" >&2
    exit 2
    ;;
esac
ctest -j8 --timeout 600 --output-on-failure "$@"
