#!/usr/bin/env python3
"""Writes what the market scenarios start from: market_player.json, a player of level 16 with
dollars, bitcoin and company gems (room_two.json's computers), and dark_net.json, a stored
dark-net market with two offers and a shipment that arrived long ago. Run it after changing
the catalogue or the records."""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
CAT = json.load(open(os.path.join(ROOT, "assets", "HardWareController.json")))
LISTS = ["pc", "pcCase", "mb", "cpu", "ram", "vc", "hdd", "ssd", "ps", "cool", "tg", "os", "osP"]


def rare(kind, rarity, skip=0):
    found = [e["obj"] for e in CAT[kind] if e["obj"]["rarity"] == rarity]
    return copy.deepcopy(found[skip])


def stack(**lists):
    return {k: lists.get(k, []) for k in LISTS}


def main():
    player = json.load(open(os.path.join(HERE, "room_two.json")))
    player["stats"]["usrLvl"]["exp"] = 60000  # level 16
    player["stats"]["companyGems"] = 2.0
    player["currency"] = {"usd": 5000.0, "btc": 0.5, "qbtc": 0.0}
    offers = []
    for i, (kind, rarity) in enumerate([("pcCaseList", 3), ("cpuList", 3)]):
        p = rare(kind, rarity)
        p["hwHash"] = "DN00%d" % i
        offers.append((kind, p))
    arrived = rare("videoCardList", 4)
    arrived["hwHash"] = "DNSHP"
    market = {"availableItems": stack(pcCase=[offers[0][1]], cpu=[offers[1][1]]),
              "ItemIsPending": True, "DestinationImproved": False, "DestinationFaster": False,
              "DestinationStartTime": "2026-01-01T10:00:00+00:00",
              "DestinationTime": "2026-01-01T10:10:00+00:00",
              "DestinationCompleted": True, "pendingItem": stack(vc=[arrived])}
    for name, doc in (("market_player.json", player), ("dark_net.json", market)):
        with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
