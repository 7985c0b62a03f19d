#!/usr/bin/env bash
# Builds and runs the whole test suite. Slow time-out tests run in parallel.
#
#   scripts/test.sh [CTEST-ARGS...]             the suite in ./build
#   scripts/test.sh --sanitize[=address] [CTEST-ARGS...]  the suite built with
#       AddressSanitizer and UBSan in ./build-asan; any report fails its test.
#   scripts/test.sh --sanitize=thread [CTEST-ARGS...]  the suite built with
#       ThreadSanitizer in ./build-tsan; a data race fails its test.
#   With a sanitizer the fuzz tests (sanitized in their own tree already) and
#   the tests of the Debian package (which build and lint the release
#   package) are left out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# The suite runs with a home of its own: a test that forgot its own machine
# root would otherwise write into the user's registry and device map, and
# meet every other such test there. One that did fails the run.
run_suite() {
  local home status=0
  home=$(mktemp -d /tmp/orletta-test-home-XXXXXX)
  HOME=$home XDG_DATA_HOME= ctest "$@" || status=$?
  if [ -e "$home/.local/share/orletta" ]; then
    echo "test.sh: a test used the default machine root instead of a root of its own:" >&2
    find "$home/.local/share/orletta" -maxdepth 2 >&2
    [ "$status" -ne 0 ] || status=1
  fi
  rm -rf "$home"
  return "$status"
}
case "${1:-}" in
  --sanitize | --sanitize=address)
    shift
    "$top/scripts/build.sh" --sanitize=address
    cd "$top/build-asan"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
    run_suite -j8 --timeout 600 --output-on-failure -E '^(Fuzz\.|Packaging\.Deb)' "$@"
    exit
    ;;
  --sanitize=thread)
    shift
    "$top/scripts/build.sh" --sanitize=thread
    cd "$top/build-tsan"
    # Qt's own libraries are not built with the sanitizer; what they do
    # inside themselves (their locks, their threads' ends) is not ours to
    # report: accesses made from them are left out, and scripts/tsan.supp
    # names the rest.
    export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$top/scripts/tsan.supp:second_deadlock_stack=1:ignore_noninstrumented_modules=1}
    run_suite -j8 --timeout 900 --output-on-failure -E '^(Fuzz\.|Packaging\.Deb)' "$@"
    exit
    ;;
  --sanitize=*)
    echo "test.sh: --sanitize takes address or thread" >&2
    exit 2
    ;;
esac
"$top/scripts/build.sh"
cd "$top/build"
run_suite -j8 --timeout 300 --output-on-failure "$@"
