#!/usr/bin/env bash
# Runs the benchmarks of the build in $1 and prints their figures.
set -euo pipefail
build=${1:-build}
"$build/bench/fight_bench"
"$build/bench/odds_bench"
for lines in 100000 1000000; do
  "$build/bench/window_bench" bare "$lines"
  "$build/bench/window_bench" window "$lines"
done
