#!/usr/bin/env python3
"""Writes desktop_FAMILY.json and desktop_FAMILY.txt for every system family but Linux (whose
desktop the order scenario shows): the family's player of user_FAMILY.json with its system
installed on the computer, the free programs and a few games on its desktop, old drivers,
viruses and junk, and two owned programs; the script opens the desktop, the installer, the
uninstaller and each maintenance program, one "screenshot" step each, to look at (run with
--screenshots DIR). Run it after changing the user records or the record format."""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CAT = json.load(open(os.path.join(HERE, "..", "..", "..", "..", "assets", "HardWareController.json")))
FAMILIES = ["XP", "7", "WINDOWS", "11", "MACOS"]
FREE = ["DRIVERPACK", "CCLEANER", "GEEKBENCH", "WALL", "CHROME"]
INSTALLED = ["AVAST", "ESET", "CSGO", "MINECRAFT", "PORTAL2"]
OWNED = [("GTAV", "G0001"), ("WITCHER3", "G0002")]
MAINTENANCE = ["DRIVERPACK", "CCLEANER", "AVAST", "ESET", "GEEKBENCH"]


def program(name, hash_=""):
    if name in FREE:
        return {"prefabIndex": 0, "iconIndex": 0, "rarity": 0, "rating": 0.0, "factoryPrice": 0.0,
                "hwHash": "", "minimumRequiredLevel": 0, "programName": name, "version": "",
                "licDuration": 7}
    for e in CAT["osPList"]:
        if e["obj"]["programName"] == name:
            p = copy.deepcopy(e["obj"])
            p["hwHash"] = hash_ or ("P" + name[:4]).ljust(5, "0")[:5]
            return p
    raise SystemExit("no program " + name)


for family in FAMILIES:
    user = json.load(open(os.path.join(HERE, "user_%s.json" % family)))
    system = user["inventory"]["os"].pop(0)
    soft = user["inventory"]["pc"][0]["softWare"]
    soft["os"] = system
    soft.update({"OSInstalled": True, "viruses": 2, "trashSize": 310, "driversRelevance": 1,
                 "programs": [program(n) for n in FREE + INSTALLED]})
    user["inventory"]["osP"] = [program(n, h) for n, h in OWNED]
    with open(os.path.join(HERE, "desktop_%s.json" % family), "w") as f:
        json.dump(user, f, indent=1)
        f.write("\n")

    desk = '"Canvas/P0001/Screen/[%s] OSWorkSpace' % family
    tiles = "TaskBar/ProgramTilesContent" if family == "MACOS" else (
        "WorkSpace/ProgramTilesContent/Scroll View/Viewport/Content" if family == "11"
        else "WorkSpace/ProgramTilesContent")
    lines = [
        "# The %s family's desktop, its installer, uninstaller and maintenance programs, to look"
        % family,
        "# at (written by make_desktops.py; run with --screenshots DIR).",
        "pref User desktop_%s.json" % family,
        "load GameLoading", "seconds 4.5", "expect scene Main", "frames 30",
        "drag Room0/0 Room0/WorkTable", "seconds 1.5", "tap Canvas/PCActions/RunButton",
        "frames 5", "tap Canvas/P0001/PowerButton", "seconds 20",
        'expect active %s"' % desk, "screenshot desktop_%s" % family,
        'tap %s/WorkSpace/ProgramsInstallerButton"' % desk, "seconds 1",
        "screenshot desktop_%s_installer" % family,
        'tap %s/WorkSpace/ProgramsUninstallerButton"' % desk, "seconds 1",
        "screenshot desktop_%s_uninstaller" % family,
    ]
    for name in MAINTENANCE:
        lines += ['tap %s/%s/%s"' % (desk, tiles, name), "seconds 1",
                  "screenshot desktop_%s_%s" % (family, name)]
    with open(os.path.join(HERE, "desktop_%s.txt" % family), "w") as f:
        f.write("\n".join(lines) + "\n")
