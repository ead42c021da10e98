#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz, then either
#   fuzz.sh                   runs every target briefly from its seed corpus
#                             (the test command's fuzz smoke run), or
#   fuzz.sh TARGET SECONDS    fuzzes one target (a folder name of fuzz/corpus)
#                             for longer: the inputs it finds collect in
#                             build/fuzz/found/TARGET, its findings in
#                             build/fuzz/found/TARGET-findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/fuzz"
bash "$root/scripts/configure.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DKELMORA_FUZZ=ON -DKELMORA_TESTS=OFF \
  -DKELMORA_BENCHMARKS=OFF -DKELMORA_WARNINGS_AS_ERRORS=ON

if [ $# -eq 0 ]; then
  cmake --build "$build" --target fuzz_targets -j "$(nproc)"
  (cd "$build" && ctest --output-on-failure -j "$(nproc)" -L fuzz)
  exit 0
fi

if [ $# -ne 2 ] || [ ! -d "$root/fuzz/corpus/$1" ]; then
  echo "usage: fuzz.sh [TARGET SECONDS]; targets: $(ls "$root/fuzz/corpus" | tr '\n' ' ')" >&2
  exit 2
fi
cmake --build "$build" --target "$1_fuzzer" -j "$(nproc)"
# The seeds that the build writes from the synthetic game files, for the
# targets that have them.
seeds=()
if [ -d "$build/fuzz/seeds/$1" ]; then seeds=("$build/fuzz/seeds/$1"); fi
exec "$root/fuzz/run_fuzzer.sh" "$build/fuzz/$1_fuzzer" "$root/fuzz/corpus/$1" "$build/found/$1" "$2" "${seeds[@]}"
