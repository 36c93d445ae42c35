#!/bin/sh
# Writes the real-file fixtures of the period finder's tests into
# tests/fixtures/realframes/, with frames.tsv: each file, the length of its
# frame in bytes and the byte where a frame starts (taken from the file's
# own header). Needs ImageMagick, sox, ffmpeg, tar and e2fsprogs (Debian:
# imagemagick sox ffmpeg tar e2fsprogs); the tests only read the files.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/tests/fixtures/realframes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*
manifest="$out/frames.tsv"
printf '# file\tframe bytes\tframe start byte\n' > "$manifest"

# Little-endian 32-bit and 16-bit numbers at a byte offset of a file.
le32() { od -An -tu4 -j "$2" -N4 --endian=little "$1" | tr -d ' '; }
le16() { od -An -tu2 -j "$2" -N2 --endian=little "$1" | tr -d ' '; }
record() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >> "$manifest"; }

# Pictures: rows of pixels at widths whose rows are not a multiple of 4
# bytes (a BMP row is padded to one, a PPM or PGM row is not).
bmp() { # name source geometry
    convert "$2" -resize "$3!" -type TrueColor "BMP3:$out/$1"
    width=$(le32 "$out/$1" 18)
    record "$1" $(((width * 3 + 3) / 4 * 4)) "$(le32 "$out/$1" 10)"
}
pnm() { # name source geometry bytes-per-pixel
    convert "$2" -resize "$3!" "$out/$1"
    width=${3%x*}
    height=${3#*x}
    # The pixels fill the file after its text header.
    size=$(wc -c < "$out/$1")
    record "$1" $((width * $4)) $((size - width * height * $4))
}
bmp rose-70.bmp rose: 70x46
bmp wizard-101.bmp wizard: 101x135
pnm logo-150.ppm logo: 150x112 3
pnm granite-123.pgm granite: 123x123 1
pnm netscape-91.ppm netscape: 91x61 3

# PCM audio: a frame is one sample of every channel. A tone and some noise,
# different in each channel.
wav() { # name rate channels bits seconds synth...
    name=$1 rate=$2 channels=$3 bits=$4 seconds=$5
    shift 5
    sox -n -r "$rate" -c "$channels" -b "$bits" -e "$([ "$bits" = 8 ] && echo unsigned || echo signed)" \
        "$out/$name" synth "$seconds" "$@" vol 0.5
    data=$(grep -obUa data "$out/$name" | head -1 | cut -d: -f1)
    record "$name" $((channels * bits / 8)) $((data + 8))
}
wav mono-8.wav 8000 1 8 2 sine 440 pinknoise
wav stereo-8.wav 8000 2 8 2 sine 300 brownnoise
wav mono-16.wav 8000 1 16 2 sine 523 pinknoise
wav stereo-16.wav 8000 2 16 1.5 sine 440 sine 660
wav stereo-24.wav 8000 2 24 1 square 200 pinknoise

# MPEG transport streams of 188-byte packets from test sources.
ts() { # name ffmpeg-arguments...
    name=$1
    shift
    ffmpeg -loglevel error -y "$@" -f mpegts "$out/$name"
    record "$name" 188 0
}
ts testsrc.ts -f lavfi -i testsrc=size=96x64:rate=10 -t 2 -c:v mpeg2video -b:v 200k
ts bars-audio.ts -f lavfi -i smptebars=size=64x48:rate=10 -f lavfi -i sine=f=440:r=16000 -t 2 \
    -c:v mpeg2video -c:a mp2 -b:a 64k
ts mandel-cbr.ts -f lavfi -i mandelbrot=size=64x48:rate=5 -t 2 -c:v mpeg2video -b:v 100k -muxrate 400k
ts life-h264.ts -f lavfi -i life=size=64x48:rate=10 -t 3 -c:v libx264 -preset ultrafast
ts tone-only.ts -f lavfi -i sine=f=1000:r=22050 -t 3 -c:a mp2 -b:a 96k

# tar archives of small files of several sizes, 512-byte blocks.
tarball() { # name count seed
    dir="$work/${1%.tar}"
    mkdir -p "$dir"
    i=0
    while [ "$i" -lt "$2" ]; do
        size=$(((i * 7919 + $3 * 131) % 1400 + 20))
        head -c "$size" /dev/urandom | base64 > "$dir/file-$i.txt"
        i=$((i + 1))
    done
    tar --format=ustar --owner=0 --group=0 --mtime=2026-01-01 -C "$work" -cf "$out/$1" "${1%.tar}"
    record "$1" 512 0
}
tarball notes.tar 40 1
tarball logs.tar 60 2
tarball mixed.tar 30 3
tarball small.tar 80 4
tarball docs.tar 50 5

# File-system images: 256-byte inodes, the table filled by files made at
# mkfs time; short files live inside their inodes.
fsimage() { # name type count options...
    name=$1 type=$2 count=$3
    shift 3
    dir="$work/${name%.img}"
    mkdir -p "$dir"
    i=0
    while [ "$i" -lt "$count" ]; do
        printf 'entry %d\n' "$i" > "$dir/f$i"
        i=$((i + 1))
    done
    E2FSPROGS_FAKE_TIME=1767225600 mke2fs -q -F -t "$type" -b 1024 -I 256 -N $((count + 32)) -d "$dir" "$@" \
        -U 0b3e2f1c-0000-4000-8000-000000000001 -E root_owner=0:0 "$out/$name" 192
    record "$name" 256 "$(($(le32 "$out/$name" $((2048 + 8))) * 1024))"
}
fsimage ext4-a.img ext4 300 -O inline_data,^has_journal
fsimage ext4-b.img ext4 250 -O inline_data,^has_journal,^resize_inode
fsimage ext4-c.img ext4 400 -O inline_data,^has_journal,^metadata_csum
fsimage ext2-a.img ext2 300 -O inline_data
fsimage ext2-b.img ext2 200 -O inline_data,^dir_index
