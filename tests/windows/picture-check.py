#!/usr/bin/env python3
"""Checks a picture that screenshot.py wrote of a window under Wine (8-bit
RGB, unfiltered rows), and exits with the reason where it fails.

    picture-check.py background SHOT.png
        at least a tenth of the picture is the user's skin's background
        colour (#209040)
    picture-check.py lit SHOT.png X Y
        the on/off button around (X, Y) is lit: its red symbol shows"""

import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    width, height = struct.unpack(">II", data[16:24])
    chunks, pos = b"", 8
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        if data[pos + 4:pos + 8] == b"IDAT":
            chunks += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(chunks)
    stride = 1 + 3 * width
    pixel = lambda x, y: raw[y * stride + 1 + 3 * x:y * stride + 4 + 3 * x]
    return width, height, pixel


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "background":
        width, height, pixel = read_png(sys.argv[2])
        green = sum(1 for y in range(height) for x in range(width) if pixel(x, y) == bytes((0x20, 0x90, 0x40)))
        if green < width * height // 10:
            sys.exit(f"the user's skin is not drawn: {green} pixels of its background colour")
    elif len(sys.argv) == 5 and sys.argv[1] == "lit":
        width, height, pixel = read_png(sys.argv[2])
        cx, cy = int(sys.argv[3]), int(sys.argv[4])
        # Lit, the symbol and its glow are a bright red (some 2000 pixels of
        # this square); off, the symbol is grey and the face dark (none).
        red = sum(1 for y in range(max(0, cy - 50), min(height, cy + 50)) for x in range(max(0, cx - 50), min(width, cx + 50))
                  if pixel(x, y)[0] > 180 and pixel(x, y)[1] < 90 and pixel(x, y)[2] < 90)
        if red < 500:
            sys.exit(f"the on/off button shows off: {red} red pixels at its symbol")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
