#!/usr/bin/env python3
"""Draws Wendax's icon, a maximized window with arrows pushing out to its
corners, and writes it as res/wendax.ico: 16, 20, 24, 32, 48 and 256
pixels, 32-bit colour with alpha. Up to 48 pixels (every size Windows 2000
and XP show) the images are DIBs, which every icon reader knows; only the
256-pixel one, which Windows uses from Vista on, is a PNG: as a DIB it alone
would make the icon, and so the program and the installer, some 260 KB bigger.

    python3 res/make_icon.py             writes res/wendax.ico
    python3 res/make_icon.py --png DIR   also writes each image as DIR/wendax-N.png

Run it by hand after changing the drawing; the build uses the committed .ico
and never runs this script. Plain Python, no imaging library.
"""
import argparse
import os
import struct
import zlib

SIZES = (16, 20, 24, 32, 48, 256)
PNG_FROM = 256  # this size and larger are stored as PNG

FRAME = (32, 32, 32)
CLIENT = (255, 255, 255)
TITLE = (31, 63, 127)      # the caption bar
TITLE_TEXT = (200, 212, 232)
SMALL = (128, 128, 128)    # the small window it was
SMALL_TITLE = (96, 128, 176)
ARROW = (0, 102, 230)


class Canvas:
    """Premultiplied RGBA floats, row 0 at the top."""

    def __init__(self, size):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def _over(self, x, y, colour, coverage):
        if coverage <= 0:
            return
        r, g, b = (c / 255.0 for c in colour)
        dr, dg, db, da = self.px[y][x]
        k = 1.0 - coverage
        self.px[y][x] = (r * coverage + dr * k, g * coverage + dg * k,
                         b * coverage + db * k, coverage + da * k)

    def rect(self, x0, y0, x1, y1, colour):
        """Fills whole pixels: columns x0..x1-1, rows y0..y1-1."""
        for y in range(max(0, y0), min(self.size, y1)):
            for x in range(max(0, x0), min(self.size, x1)):
                self._over(x, y, colour, 1.0)

    def frame(self, x0, y0, x1, y1, width, colour):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0 + width, x0 + width, y1 - width, colour)
        self.rect(x1 - width, y0 + width, x1, y1 - width, colour)

    def polygon(self, points, colour, samples=4):
        """Fills a polygon given in pixel coordinates, edges smoothed by
        sampling each pixel samples x samples times."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        step = 1.0 / samples
        for y in range(max(0, int(min(ys))), min(self.size, int(max(ys)) + 1)):
            for x in range(max(0, int(min(xs))), min(self.size, int(max(xs)) + 1)):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step, points):
                            hits += 1
                self._over(x, y, colour, hits / (samples * samples))

    def rgba(self):
        """Rows of straight (not premultiplied) 8-bit RGBA tuples."""
        rows = []
        for row in self.px:
            out = []
            for r, g, b, a in row:
                if a <= 0:
                    out.append((0, 0, 0, 0))
                else:
                    out.append(tuple(min(255, round(c / a * 255)) for c in (r, g, b)) +
                               (round(a * 255),))
            rows.append(out)
        return rows


def inside(x, y, points):
    """Even-odd rule."""
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def draw(n):
    c = Canvas(n)
    u = n / 32.0                      # one pixel of the 32-pixel design
    line = max(1, round(u))           # frame width
    top = round(2 * u)                # a maximized window, a little wider than tall
    bottom = n - top
    bar = max(3, round(6 * u))        # caption bar height inside the frame

    c.rect(0, top, n, bottom, CLIENT)
    c.frame(0, top, n, bottom, line, FRAME)
    c.rect(line, top + line, n - line, top + line + bar, TITLE)
    if n >= 24:
        # caption text and the maximize box
        c.rect(round(4 * u), top + line + round(bar * 0.35), round(14 * u),
               top + line + round(bar * 0.65), TITLE_TEXT)
    box = max(2, round(bar * 0.6))
    bx = n - line - round(bar * 0.3) - box
    by = top + line + (bar - box) // 2
    c.frame(bx, by, bx + box, by + box, max(1, round(u * 0.75)), CLIENT)

    # The small window it was, in the middle ...
    inner_top = top + line + bar
    half_w = max(2, round(5 * u))
    half_h = max(2, round(4 * u))
    x0 = (n - 2 * half_w) // 2
    y0 = inner_top + (bottom - line - inner_top - 2 * half_h) // 2
    c.rect(x0, y0, x0 + 2 * half_w, y0 + 2 * half_h, CLIENT)
    c.frame(x0, y0, x0 + 2 * half_w, y0 + 2 * half_h, line, SMALL)
    c.rect(x0 + line, y0 + line, x0 + 2 * half_w - line, y0 + line + max(1, round(2 * u)),
           SMALL_TITLE)

    # ... pushed out to the four corners: arrows with a right-angled head, drawn
    # once for the top left corner and mirrored; lines one pixel wide stay on
    # whole pixels, so that the small images are sharp.
    width = max(1, round(1.25 * u))
    head = max(3, round(5 * u))
    shaft = max(3, round(6.5 * u))
    ax = line + max(1, round(1.5 * u))
    ay = inner_top + max(1, round(1.5 * u))
    for mirror_x in (False, True):
        for mirror_y in (False, True):
            def cells(x0, y0, x1, y1):
                if mirror_x:
                    x0, x1 = n - x1, n - x0
                if mirror_y:
                    y0, y1 = bottom - line - (y1 - inner_top), bottom - line - (y0 - inner_top)
                return x0, y0, x1, y1

            def point(x, y):
                return (n - x if mirror_x else x,
                        bottom - line - (y - inner_top) if mirror_y else y)

            c.rect(*cells(ax, ay, ax + head, ay + width), ARROW)
            c.rect(*cells(ax, ay, ax + width, ay + head), ARROW)
            if width == 1:
                for i in range(1, shaft):
                    c.rect(*cells(ax + i, ay + i, ax + i + 1, ay + i + 1), ARROW)
            else:
                d = width / 2 ** 0.5
                c.polygon([point(ax, ay + d), point(ax + d, ay), point(ax + shaft, ay + shaft - d),
                           point(ax + shaft - d, ay + shaft)], ARROW)
    return c


# --- files -----------------------------------------------------------------------

def png(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    n = canvas.size
    raw = bytearray()
    previous = bytes(4 * n)
    for row in canvas.rgba():
        line = bytes(v for p in row for v in p)
        # Per row the filter that leaves the smallest bytes, as libpng guesses.
        candidates = [bytes([0]) + line,
                      bytes([1]) + bytes((line[i] - (line[i - 4] if i >= 4 else 0)) & 255
                                         for i in range(len(line))),
                      bytes([2]) + bytes((line[i] - previous[i]) & 255 for i in range(len(line)))]
        raw += min(candidates, key=lambda c: sum(min(b, 256 - b) for b in c[1:]))
        previous = line
    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def dib(canvas):
    """A 32-bit DIB with its AND mask (set where fully transparent)."""
    n = canvas.size
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    mask = bytearray()
    stride = (n + 31) // 32 * 4
    for row in reversed(canvas.rgba()):  # DIB rows run bottom up
        colours += bytes(v for r, g, b, a in row for v in (b, g, r, a))
        bits = 0
        for p in row:
            bits = (bits << 1) | (1 if p[3] == 0 else 0)
        bits <<= stride * 8 - n
        mask += bits.to_bytes(stride, "big")
    return header + bytes(colours) + bytes(mask)


def ico(canvases):
    images = [png(c) if c.size >= PNG_FROM else dib(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, data in zip(canvases, images):
        side = c.size % 256  # 0 means 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--png", metavar="DIR", help="also write each image as a PNG here")
    args = parser.parse_args()
    canvases = [draw(n) for n in SIZES]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wendax.ico")
    data = ico(canvases)
    with open(path, "wb") as f:
        f.write(data)
    print(f"wrote {path} ({len(data)} bytes)")
    if args.png:
        os.makedirs(args.png, exist_ok=True)
        for c in canvases:
            with open(os.path.join(args.png, f"wendax-{c.size}.png"), "wb") as f:
                f.write(png(c))
