#!/usr/bin/env python3
"""Writes desktop_order.json, the player the desktop scenario starts from: the computer of
user_LINUX.json with Linux installed, old drivers, viruses and junk files, handed over by a
customer whose accepted order asks for a game, fresh drivers and a clean system; the player
owns the game and an antivirus. Run it after changing user_LINUX.json or the record."""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CAT = json.load(open(os.path.join(HERE, "..", "..", "..", "assets", "HardWareController.json")))
user = json.load(open(os.path.join(HERE, "os_shots", "user_LINUX.json")))


def program(name, hash_):
    for e in CAT["osPList"]:
        if e["obj"]["programName"] == name:
            p = copy.deepcopy(e["obj"])
            p["hwHash"] = hash_
            return p
    raise SystemExit("no program " + name)


pc = user["inventory"]["pc"][0]
pc["source"] = 2  # handed over by the customer
soft = pc["softWare"]
soft["os"].update({"osName": "LINUX", "version": "UBUNTU", "rarity": 0, "arc": 1, "licDuration": 7})
soft.update({"viruses": 2, "trashSize": 310, "driversRelevance": 1, "OSInstalled": True})
user["inventory"]["osP"] = [program("CSGO", "G0001"), program("AVAST", "V0001")]
user["orders"]["orders"] = [{
    "accepted": True, "orderHash": "DSK01", "customerName": "Lena Moreau", "customerAvatarID": 2,
    "orderType": 2,
    "requirements": {"Games": "CSGO", "Drivers": None, "Viruses": None, "TrashFiles": None},
    "pcObject": copy.deepcopy(pc),
    "reward": {"USD": 180.0, "EXP": 120.0, "REP": 4.0},
}]
with open(os.path.join(HERE, "desktop_order.json"), "w") as f:
    json.dump(user, f, indent=1)
    f.write("\n")
