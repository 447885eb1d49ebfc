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
from shotcheck import WHOLE_FRAME, run_checks  # noqa: E402


def main():
    checks = [
        ("the board shows green", WHOLE_FRAME, lambda r, g, b: g > r + 25 and g > b + 5 and b < 90, 0.05),
        ("the slot's outline shows light cyan", WHOLE_FRAME,
         lambda r, g, b: g > r + 60 and b > r + 60 and b > 150, 0.006),
    ]
    return run_checks(sys.argv[1], checks, digits=3)


if __name__ == "__main__":
    sys.exit(main())
