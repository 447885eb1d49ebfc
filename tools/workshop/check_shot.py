#!/usr/bin/env python3
"""Checks the workshop's screenshot of a finished computer (PNG, any size): the computer
stands large in the middle of the frame, its board shows green through the cover, and the
lit wooden workbench is around it.

  check_shot.py SHOT.png
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def share(img, box, test):
    width, height, channels, rows = img
    x0, y0, x1, y1 = int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height)
    hits = total = 0
    for y in range(y0, y1, 2):
        row = rows[y]
        for x in range(x0, x1, 2):
            r, g, b = row[x * channels], row[x * channels + 1], row[x * channels + 2]
            total += 1
            hits += bool(test(r, g, b))
    return hits / max(total, 1)


def main():
    img = read_png(sys.argv[1])
    background = (0x2A, 0x30, 0x38)
    checks = [
        # Boxes are fractions of the frame, from its top-left corner.
        ("the computer fills the middle of the frame", (0.26, 0.32, 0.52, 0.78),
         lambda r, g, b: abs(r - background[0]) + abs(g - background[1]) + abs(b - background[2]) > 24,
         0.85),
        ("the board shows green", (0.31, 0.30, 0.44, 0.55),
         lambda r, g, b: g > r + 25 and g > b + 5, 0.15),
        ("the wooden workbench is lit", (0.62, 0.58, 0.74, 0.70),
         lambda r, g, b: r > 110 and r > g + 25 and g > b + 10, 0.5),
        ("the screws stand out on the cover", (0.235, 0.30, 0.255, 0.335),
         lambda r, g, b: r > 150 and g > 150 and b > 150, 0.03),
    ]
    failed = 0
    for name, box, test, least in checks:
        got = share(img, box, test)
        ok = got >= least
        failed += not ok
        print("%s: %s (%.2f of the pixels, at least %.2f)" % ("ok" if ok else "FAILED", name, got, least))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
