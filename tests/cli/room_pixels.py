#!/usr/bin/env python3
"""Checks the screenshot of the main room with two computers: the warm floor, the lit back
wall, the blue rug under the table and the two dark cases at their waypoints, the player card
and the green build button. Reads the PNG with zlib only.
    room_pixels.py SHOT.png"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, w, h, ct = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ct = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ct in (2, 6), "8-bit RGB or RGBA only"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if ct == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])


def main():
    w, h, px = read_png(sys.argv[1])
    assert (w, h) == (1280, 720), "size %dx%d" % (w, h)
    fails = []

    def check(name, x, y, test):
        # The region's mean colour around (x, y) in fractions of the frame, y from the top.
        cx, cy = int(x * w), int(y * h)
        pts = [px(cx + dx, cy + dy) for dx in range(-3, 4) for dy in range(-3, 4)]
        r, g, b = (sum(p[i] for p in pts) / len(pts) for i in range(3))
        if not test(r, g, b):
            fails.append("%s at (%d, %d): %.0f %.0f %.0f" % (name, cx, cy, r, g, b))

    check("warm floor", 0.5, 0.85, lambda r, g, b: r > g > b and r > 110)
    check("lit back wall", 0.45, 0.05, lambda r, g, b: r + g + b > 240 and r >= b)
    check("blue rug", 0.5, 0.62, lambda r, g, b: b > r + 20 and b > 100)
    check("computer at the left waypoint", 0.285, 0.48, lambda r, g, b: r + g + b < 120)
    check("computer at the right waypoint", 0.715, 0.50, lambda r, g, b: r + g + b < 120)
    check("player card", 0.25, 0.17, lambda r, g, b: r + g + b < 150)
    check("build button", 0.885, 0.08, lambda r, g, b: g > r + 40 and g > b)
    if fails:
        print("\n".join(fails))
        sys.exit(1)
    print("room screenshot reads as expected")


main()
