#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# and only those that are missing.
set -euo pipefail

packages=(
    cmake make g++ pkg-config ccache
    qtbase5-dev qtbase5-dev-tools qtbase5-private-dev
    libbenchmark-dev libfftw3-dev libpng-dev
    xvfb xauth xdotool xclip imagemagick
    desktop-file-utils libxml2-utils binutils-mingw-w64-x86-64
    clang-format-14
)
[ "${1:-}" = "--sanitize" ] && packages+=(clang libclang-rt-14-dev)
[ "${1:-}" = "--tidy" ] && packages+=(clang-tidy)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
