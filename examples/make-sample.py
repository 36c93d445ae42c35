#!/usr/bin/env python3
"""Writes frames-61.25.txt: a bit stream of frames that repeat every 61.25
samples. Each frame starts with the same 16-bit sync word followed by
pseudo-random payload, so at a period of 61.25 the sync words line up in a
column of stripes on the left of the raster."""
import random

PERIOD = 61.25
SYNC = "1111100110101000"
FRAMES = 2400

rng = random.Random(1234)
bits = []
for k in range(FRAMES):
    start = round(k * PERIOD)
    end = round((k + 1) * PERIOD)
    payload = "".join(rng.choice("01") for _ in range(end - start - len(SYNC)))
    bits.append(SYNC + payload)
with open("frames-61.25.txt", "w") as out:
    out.write("".join(bits))
