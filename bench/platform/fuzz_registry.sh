#!/bin/sh
# Runs the registry fuzzer (round trip, and write then read again) for ten
# minutes, or SECONDS seconds, and prints how many inputs it executed.
# Usage: bench/platform/fuzz_registry.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR is the main build tree; the clang tree inside it (build-fuzz) is
# configured and built here when needed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
seconds=${2:-600}
fuzz_tree=$build/build-fuzz
clang=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$clang" ]; then
  echo "clang++ not found: the registry fuzzer needs it"
  exit 1
fi
if [ ! -f "$fuzz_tree/build.ninja" ]; then
  cmake -S "$source_dir" -B "$fuzz_tree" -G Ninja -DCMAKE_CXX_COMPILER="$clang" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLETTA_FUZZ=ON >/dev/null
fi
cmake --build "$fuzz_tree" --target registry_fuzz >/dev/null
work=$(mktemp -d /tmp/orletta-registry-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
log=$work/log
status=0
"$fuzz_tree/fuzz/registry_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  "$work" "$source_dir/tests/platform/registry_seeds" >"$log" 2>&1 || status=$?
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" || true
if [ $status -ne 0 ]; then
  echo "the fuzzer stopped with status $status:"
  tail -n 40 "$log"
  exit $status
fi
echo "registry fuzzer: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") inputs in $seconds s, no failure"
