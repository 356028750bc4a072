#!/usr/bin/env bash
# Writes docs/screenshot.png from the build in $1.
set -euo pipefail
build=${1:-build}
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build/tools/fehdomat_screenshot" docs/screenshot.png
echo "wrote docs/screenshot.png"
