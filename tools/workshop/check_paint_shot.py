#!/usr/bin/env python3
"""Checks the workshop's screenshot after a red stroke was painted across the case's cover
(tests/scenarios/workshop_paint.txt, PNG of any size): the stroke shows on the cover, and
the far wall of the case shows the blue chosen on the palette.

  check_paint_shot.py SHOT.png
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shots"))
from pngread import read_png  # noqa: E402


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
    checks = [
        # Boxes are fractions of the frame, from its top-left corner: the cover of the case.
        ("the red stroke shows on the cover", (0.25, 0.30, 0.48, 0.75),
         lambda r, g, b: r > 90 and r > g + 40 and r > b + 40, 0.08),
        ("the case's far wall shows blue through the cover", (0.25, 0.30, 0.48, 0.75),
         lambda r, g, b: b > r + 25 and b > g + 5, 0.08),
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
