#!/usr/bin/env bash
# Runs the benchmarks of the build in $1 and prints their figures; the fights
# through the window run three times each, as this machine's timings vary.
set -euo pipefail
build=${1:-build}
"$build/bench/fight_bench"
"$build/bench/odds_bench"
for run in 1 2 3; do
  "$build/bench/window_bench" bare 1000000
  "$build/bench/window_bench" bare-paced 1000000
  "$build/bench/window_bench" window 1000000
  "$build/bench/window_bench" window 3000000
done
# Far past the log's memory bound: memory must stay flat.
"$build/bench/window_bench" window-for 60
"$build/bench/liveodds_bench" keystroke
"$build/bench/liveodds_bench" typing
"$build/bench/liveodds_bench" cancel
# The core as WebAssembly under Node.js, beside the native core.
FEHDOMAT_CORE_REFERENCE="$build/tests/core_reference" FEHDOMAT_WEB_CORE=build/web-core/web/core \
  node bench/web_core_bench.mjs
# The web app in headless Chromium (make web-build first), and Lighthouse on it.
node bench/web_app_bench.mjs
bench/web_lighthouse.sh
# WebKitGTK: the first chance after a reload that follows the largest typical
# solve and its Chancen view (target: 5 s at most), and after a small one.
xvfb-run -a node bench/web_webkit_reload.mjs 3
FEHDOMAT_SMALL=1 xvfb-run -a node bench/web_webkit_reload.mjs 1
