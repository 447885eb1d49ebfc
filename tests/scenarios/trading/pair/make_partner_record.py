#!/usr/bin/env python3
"""Writes partner.json, the second player of the two-window trade: the workshop scenarios'
player record (../../data/workshop_parts.json) under another name and hash, each part with a
hash of its own. Run it after that record changes."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
record = json.load(open(os.path.join(HERE, "..", "..", "data", "workshop_parts.json"), encoding="utf-8"))
record["userName"] = "Bea Volt"
record["userHash"] = "bEaVoLt0000000000000000001"[:25]
record["avatarId"] = 5
n = 0
for kind, parts in record["inventory"].items():
    for part in parts:
        if isinstance(part, dict) and "hwHash" in part:
            n += 1
            part["hwHash"] = "B%04d" % n
with open(os.path.join(HERE, "partner.json"), "w", encoding="utf-8") as f:
    json.dump(record, f, indent=1, ensure_ascii=False)
    f.write("\n")
