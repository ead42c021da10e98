#!/usr/bin/env bash
# Builds the randomizer (installing what is missing) and runs it in the
# current folder with the arguments given. KELMORA_WORLD_DATA_DIR names
# another folder of world tables to compile in (default: world/data),
# KELMORA_GAME_DATA_DIR another folder of game data (default: patches/data).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tables=$(realpath "${KELMORA_WORLD_DATA_DIR:-$root/world/data}")
game_data=$(realpath "${KELMORA_GAME_DATA_DIR:-$root/patches/data}")
bash "$root/scripts/setup.sh"
build="$root/build/release"
bash "$root/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DKELMORA_TESTS=OFF -DKELMORA_BENCHMARKS=OFF \
  "-DKELMORA_WORLD_DATA_DIR=$tables" "-DKELMORA_GAME_DATA_DIR=$game_data"
log=$(mktemp)
if ! cmake --build "$build" --target kelmora_randomizer -j "$(nproc)" >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
exec "$build/kelmora_randomizer" "$@"
