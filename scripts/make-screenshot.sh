#!/usr/bin/env bash
# Renders the main window offscreen with the bundled sample and writes
# docs/screenshot.png. Usage: scripts/make-screenshot.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target varnel-screenshot -j "$(nproc)"
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build_dir/varnel-screenshot" examples/frames-61.25.txt docs/screenshot.png
echo "wrote docs/screenshot.png"
