#!/usr/bin/env python3
"""Checks the workshop's screenshot of a half-built computer while a part is dragged in
(PNG, any size): the board shows green in the case, and the outline of the held part's slot
shows as a light cyan highlight on it.

  check_ghost_shot.py SHOT.png
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shots"))
from pngread import read_png  # noqa: E402


def share(img, test):
    width, height, channels, rows = img
    hits = total = 0
    for y in range(0, height, 2):
        row = rows[y]
        for x in range(0, width, 2):
            r, g, b = row[x * channels], row[x * channels + 1], row[x * channels + 2]
            total += 1
            hits += bool(test(r, g, b))
    return hits / max(total, 1)


def main():
    img = read_png(sys.argv[1])
    checks = [
        ("the board shows green", lambda r, g, b: g > r + 25 and g > b + 5 and b < 90, 0.05),
        ("the slot's outline shows light cyan",
         lambda r, g, b: g > r + 60 and b > r + 60 and b > 150, 0.006),
    ]
    failed = 0
    for name, test, least in checks:
        got = share(img, test)
        ok = got >= least
        failed += not ok
        print("%s: %s (%.3f of the pixels, at least %.3f)" % ("ok" if ok else "FAILED", name, got, least))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
