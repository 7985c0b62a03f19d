#!/bin/sh
# Runs the datalog reader's fuzzer for a while (default 600 s) in the clang
# fuzz tree of a build folder, seeded from the reader's seed files (whole
# logs, odd records, damaged blocks), and prints the number of inputs it
# executed. A crash, a hang, or a record the reader takes but would not
# take back from the download's own text ends the run early with the
# fuzzer's report and a non-zero status.
#
# usage: bench/datalog/fuzz_reader.sh BUILD_DIR [SECONDS]
set -eu
build=$(realpath "${1:?build directory}")
seconds=${2:-600}
source_dir=$(realpath "$(dirname "$0")/../..")
fuzz_tree=$build/build-fuzz
target=datalog_reader_fuzz

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
  echo "clang++ not found: the fuzzer needs it" >&2
  exit 77
fi
if [ ! -f "$fuzz_tree/build.ninja" ]; then
  cmake -S "$source_dir" -B "$fuzz_tree" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLETTA_FUZZ=ON >/dev/null
fi
cmake --build "$fuzz_tree" --target $target >/dev/null

work=$(mktemp -d /tmp/datalog-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
log=$work/fuzz.log
status=0
"$fuzz_tree/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
  "$work" "$source_dir/tests/datalog/data/reader_seeds" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
if [ $status -ne 0 ]; then
  tail -n 40 "$log"
  echo "fuzzer stopped with status $status after ${runs:-?} executions"
  exit $status
fi
grep -E '^(#[0-9]+ +DONE|stat::)' "$log" || true
echo "executions in ${seconds} s: ${runs:-unknown}"
