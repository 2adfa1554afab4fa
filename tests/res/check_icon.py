#!/usr/bin/env python3
"""Checks res/wendax.ico: one image of each size Windows asks for (16 to 48
for title bars, task bar, lists and icon views, 256 for large views), each
32-bit with an alpha channel that is really used, those up to 48 pixels as
DIBs (Windows before Vista cannot read PNG images) and only the 256-pixel one
as a PNG, and the file exactly what res/make_icon.py draws, so that the
script and the committed icon cannot part ways.

    python3 tests/res/check_icon.py [path/to/wendax.ico]
"""
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SIZES = [16, 20, 24, 32, 48, 256]
problems = []


def alpha_of_dib(data, n):
    size, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", data)
    if (size, width, height, bpp, compression) != (40, n, 2 * n, 32, 0):
        problems.append(f"{n}: DIB header {size, width, height, bpp, compression}")
        return []
    return list(data[40 + 3:40 + 4 * n * n:4])


def alpha_of_png(data, n):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        problems.append(f"{n}: not a PNG")
        return []
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if header != (n, n, 8, 6, 0, 0, 0):
        problems.append(f"{n}: PNG header {header}, not {n}x{n} 8-bit RGBA")
        return []
    raw = zlib.decompress(idat)
    stride = 4 * n + 1
    rows, previous = [], bytes(4 * n)
    for y in range(n):
        kind, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for i in range(len(line)):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind != 0:
                problems.append(f"{n}: PNG filter {kind} not expected")
                return []
        rows.append(bytes(line))
        previous = line
    return [a for row in rows for a in row[3::4]]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "res", "wendax.ico")
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if (reserved, kind) != (0, 1):
        print(f"{path}: not an icon file")
        return 1
    seen = []
    for i in range(count):
        w, h, colours, _, planes, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        n = w or 256
        seen.append(n)
        if (h or 256) != n or bpp != 32 or colours != 0:
            problems.append(f"entry {i}: {w}x{h}, {bpp} bpp, {colours} colours")
        image = data[offset:offset + length]
        alpha = alpha_of_png(image, n) if image[:4] == b"\x89PNG" else alpha_of_dib(image, n)
        if n == 256 and image[:4] != b"\x89PNG":
            problems.append(f"{n}: a DIB, where a PNG keeps the program small")
        if n < 256 and image[:4] == b"\x89PNG":
            problems.append(f"{n}: a PNG, which Windows before Vista cannot read")
        # A transparent background around an opaque picture.
        if alpha and not (0 in alpha and 255 in alpha):
            problems.append(f"{n}: the alpha channel is not used")
    if seen != SIZES:
        problems.append(f"sizes {seen}, not {SIZES}")

    sys.path.insert(0, os.path.join(ROOT, "res"))
    import make_icon
    if make_icon.ico([make_icon.draw(n) for n in make_icon.SIZES]) != data:
        problems.append("not what res/make_icon.py draws: run it and commit res/wendax.ico")

    for p in problems:
        print(f"{os.path.relpath(path)}: {p}")
    if not problems:
        print(f"{os.path.relpath(path)}: ok ({len(data)} bytes, sizes {seen})")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
