#!/usr/bin/env python3
"""Writes gapped-frames.txt: frames that come with random gaps, as packets
do. Each frame is a 24-bit sync word and 100 random bits, followed by a gap
of 0 to 1000 random bits; then 2 % of all bits are flipped. No period lines
the frames up; a row at each match of the sync word does."""
import random

SYNC = "110100101110001010011101"
LENGTH = 160000

rng = random.Random(2025)
bits = [rng.choice("01") for _ in range(37)]
while len(bits) < LENGTH:
    bits += SYNC
    bits += [rng.choice("01") for _ in range(100 + rng.randint(0, 1000))]
bits = ["10"[int(b)] if rng.random() < 0.02 else b for b in bits[:LENGTH]]
with open("gapped-frames.txt", "w") as out:
    out.write("".join(bits))
