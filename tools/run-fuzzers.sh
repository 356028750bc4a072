#!/usr/bin/env bash
# Runs each fuzzer of the build in $1 for $2 seconds, starting from the seed
# corpus in tests/fuzz/corpus; what they find new stays in a scratch folder.
# A crash fails the run; its input is kept in $1/crashes. A target with a
# dictionary (tests/fuzz/<target>.dict) gets it: the words of its format.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/crashes"
failed=0
for target in convert herofile fight odds; do
  scratch=$(mktemp -d)
  echo "== $target: $seconds s"
  dict=()
  [[ -f "$root/tests/fuzz/$target.dict" ]] && dict=(-dict="$root/tests/fuzz/$target.dict")
  if ! ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" "${dict[@]}" \
      "$scratch" "$root/tests/fuzz/corpus/$target" 2>"$build/$target.log"; then
    echo "FAILED: $target (see $build/$target.log and $build/crashes)"
    tail -40 "$build/$target.log"
    failed=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$build/$target.log" | tail -2
  fi
  rm -rf "$scratch"
done
exit $failed
