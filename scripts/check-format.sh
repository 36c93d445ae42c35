#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it.
# The formatter is pinned to one major version: another version formats
# some constructs differently and would flag untouched files.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
    echo "$formatter not found (Debian package clang-format-14; scripts/install-deps.sh installs it)" >&2
    exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    "$formatter" -i "${files[@]}"
    exit 0
fi
if ! "$formatter" --dry-run --Werror "${files[@]}"; then
    echo "Formatting differs from .clang-format: run scripts/check-format.sh --fix" >&2
    exit 1
fi
echo "Formatting matches .clang-format (${#files[@]} files)"
