#!/usr/bin/env python3
"""Checks the workshop's screenshot of a finished computer (PNG, any size): the computer
stands large in the middle of the frame, its board shows green through the cover, and the
lit wooden workbench is around it.

  check_shot.py SHOT.png
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shots"))
from shotcheck import run_checks  # noqa: E402


def main():
    background = (0x2A, 0x30, 0x38)
    checks = [
        # Boxes are fractions of the frame, from its top-left corner.
        ("the computer fills the middle of the frame", (0.26, 0.32, 0.52, 0.78),
         lambda r, g, b: abs(r - background[0]) + abs(g - background[1]) + abs(b - background[2]) > 24,
         0.85),
        ("the board shows green", (0.31, 0.30, 0.44, 0.55),
         lambda r, g, b: g > r + 25 and g > b + 5, 0.15),
        ("the wooden workbench is lit", (0.565, 0.58, 0.655, 0.66),
         lambda r, g, b: r > 110 and r > g + 25 and g > b + 10, 0.5),
        ("the screws stand out on the cover", (0.234, 0.328, 0.249, 0.345),
         lambda r, g, b: r > 150 and g > 150 and b > 150, 0.03),
    ]
    return run_checks(sys.argv[1], checks)


if __name__ == "__main__":
    sys.exit(main())
