#!/usr/bin/env bash
# run_fuzzer.sh PROGRAM CORPUS WORK SECONDS [more seed folders, libFuzzer options...]
# Fuzzes for SECONDS from the seeds of CORPUS (and of the seed folders given
# after SECONDS), which stay untouched: the
# inputs found go to the folder WORK (kept for the next run), or to a
# temporary folder removed afterwards when WORK is "-". An input that
# crashes, leaks, runs over 10 seconds or takes the process over 2 GiB is a
# finding, saved beside WORK in WORK-findings/ (in the current folder for
# "-"). The last lines give the executions and the coverage.
set -euo pipefail
program=$1 corpus=$2 work=$3 seconds=$4
shift 4
findings=./
if [ "$work" = - ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
else
  mkdir -p "$work" "$work-findings"
  findings=$work-findings/
fi
"$program" "$work" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$findings" -print_final_stats=1 "$@"
