#!/usr/bin/env bash
# compare_generations.sh [BASE [SEEDS]]
# Builds the whole-generation benchmark and the generation log printer
# twice: over the randomizer code of this tree and over that of the commit
# BASE (default: the last commit before the solver was made fast), each with this
# tree's benchmark and support files. Prints the median times side by side
# with their ratio, then compares the logs of every generation of the seeds
# SEEDS (FIRST-LAST, default 1-100) in every mode, on the fixture world and on
# the synthetic world of the real game's size. Exits with 1 when any log
# differs. Builds go to build/compare/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${1:-98fcdb4}
seeds=${2:-1-100}
work="$root/build/compare"
base_tree="$work/base-tree"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

base_commit=$(git -C "$root" rev-parse "$base^{commit}")
# The base tree is this tree (build files, tests, benchmarks, sound code)
# with the randomizer's code folders as they are at BASE.
code_folders="base app world gamefiles patches tables"
rm -rf "$base_tree"
mkdir -p "$base_tree"
(cd "$root" && tar -c --exclude=./build --exclude=./.git $(for f in $code_folders; do echo "--exclude=./$f"; done) . ) |
  tar -x -C "$base_tree"
present=$(git -C "$root" ls-tree --name-only "$base_commit" | grep -xE "$(echo $code_folders | tr ' ' '|')")
git -C "$root" archive "$base_commit" $present | tar -x -C "$base_tree"
if [ "$(cat "$work/base-commit" 2>/dev/null)" != "$base_commit" ]; then
  rm -rf "$work/build-base"
  echo "$base_commit" >"$work/base-commit"
fi
# Older trees kept the shared headers in app/ and world/ and had no world
# preparation of its own: give them forwarding headers and this tree's.
for header in "$root"/base/*.hpp; do
  name=$(basename "$header")
  for folder in app world; do
    if [ ! -e "$base_tree/base/$name" ] && [ -e "$base_tree/$folder/$name" ]; then
      mkdir -p "$base_tree/base"
      printf '#pragma once\n#include "%s/%s"\n' "$folder" "$name" >"$base_tree/base/$name"
    fi
  done
done
for file in app/prepare_world.hpp app/prepare_world.cpp; do
  [ -e "$base_tree/$file" ] || cp "$root/$file" "$base_tree/$file"
done

build() {  # build TREE FOLDER
  bash "$1/scripts/configure.sh" "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" \
    -DKELMORA_TESTS=OFF -DKELMORA_BENCHMARKS=ON
  cmake --build "$2" --target kelmora_generation_bench kelmora_generation_logs -j "$jobs" >/dev/null
}
build "$base_tree" "$work/build-base"
build "$root" "$work/build-this"

medians() {  # medians FOLDER: "name milliseconds" per benchmark
  "$1/kelmora_generation_bench" --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"$/ { name = $1; gsub(/"|BM_Generation\/|\/iterations.*/, "", name); print name, $3 }'
}
echo "Whole generations, median over 20 seeds (ms), base ${base_commit:0:7} and this tree:"
join <(medians "$work/build-base" | sort) <(medians "$work/build-this" | sort) |
  awk '{ printf "  %-26s %9.2f %9.2f   x%.1f\n", $1, $2, $3, $2 / $3 }'

echo "Logs of seeds $seeds in every mode on both worlds:"
"$work/build-base/kelmora_generation_logs" --seeds="$seeds" >"$work/logs-base.txt"
"$work/build-this/kelmora_generation_logs" --seeds="$seeds" >"$work/logs-this.txt"
if diff "$work/logs-base.txt" "$work/logs-this.txt" >"$work/logs.diff"; then
  echo "  identical ($(grep -vc '^#' "$work/logs-this.txt") generations)"
else
  echo "  DIFFERENT: see $work/logs.diff; kelmora_generation_logs --write=FOLDER writes the logs themselves"
  exit 1
fi
