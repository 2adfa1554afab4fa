#!/usr/bin/env python3
"""Draws Wendax's icon, a maximized window with arrows pushing out to its
corners, and writes it as res/wendax.ico: 32x32 and 16x16, 16 colours (4 bpp).

Run it by hand after changing the drawing (python3 res/make_icon.py); the
build uses the committed .ico and never runs this script.
"""
import os
import struct

# The standard 16-colour palette (R, G, B).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, SILVER, GRAY, BLUE, WHITE = 0, 4, 7, 8, 12, 15
CLEAR = None  # transparent


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[CLEAR] * size for _ in range(size)]

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.fill(x0, y0, x1, y0, colour)
        self.fill(x0, y1, x1, y1, colour)
        self.fill(x0, y0, x0, y1, colour)
        self.fill(x1, y0, x1, y1, colour)

    def arrow(self, x, y, dx, dy, length, head, colour):
        """An arrow whose tip is (x, y), pointing along (dx, dy) (each +-1)."""
        for i in range(length):
            self.px[y - i * dy][x - i * dx] = colour
        for i in range(1, head):
            self.px[y][x - i * dx] = colour
            self.px[y - i * dy][x] = colour


def draw(size):
    c = Canvas(size)
    if size == 32:
        top, bottom, bar = 2, 29, 6
    else:
        top, bottom, bar = 1, 14, 3
    last = size - 1
    # The window fills the whole picture: it is maximized.
    c.fill(0, top, last, bottom, WHITE)
    c.frame(0, top, last, bottom, BLACK)
    c.fill(1, top + 1, last - 1, top + bar, NAVY)
    if size == 32:
        c.fill(3, top + 3, 12, top + 4, SILVER)           # caption text
        c.fill(last - 7, top + 2, last - 2, top + bar - 1, SILVER)
        c.frame(last - 6, top + 3, last - 3, top + bar - 2, BLACK)  # maximize box
        # the small window it was, in the middle ...
        c.frame(11, 15, 20, 23, GRAY)
        c.fill(12, 16, 19, 17, NAVY)
        # ... pushed out to the four corners
        inner = top + bar + 2
        for x, y, dx, dy in ((3, inner, -1, -1), (last - 3, inner, 1, -1),
                             (3, bottom - 2, -1, 1), (last - 3, bottom - 2, 1, 1)):
            c.arrow(x, y, dx, dy, 6, 4, BLUE)
    else:
        c.fill(last - 3, top + 1, last - 1, top + bar, SILVER)  # maximize box
        c.px[top + 2][last - 2] = NAVY
        inner = top + bar + 2
        c.frame(6, 7, 9, 10, GRAY)
        for x, y, dx, dy in ((2, inner, -1, -1), (last - 2, inner, 1, -1),
                             (2, bottom - 2, -1, 1), (last - 2, bottom - 2, 1, 1)):
            c.arrow(x, y, dx, dy, 3, 3, BLUE)
    return c


def dib(canvas):
    """The icon image as a DIB: header, palette, 4-bpp colours, 1-bpp mask."""
    n = canvas.size
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colours = bytearray()
    mask = bytearray()
    for row in reversed(canvas.px):  # DIB rows run bottom up
        line = [0 if p is CLEAR else p for p in row]
        packed = bytes((line[i] << 4) | line[i + 1] for i in range(0, n, 2))
        colours += packed + b"\0" * (-len(packed) % 4)
        bits = 0
        for p in row:
            bits = (bits << 1) | (1 if p is CLEAR else 0)
        packed = bits.to_bytes(n // 8, "big")
        mask += packed + b"\0" * (-len(packed) % 4)
    return header + palette + bytes(colours) + bytes(mask)


def ico(canvases):
    images = [dib(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, data in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.size, c.size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wendax.ico")
    with open(path, "wb") as f:
        f.write(ico([draw(32), draw(16)]))
    print("wrote", path)
