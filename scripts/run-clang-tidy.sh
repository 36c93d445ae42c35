#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the project's own
# sources, using the compile database of a build directory.
# Usage: scripts/run-clang-tidy.sh [build-dir] [extra run-clang-tidy arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true

if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "no $build_dir/compile_commands.json: configure the build first (make build)" >&2
    exit 2
fi
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [ -z "$runner" ]; then
    echo "run-clang-tidy not found (Debian package clang-tidy)" >&2
    exit 2
fi

# The files regex skips the generated moc, uic and rcc sources.
"$runner" -quiet -p "$build_dir" -j "$(nproc)" "$@" "$PWD/(src|tests|bench|scripts)/[^/]+(/[^/]+)?\.cpp$"
