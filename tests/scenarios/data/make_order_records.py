#!/usr/bin/env python3
"""Writes the player records the orders scenarios start from, from room_two.json (run
make_room_records.py first when the catalogue changed):

  orders_upgrade.json   level 2, no computer of her own, one open upgrade order whose customer
                        asks for a supply of 500 W (the computer has 400 W), and a spare
                        500 W supply in the inventory; no more orders arrive (limit 1)
  orders_arrival.json   the same player with no open order and the default limit
  orders_quantum.json   the same player, the quantum order not done yet
  contract_deliver.json the room player (two computers of her own, $500) with an unsigned
                        contract for two computers that both meet its requirements
  orders_level_up.json  the upgrade player 150 experience short of level 3, her order asking
                        for nothing her computer lacks
"""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
CAT = json.load(open(os.path.join(ROOT, "assets", "HardWareController.json")))
BASE = json.load(open(os.path.join(HERE, "room_two.json")))


def catalogue(kind, model, hash_):
    for e in CAT[kind]:
        if e["model"] == model:
            p = copy.deepcopy(e["obj"])
            p["hwHash"] = hash_
            p["wear"] = 100.0
            return p
    raise SystemExit("no %s %s" % (kind, model))


def write(name, doc):
    with open(os.path.join(HERE, name), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


player = copy.deepcopy(BASE)
player["quantumOrderDone"] = True
player["stats"]["usrLvl"]["exp"] = 1000
customer = player["inventory"]["pc"][0]
player["inventory"]["pc"] = []
customer["source"] = 2
customer["hwHash"] = "CUST1"
customer["softWare"]["os"] = catalogue("osList", "WINDOWS 7", "OSCU1")
assert customer["powerSupply"]["power"] == 400
player["inventory"]["ps"] = [catalogue("powerSupplyList", "ZALMVN ZM500-GV", "PSNEW")]

upgrade = copy.deepcopy(player)
upgrade["orders"] = {"orders": [{
    "accepted": False, "orderHash": "Ord01", "customerName": "Mira Holm", "customerAvatarID": 4,
    "orderType": 1, "requirements": {"PSPower": 500}, "pcObject": customer,
    "reward": {"USD": 180.0, "EXP": 150.0, "REP": 165.0}}], "concurrentOrdersLimit": 1}
write("orders_upgrade.json", upgrade)

contract = copy.deepcopy(BASE)
contract["quantumOrderDone"] = True
own = contract["inventory"]["pc"]
assert len(own) == 2
contract["contract"] = {
    "accepted": False, "companyName": "Fenwick",
    "requirements": {"PSPower": min(pc["powerSupply"]["power"] for pc in own)},
    "pcCount": 2, "activePCCount": 0, "pcObject": copy.deepcopy(own[0]), "adsLeft": 1}
write("contract_deliver.json", contract)

level_up = copy.deepcopy(upgrade)
level_up["stats"]["usrLvl"]["exp"] = 1400
level_up["orders"]["orders"][0]["requirements"] = {"PSPower": 400}
write("orders_level_up.json", level_up)

arrival = copy.deepcopy(player)
arrival["orders"] = {"orders": [], "concurrentOrdersLimit": 3}
write("orders_arrival.json", arrival)

quantum = copy.deepcopy(arrival)
quantum["quantumOrderDone"] = False
write("orders_quantum.json", quantum)
