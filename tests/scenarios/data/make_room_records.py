#!/usr/bin/env python3
"""Writes the player records the main-room scenarios start from (room_two.json,
room_task.json): a player past the tutorial with computers built from shipped catalogue
entries, each part with its own hash. Run it after changing the catalogue or the record."""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
CAT = json.load(open(os.path.join(ROOT, "assets", "HardWareController.json")))
BASE = json.load(open(os.path.join(ROOT, "game", "user", "tests", "data", "new_user.json")))
NEW_PC = json.load(open(os.path.join(ROOT, "game", "pcmodel", "tests", "data", "new_pc.json")))

counter = [0]


def part(kind, model, wear=100.0):
    for e in CAT[kind]:
        if e["model"] == model:
            p = copy.deepcopy(e["obj"])
            counter[0] += 1
            p["hwHash"] = "R%04d" % counter[0]
            p["wear"] = wear
            return p
    raise SystemExit("no %s %s" % (kind, model))


def first(kind, pred=lambda o: True, skip=0):
    for e in CAT[kind]:
        if pred(e["obj"]):
            if skip == 0:
                return e["model"]
            skip -= 1
    raise SystemExit("no %s" % kind)


def computer(case_model, colour, source=0, cpus=1, rams=2, hdds=1, ssds=1, wear=100.0, k=0):
    pc = copy.deepcopy(NEW_PC)
    counter[0] += 1
    pc["hwHash"] = "P%04d" % counter[0]
    pc["source"] = source
    pc["pcCase"] = part("pcCaseList", case_model, wear)
    pc["pcCase"]["color"] = colour
    pc["pcCase"]["pcPaintHash"] = "A%04d" % counter[0]
    pc["pcCase"]["cupPaintHash"] = "B%04d" % counter[0]
    pc["motherBoard"] = part("motherBoardList", first("motherBoardList", skip=k), wear)
    cpu = first("cpuList", skip=k)
    pc["CPUs"] = [part("cpuList", cpu, wear) for _ in range(cpus)]
    ram = first("ramList", skip=k)
    pc["RAMs"] = [part("ramList", ram, wear) for _ in range(rams)]
    pc["videoCards"] = [part("videoCardList", first("videoCardList", skip=k), wear)]
    pc["HDDs"] = [part("hddList", first("hddList", skip=k), wear) for _ in range(hdds)]
    pc["SSDs"] = [part("ssdList", first("ssdList", skip=k), wear) for _ in range(ssds)]
    pc["powerSupply"] = part("powerSupplyList", first("powerSupplyList", skip=k), wear)
    pc["cooler"] = part("coolerList", first("coolerList", skip=k), wear)
    return pc


def user(pcs):
    u = copy.deepcopy(BASE)
    u["userName"] = "Ada Byte"
    u["avatarId"] = 3
    u["tutorialPassed"] = True
    u["accountInfo"]["privacyPolicyAccepted"] = True
    u["inventory"]["pc"] = pcs
    return u


def write(name, doc):
    with open(os.path.join(HERE, name), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


tower = first("pcCaseList", lambda o: o["prefabIndex"] == 2)
full = first("pcCaseList", lambda o: o["prefabIndex"] == 3)
def price(pc):
    parts = [pc["pcCase"], pc["motherBoard"], pc["powerSupply"], pc["cooler"]]
    parts += pc["CPUs"] + pc["RAMs"] + pc["videoCards"] + pc["HDDs"] + pc["SSDs"]
    return sum(p["factoryPrice"] * (0.5 + p["wear"] * 0.005) for p in parts)


two = [computer(tower, 3), computer(full, 0, cpus=1, rams=4, hdds=2, ssds=1, wear=60.0, k=1)]
print("instant prices:", [round(price(pc), 4) for pc in two])
print("short names:", [pc["motherBoard"]["manufacturer"] + " " + pc["motherBoard"]["model"] for pc in two])
write("room_two.json", user(two))
write("room_task.json", user([computer(tower, 2, source=2)]))

# The shops' player: the two computers, level 3 (1600 experience), $2000 and 0.01 bitcoin.
shops = user(two)
shops["stats"]["usrLvl"]["exp"] = 1600
shops["currency"]["usd"] = 2000.0
shops["currency"]["btc"] = 0.01
write("room_upgrades.json", shops)

# Loose parts for the workshop's drag scenarios: a case, two boards that fit it with one
# socket, two processors for it, two memory modules of one model and one of another, a
# video card, a disk of each kind, a supply and a cooler.
def loose(kind, model):
    p = part(kind, model)
    p["hwHash"] = p["hwHash"].replace("R", "L", 1)
    return p


case_obj = next(e["obj"] for e in CAT["pcCaseList"] if e["model"] == tower)
board_models = [e["model"] for e in CAT["motherBoardList"]
                if e["obj"]["ff"] in case_obj["suppff"] and e["obj"]["socket"] == 2
                and e["obj"]["countRAM"] >= 2 and e["obj"]["cpuCount"] == 1
                and e["obj"]["slots"]["PCIEx16"] >= 1][:2]
board = next(e["obj"] for e in CAT["motherBoardList"] if e["model"] == board_models[0])
cpu_models = [e["model"] for e in CAT["cpuList"] if e["obj"]["socket"] == board["socket"]][:2]
ram_models = [e["model"] for e in CAT["ramList"]
              if e["obj"]["ramType"] == board["ramType"]["value"]
              and e["obj"]["sizeOfRAM"]["size"] <= board["maxSizeRAM"]["size"] / 2][:2]
parts = user([])
inv = parts["inventory"]
inv["pcCase"] = [loose("pcCaseList", tower)]
inv["mb"] = [loose("motherBoardList", m) for m in board_models]
inv["cpu"] = [loose("cpuList", m) for m in cpu_models]
inv["ram"] = [loose("ramList", ram_models[0]), loose("ramList", ram_models[0]),
              loose("ramList", ram_models[1])]
inv["vc"] = [loose("videoCardList", first("videoCardList"))]
inv["hdd"] = [loose("hddList", first("hddList"))]
inv["ssd"] = [loose("ssdList", first("ssdList", lambda o: o["cInterface"] == 13))]
inv["ps"] = [loose("powerSupplyList", first("powerSupplyList"))]
inv["cool"] = [loose("coolerList", first("coolerList",
                                         lambda o: board["socket"] in o["suppSockets"]))]
print("workshop parts:", board_models, cpu_models, ram_models)
write("workshop_parts.json", parts)

# The own shop's player: the two computers, level 10 (22500 experience), $6000 and 600
# reputation, enough to buy the shop and one upgrade.
own_shop = user(two)
own_shop["stats"]["usrLvl"]["exp"] = 22500
own_shop["stats"]["reputation"] = 600
own_shop["currency"]["usd"] = 6000.0
write("own_shop.json", own_shop)
# The first computer of room_two.json without its video card, for the mining window's word
# that mining needs one.
no_card = json.load(open(os.path.join(HERE, "room_two.json")))
no_card["inventory"]["pc"][0]["videoCards"] = []
write("room_no_card.json", no_card)

# A customer's computer in for overclocking, with the accepted order that asks for its
# processor's multiplier raised by a tenth over the stock one.
given = computer(tower, 5, source=2)
bios = user([given])
bios["orders"]["orders"] = [{
    "accepted": True, "orderHash": "OC001", "customerName": "Mira Voss", "customerAvatarID": 4,
    "orderType": 3, "requirements": {"OverclockingCPU": 0.1}, "pcObject": copy.deepcopy(given),
    "reward": {"USD": 120.0, "EXP": 80.0, "REP": 5.0}}]
write("bios_order.json", bios)
