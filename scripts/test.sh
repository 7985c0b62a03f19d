#!/usr/bin/env bash
# Builds and runs the whole test suite. Slow time-out tests run in parallel.
#
#   scripts/test.sh [CTEST-ARGS...]             the suite in ./build
#   scripts/test.sh --sanitize [CTEST-ARGS...]  the suite built with
#       AddressSanitizer and UBSan in ./build-asan; any report fails its test.
#       The fuzz tests (sanitized in their own tree already) and the tests
#       of the Debian package (which build and lint the release package) are
#       left out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  "$top/scripts/build.sh" --sanitize
  cd "$top/build-asan"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
  exec ctest -j8 --timeout 600 --output-on-failure -E '^(Fuzz\.|Packaging\.Deb)' "$@"
fi
"$top/scripts/build.sh"
cd "$top/build"
ctest -j8 --timeout 300 --output-on-failure "$@"
