#!/usr/bin/env python3
"""Checks the screenshot of the main room with two computers: the warm floor, the lit back
wall, the blue rug under the table and the two dark cases at their waypoints, the player card
and the green build button. Reads the PNG with zlib only.
    room_pixels.py SHOT.png"""
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "shots"))
from pngread import read_png  # noqa: E402


def read_png_pixels(path):
    w, h, channels, rows = read_png(path)
    return w, h, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def main():
    w, h, px = read_png_pixels(sys.argv[1])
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
