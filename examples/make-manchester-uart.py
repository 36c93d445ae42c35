#!/usr/bin/env python3
"""Writes manchester-uart.txt: a Manchester-coded (IEEE: 01 is 1) UART
capture, 8 data bits, no parity, 1 stop bit and 2 idle bits before each
character. The characters are 16-byte messages "Varnel frame NNN" with a
running number. Three chips are flipped, as noise would, and the text is
wrapped at 64 characters a line, so it reads with "Text 0/1, others
skipped" (varnel-cli --input text-01)."""
import random

MESSAGES = 400

line = []
for n in range(MESSAGES):
    for byte in ("Varnel frame %03d" % n).encode("ascii"):
        line += [1, 1, 0]
        line += [(byte >> k) & 1 for k in range(8)]
        line += [1]
chips = []
for bit in line:
    chips += [0, 1] if bit else [1, 0]
rng = random.Random(24)
for at in rng.sample(range(len(chips)), 3):
    chips[at] ^= 1
text = "".join(str(c) for c in chips)
with open("manchester-uart.txt", "w") as out:
    for at in range(0, len(text), 64):
        out.write(text[at:at + 64] + "\n")
