#!/usr/bin/env python3
"""Draws the picture beside the installer's welcome and finish pages, 164 x
314 pixels as those pages show it: the program's icon (res/make_icon.py's
drawing, 96 pixels) on a blue that darkens downwards, written as a 24-bit BMP,
the one kind of picture the pages take.

    python3 res/make_sidebar.py OUT.bmp

The installer's build runs it (installer/make_installer.cmake). Plain Python,
no imaging library.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icon  # noqa: E402

WIDTH, HEIGHT = 164, 314
ICON = 96
ICON_TOP = 40
TOP = (31, 63, 127)      # the icon's caption blue
BOTTOM = (12, 28, 66)


def picture():
    """Rows of (r, g, b), row 0 at the top."""
    icon = make_icon.draw(ICON).rgba()
    left = (WIDTH - ICON) // 2
    rows = []
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        back = tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))
        row = [back] * WIDTH
        if ICON_TOP <= y < ICON_TOP + ICON:
            for x, (r, g, b, a) in enumerate(icon[y - ICON_TOP]):
                k = a / 255
                row[left + x] = tuple(round(c * k + d * (1 - k)) for c, d in zip((r, g, b), back))
        rows.append(row)
    return rows


def bmp(rows):
    stride = (3 * WIDTH + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom up
        line = bytes(v for r, g, b in row for v in (b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + bytes(pixels)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sidebar.py OUT.bmp")
    with open(sys.argv[1], "wb") as out:
        out.write(bmp(picture()))


if __name__ == "__main__":
    main()
