#!/usr/bin/env bash
# Renders the main window offscreen with the bundled sample at the period
# the finder gives and writes docs/screenshot.png, and the same with the
# "Find period" dialog over it as docs/find-period.png.
# Usage: scripts/make-screenshot.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target varnel-screenshot -j "$(nproc)"
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build_dir/varnel-screenshot" examples/frames-61.25.txt docs/screenshot.png \
    docs/find-period.png
echo "wrote docs/screenshot.png and docs/find-period.png"
