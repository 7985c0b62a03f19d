#!/bin/sh
# Builds the parser fuzzer with clang (libFuzzer, ASan, UBSan) into the build
# folder and runs it for a fixed number of inputs, seeded from the captures.
# Usage: run_fuzz.sh OUT_DIR SEED_DIR RUNS INCLUDE_DIRS(:-separated) SOURCE...
set -eu
out=$1
seeds=$2
runs=$3
includes=$4
shift 4

cxx=${MONITOR_FUZZ_CXX:-clang++}
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "clang++ not found: parser fuzzing skipped"
  exit 77
fi

# Every run starts from the captures alone, so it is the same run each time.
rm -rf "$out/found"
mkdir -p "$out/found"
binary=$out/monitor_parser_fuzz
rebuild=yes
if [ -x "$binary" ]; then
  rebuild=no
  for source in "$@" $(echo "$includes" | tr ':' ' '); do
    if [ -n "$(find "$source" -newer "$binary" -name '*.[ch]*' 2>/dev/null | head -n 1)" ]; then
      rebuild=yes
    fi
  done
fi
if [ $rebuild = yes ]; then
  flags=""
  for dir in $(echo "$includes" | tr ':' ' '); do flags="$flags -I$dir"; done
  echo "building $binary"
  # shellcheck disable=SC2086
  if ! "$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      $flags "$@" -o "$binary.new"; then
    echo "cannot build the fuzzer with $cxx (is libFuzzer, libclang-rt-dev, installed?)"
    exit 1
  fi
  mv "$binary.new" "$binary"
fi

# New inputs go to found/, the captures are only read.
exec "$binary" -runs="$runs" -max_len=2048 -seed=1 -print_final_stats=1 "$out/found" "$seeds"
