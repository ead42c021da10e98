#!/usr/bin/env bash
# Builds the randomizer (installing what is missing) and runs it in the
# current folder with the arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/release"
bash "$root/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Release \
  -DKELMORA_TESTS=OFF -DKELMORA_BENCHMARKS=OFF
cmake --build "$build" --target kelmora_randomizer -j "$(nproc)" >/dev/null
exec "$build/kelmora_randomizer" "$@"
