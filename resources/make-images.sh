#!/usr/bin/env bash
# Draws the embedded images and the application icons (ImageMagick).
# The PNGs are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p img

# A raster of coloured points in rows, the program's own picture.
icon() {
    local size=$1 out=$2
    local cell=$((size / 8)) draw=()
    local colors=("#fa0a0a" "#0afafa" "#fa0a0a" "#fa0a0a" "#0afafa" "#fa0a0a" "#0afafa" "#0afafa")
    for row in 0 1 2 3 4 5 6 7; do
        for col in 0 1 2 3 4 5 6 7; do
            local c=${colors[$(((row * 3 + col) % 8))]}
            local x=$((col * cell)) y=$((row * cell))
            draw+=(-fill "$c" -draw "rectangle $x,$y $((x + cell - 2)),$((y + cell - 2))")
        done
    done
    convert -size "${size}x${size}" xc:black "${draw[@]}" "PNG32:$out"
}

icon 94 img/icon_t64.png

# A folder with a bit stream coming out of it.
convert -size 32x32 xc:none \
    -fill "#e0b040" -stroke "#806020" -draw "polygon 2,9 12,9 14,11 29,11 29,27 2,27" \
    -fill "#f8d870" -draw "polygon 2,27 6,15 31,15 29,27" \
    PNG32:img/fileopen.png

# Two sheets, the front one with rows of points.
convert -size 128x128 xc:none \
    -fill "#d0d0d0" -stroke "#505050" -strokewidth 3 -draw "rectangle 14,10 82,92" \
    -fill white -draw "rectangle 44,36 114,118" \
    -stroke none -fill "#fa0a0a" -draw "rectangle 54,50 66,60" -draw "rectangle 90,50 102,60" \
    -fill "#0afafa" -draw "rectangle 72,50 84,60" -draw "rectangle 54,70 66,80" \
    -fill "#fa0a0a" -draw "rectangle 72,70 84,80" -draw "rectangle 90,90 102,100" \
    -fill "#0afafa" -draw "rectangle 90,70 102,80" -draw "rectangle 54,90 66,100" -draw "rectangle 72,90 84,100" \
    PNG32:img/copy.png

# Application icons for the Linux install (hicolor theme) and the Windows
# executable.
icons=../platform/linux/icons
mkdir -p ../platform/windows "$icons"
for s in 32 64 128; do icon "$s" "$icons/varnel-$s.png"; done
convert "$icons/varnel-128.png" "$icons/varnel-64.png" "$icons/varnel-32.png" ../platform/windows/varnel.ico
