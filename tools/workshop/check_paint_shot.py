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
from shotcheck import run_checks  # noqa: E402


def main():
    checks = [
        # Boxes are fractions of the frame, from its top-left corner: the cover of the case.
        ("the red stroke shows on the cover", (0.25, 0.30, 0.48, 0.75),
         lambda r, g, b: r > 90 and r > g + 40 and r > b + 40, 0.08),
        ("the case's far wall shows blue through the cover", (0.25, 0.30, 0.48, 0.75),
         lambda r, g, b: b > r + 25 and b > g + 5, 0.08),
    ]
    return run_checks(sys.argv[1], checks)


if __name__ == "__main__":
    sys.exit(main())
