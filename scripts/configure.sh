#!/usr/bin/env bash
# configure.sh BUILD_DIR [cmake options...]: configures a build folder with
# the given options (quick when it is configured already).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
log=$(mktemp)
if ! cmake -S "$root" -B "$build" "${generator[@]}" "$@" >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
