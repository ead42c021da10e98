#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build with assertions on,
# and a build with AddressSanitizer and UndefinedBehaviorSanitizer (tests
# labelled slow run only in the first). A third build with ThreadSanitizer
# runs the playback library's tests (labelled tonewell) alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)

optimised="$root/build/test-optimised"
bash "$root/scripts/configure.sh" "$optimised" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" -DKELMORA_WARNINGS_AS_ERRORS=ON
cmake --build "$optimised" -j "$jobs"
(cd "$optimised" && ctest --output-on-failure -j "$jobs")

sanitized="$root/build/test-sanitized"
bash "$root/scripts/configure.sh" "$sanitized" -DCMAKE_BUILD_TYPE=Debug \
  -DKELMORA_SANITIZE=ON -DKELMORA_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" \
  -DKELMORA_WARNINGS_AS_ERRORS=ON
cmake --build "$sanitized" -j "$jobs"
(cd "$sanitized" && ctest --output-on-failure -j "$jobs" -LE slow)

threads="$root/build/test-threads"
bash "$root/scripts/configure.sh" "$threads" -DCMAKE_BUILD_TYPE=Debug \
  -DKELMORA_TSAN=ON -DKELMORA_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" \
  -DKELMORA_WARNINGS_AS_ERRORS=ON
cmake --build "$threads" -j "$jobs" --target tonewell_tests
(cd "$threads" && ctest --output-on-failure -j "$jobs" -L tonewell)
