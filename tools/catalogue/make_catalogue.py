#!/usr/bin/env python3
"""Builds the shipped hardware catalogue, assets/HardWareController.json.

The catalogue is authored here as compact tables, one row per model; this script
expands each row into the full record form the game loads (every field present,
enumerations as numbers, nested records as objects) and writes the document.

    python3 tools/catalogue/make_catalogue.py           write the asset
    python3 tools/catalogue/make_catalogue.py --check   fail if the asset differs from
                                                        what the tables give, or if the
                                                        tables break a rule below

The rules checked (on every run): every entry has a maker and model (or a name), a price
of 0 or more, a rating of 1 to 5 and a level of 1 to 20, and no model is listed twice in
its list; and the rules random computers and orders depend on:
every case, board and processor that random computers may draw finds its partners
(board, processor, memory, cooler, power supply) under the same draw rules, and every
such board's socket has a water cooler in the shops.
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import write_outputs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSET = os.path.join(ROOT, "assets", "HardWareController.json")

# ---------------------------------------------------------------- enumerations
RARITY = {n: i for i, n in enumerate(
    ["Ancient", "Normal", "Rare", "UnReal", "Exclusive", "Santa", "Innovation", "Quantum"])}
PURPOSE = {"Games": 0, "Work": 1, "Mining": 2}
SOCKET = {n: i for i, n in enumerate(
    ["LGA775", "LGA1150", "LGA1151", "LGA1151v2", "LGA1155", "LGA1156", "LGA1356", "LGA1366",
     "LGA2011", "LGA2011_3", "LGA2066", "LGA3647", "AM1", "AM2", "AM3", "AM3_PLUS", "AM4",
     "FM1", "FM2", "FM2_PLUS", "TR4"])}
IGPU = {n: i for i, n in enumerate(
    ["none", "HD510", "HD530", "HD610", "HD630", "UHD610", "UHD630", "R5", "R7", "RXVega"])}
FF = {n: i for i, n in enumerate(
    ["FF_1_8", "FF_2_5", "FF_3_5", "FF_M2", "FF_ATX", "FF_MICRO_ATX", "FF_MINI_ATX", "FF_EATX",
     "FF_MINI_ITX"])}
MBP = {"MBP_20": 0, "MBP_20_4": 1, "MBP_24": 2}
CPUP = {"CPUP_4": 0, "CPUP_4_4": 1, "CPUP_8": 2, "CPUP_8_8": 3}
CHIPSET = {n: i for i, n in enumerate(
    ["AMD760G", "AMD770", "AMD880G", "AMD970", "AMDA68H", "AMDA70M", "AMDA75", "AMDA78", "AMDA88",
     "AMDA88X", "AMDA320", "AMDB350", "AMDB450", "AMDX370", "AMDX399", "AMDX470", "INTELB75",
     "INTELB150", "INTELB250", "INTELB360", "INTELB365", "INTELC232", "INTELC236", "INTELC242",
     "INTELC422", "INTELC621", "INTELG41", "INTELH61", "INTELH81", "INTELH110", "INTELH170",
     "INTELH270", "INTELH310", "INTELH370", "INTELP55", "INTELQ270", "INTEL370", "INTELX79",
     "INTELX99", "INTELX299", "INTELZ87", "INTELZ97", "INTELZ170", "INTELZ270", "INTELZ370",
     "INTELZ390", "INTELC612", "QT"])}
RAMTYPE = {"DDR2": 0, "DDR3": 1, "DDR4": 2, "DDR2_3": 3, "DDR3_4": 4}
GM = {n: i for i, n in enumerate(["GDDR2", "GDDR3", "GDDR4", "GDDR5", "GDDR5X", "GDDR6"])}
VCP = {"None": 0, "VC6": 1, "VC8": 2, "VC8_8": 3}
CIF = {"M2": 12, "SATA": 13}
SSDMEM = {"TLC": 0, "MLC": 1, "SLC": 2, "V_NAND": 3}
COOLER = {"Box": 0, "Water": 1}
ARC = {"X86": 0, "X64": 1}
LIC = {n: i for i, n in enumerate(["M1", "M3", "M6", "Y1", "Y2", "Y4", "INFINITY"])}
UNIT = {"KB": 0, "MB": 1, "GB": 2, "TB": 3}


def size(text):
    """'16GB' -> {"size": 16, "unit": 2}"""
    return {"size": float(text[:-2]), "unit": UNIT[text[-2:]]}


def gigabytes(ms):
    return ms["size"] * 1024 ** (ms["unit"] - 2)


# ---------------------------------------------------------------- record builders
def item(prefab, icon, rarity, rating, price, level):
    return {"prefabIndex": prefab, "iconIndex": icon, "rarity": RARITY[rarity],
            "rating": float(rating), "factoryPrice": float(price), "hwHash": "",
            "minimumRequiredLevel": level}


def hardware(index, row):
    mfr, model, rarity, level, price, rating = row[:6]
    rec = item(index, index, rarity, rating, price, level)
    rec.update({"manufacturer": mfr, "model": model, "wear": 100.0})
    return rec


def shaped(rec, shape):
    """Entries of one look share a 3D model and a picture (pictures are also named by maker)."""
    rec["prefabIndex"] = shape
    rec["iconIndex"] = shape
    return rec


def empty_hardware():
    rec = item(0, 0, "Ancient", 0, 0, 0)
    rec.update({"manufacturer": "", "model": "", "wear": 0.0})
    return rec


def empty_grease():
    rec = empty_hardware()
    rec["thermCond"] = 0.0
    return rec


def empty_power_supply():
    rec = empty_hardware()
    rec.update({"power": 0, "mbPower": 0, "cpuPower": 0, "countOfSATA": 0, "countOfMolex": 0,
                "countOfPCIE_6_2": 0, "overVP": False, "shortCP": False})
    return rec


# ---------------------------------------------------------------- the tables
# Power supplies come first in the file's text because cases refer to them; in the
# document they stand in their own list. Weakest first: random computers take the first
# supply (in catalogue order) whose connectors fit.
#  manufacturer, model, rarity, level, price, rating, watts, main, cpu, SATA, Molex, PCIe 6+2, OVP, SCP
POWER_SUPPLIES = [
    ("AEROCOL", "VX 400W", "Normal", 1, 30, 3, 400, "MBP_20_4", "CPUP_4_4", 3, 2, 1, True, True),
    ("DEEPCOL", "DA450", "Ancient", 1, 34, 2.5, 450, "MBP_24", "CPUP_4_4", 4, 2, 1, True, False),
    ("ZALMVN", "ZM500-GV", "Normal", 2, 42, 3, 500, "MBP_20_4", "CPUP_4_4", 5, 3, 2, True, True),
    ("COOLERMOSTER", "ELITE 550", "Normal", 3, 52, 3.5, 550, "MBP_24", "CPUP_8", 6, 3, 2, True, True),
    ("COOLERMOSTER", "V SFX 600", "Normal", 5, 95, 4, 600, "MBP_24", "CPUP_8", 4, 1, 2, True, True),
    ("AEROCOL", "KCAS 650W", "Normal", 4, 64, 3.5, 650, "MBP_24", "CPUP_8", 6, 4, 2, True, True),
    ("DEEPCOL", "DQ750-M", "Rare", 6, 105, 4, 750, "MBP_24", "CPUP_8", 8, 4, 4, True, True),
    ("COOLERMOSTER", "MWX 850 GOLD", "Rare", 8, 135, 4.5, 850, "MBP_24", "CPUP_8_8", 10, 4, 4, True, True),
    ("ZALMVN", "ACRUX 1000W", "Rare", 12, 230, 4.5, 1000, "MBP_24", "CPUP_8_8", 12, 4, 6, True, True),
    ("AEROCOL", "PLATINUM 1200", "Exclusive", 16, 360, 5, 1200, "MBP_24", "CPUP_8_8", 12, 6, 8, True, True),
    ("DEEPCOL", "DQ1300 TITAN", "UnReal", 14, 290, 4.5, 1300, "MBP_24", "CPUP_8_8", 12, 4, 8, True, True),
    ("QUANTUM", "Q-CORE REACTOR", "Quantum", 20, 15000, 5, 2000, "MBP_24", "CPUP_8_8", 16, 8, 8, True, True),
]


def power_supply(index, row):
    rec = hardware(index, row)
    watts, main, cpu, sata, molex, pcie, ovp, scp = row[6:]
    rec.update({"power": watts, "mbPower": MBP[main], "cpuPower": CPUP[cpu], "countOfSATA": sata,
                "countOfMolex": molex, "countOfPCIE_6_2": pcie, "overVP": ovp, "shortCP": scp})
    # 0 ATX box, 1 small form factor, 2 quantum
    shape = 2 if rec["rarity"] == RARITY["Quantum"] else 1 if "SFX" in rec["model"] else 0
    return shaped(rec, shape)


PS_RECORDS = [power_supply(i, r) for i, r in enumerate(POWER_SUPPLIES)]


def supply_named(model):
    return next(r for r in PS_RECORDS if r["model"] == model)


#  manufacturer, model, rarity, level, price, rating, form factors, own supply (model or None), paint slot
CASES = [
    ("DEEPCOL", "MATREXX 55", "Normal", 1, 45, 3.5, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
    ("AEROCOL", "CS-1 OFFICE", "Ancient", 1, 48, 2.5, ["FF_ATX", "FF_MICRO_ATX"], "VX 400W", 0),
    ("AEROCOL", "CYLON MINI", "Ancient", 1, 30, 2.5, ["FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("ZALMVN", "T3 PLUS", "Ancient", 1, 28, 2, ["FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
    ("COOLERMOSTER", "BOXLITE 3", "Normal", 2, 40, 3, ["FF_MICRO_ATX", "FF_MINI_ATX", "FF_MINI_ITX"], None, 1),
    ("NZXN", "H210 AIR", "Normal", 3, 70, 4, ["FF_MINI_ITX"], None, 0),
    ("DEEPCOL", "MACUBE 110", "Normal", 3, 55, 3.5, ["FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("AEROCOL", "BOLT X", "Normal", 4, 50, 3, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
    ("ZALMVN", "I3 EDGE", "Normal", 4, 55, 3, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("ZALMVN", "S3 FLOW", "Normal", 5, 60, 3.5, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
    ("NZXN", "H510 VIEW", "Normal", 6, 80, 4, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("COOLERMOSTER", "SILENTBAY 600", "Normal", 7, 90, 4, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
    ("DEEPCOL", "CL500 MESH", "Rare", 8, 110, 4, ["FF_EATX", "FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("ZALMVN", "X3 GLASS", "Rare", 9, 120, 4, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
    ("AEROCOL", "AERO ONE FROST", "Rare", 10, 130, 4.5, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("NZXN", "H1 MINI", "Rare", 11, 260, 4.5, ["FF_MINI_ITX"], "V SFX 600", 0),
    ("NZXN", "H710 ELITE", "Rare", 12, 180, 4.5, ["FF_EATX", "FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("COOLERMOSTER", "MONOLITH C800", "UnReal", 15, 420, 5, ["FF_EATX", "FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
    ("ZALMVN", "Z9 NEO", "Innovation", 16, 600, 5, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("DEEPCOL", "QUADSTELLAR", "Exclusive", 17, 900, 5, ["FF_EATX", "FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
    ("APPLE", "MAC PRO", "Exclusive", 18, 1500, 5, ["FF_EATX", "FF_ATX"], None, 0),
    ("SANTA", "SLEIGH TOWER", "Santa", 1, 350, 4.5, ["FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 1),
    ("QUANTUM", "Q-CHAMBER", "Quantum", 20, 25000, 5, ["FF_EATX", "FF_ATX", "FF_MICRO_ATX", "FF_MINI_ITX"], None, 0),
]


def pc_case(index, row):
    rec = hardware(index, row)
    factors, own, paint = row[6:]
    rec.update({"pcPaintHash": "", "cupPaintHash": "", "colorIndex": paint,
                "suppff": [FF[f] for f in factors], "integratedPS": own is not None,
                "ps": supply_named(own) if own else empty_power_supply(), "color": 0})
    # 0 mini tower, 1 micro tower, 2 tower, 3 full tower, 4 the workstation, 5 quantum
    if rec["rarity"] == RARITY["Quantum"]:
        shape = 5
    elif rec["manufacturer"] == "APPLE":
        shape = 4
    elif FF["FF_EATX"] in rec["suppff"]:
        shape = 3
    elif FF["FF_ATX"] in rec["suppff"]:
        shape = 2
    elif FF["FF_MICRO_ATX"] in rec["suppff"]:
        shape = 1
    else:
        shape = 0
    return shaped(rec, shape)


#  manufacturer, model, rarity, level, price, rating, purpose, socket, size, RAM, max RAM,
#  x16 slots, main power, cpu power, chipset, RAM slots, max RAM MHz, SATA, M.2, SLI, RAID, sockets
BOARDS = [
    ("ASROOK", "H110M-DGS", "Normal", 1, 55, 3, "Games", "LGA1151", "FF_MICRO_ATX", "DDR4", "32GB", 1, "MBP_24", "CPUP_4", "INTELH110", 2, 2133, 4, 0, False, False, 1),
    ("GIGABATE", "G41M-ES2", "Ancient", 1, 35, 2, "Work", "LGA775", "FF_MICRO_ATX", "DDR3", "8GB", 1, "MBP_24", "CPUP_4", "INTELG41", 2, 1333, 4, 0, False, False, 1),
    ("ASOS", "P5G41T-M", "Ancient", 2, 40, 2.5, "Games", "LGA775", "FF_MICRO_ATX", "DDR3", "8GB", 1, "MBP_24", "CPUP_4", "INTELG41", 2, 1333, 4, 0, False, False, 1),
    ("NSI", "H61M-P20", "Ancient", 2, 45, 2.5, "Work", "LGA1155", "FF_MICRO_ATX", "DDR3", "16GB", 1, "MBP_24", "CPUP_4", "INTELH61", 2, 1333, 4, 0, False, False, 1),
    ("NSI", "A68HM-E33", "Ancient", 2, 45, 2.5, "Work", "FM2_PLUS", "FF_MICRO_ATX", "DDR3", "32GB", 1, "MBP_24", "CPUP_4", "AMDA68H", 2, 1866, 4, 0, False, False, 1),
    ("GIGABATE", "970A-DS3P", "Ancient", 2, 55, 3, "Games", "AM3_PLUS", "FF_ATX", "DDR3", "32GB", 2, "MBP_24", "CPUP_8", "AMD970", 4, 1866, 6, 0, True, True, 1),
    ("ASROOK", "B75 PRO3", "Normal", 3, 65, 3, "Games", "LGA1155", "FF_ATX", "DDR3", "32GB", 2, "MBP_24", "CPUP_8", "INTELB75", 4, 1600, 5, 0, True, False, 1),
    ("GIGABATE", "H81M-S2V", "Ancient", 3, 50, 2.5, "Work", "LGA1150", "FF_MICRO_ATX", "DDR3", "16GB", 1, "MBP_24", "CPUP_4", "INTELH81", 2, 1600, 2, 0, False, False, 1),
    ("ASROOK", "FM2A88X PRO3+", "Normal", 3, 65, 3, "Work", "FM2_PLUS", "FF_ATX", "DDR3", "64GB", 2, "MBP_24", "CPUP_8", "AMDA88X", 4, 2133, 8, 0, True, True, 1),
    ("NSI", "B250M PRO-VD", "Normal", 4, 75, 3.5, "Games", "LGA1151", "FF_MICRO_ATX", "DDR4", "32GB", 1, "MBP_24", "CPUP_8", "INTELB250", 4, 2400, 6, 1, False, False, 1),
    ("ASROOK", "A320M-HDV", "Ancient", 4, 55, 3, "Work", "AM4", "FF_MICRO_ATX", "DDR4", "32GB", 1, "MBP_24", "CPUP_8", "AMDA320", 2, 2666, 4, 1, False, False, 1),
    ("ASOS", "Z97-AR", "Normal", 5, 120, 4, "Games", "LGA1150", "FF_ATX", "DDR3", "32GB", 2, "MBP_24", "CPUP_8", "INTELZ97", 4, 1600, 6, 1, True, True, 1),
    ("ASROOK", "H310CM-HDV", "Ancient", 5, 60, 3, "Work", "LGA1151v2", "FF_MICRO_ATX", "DDR4", "32GB", 1, "MBP_24", "CPUP_4", "INTELH310", 2, 2666, 4, 0, False, False, 1),
    ("NSI", "B360M MORTAR", "Normal", 6, 90, 4, "Games", "LGA1151v2", "FF_MICRO_ATX", "DDR4", "64GB", 2, "MBP_24", "CPUP_8", "INTELB360", 4, 2666, 6, 2, False, False, 1),
    ("ASROOK", "B365M PHANTOM", "Normal", 6, 85, 3.5, "Games", "LGA1151v2", "FF_MICRO_ATX", "DDR4", "64GB", 1, "MBP_24", "CPUP_8", "INTELB365", 4, 2666, 6, 1, False, False, 1),
    ("ASOS", "PRIMA Z370-P", "Normal", 7, 130, 4, "Games", "LGA1151v2", "FF_ATX", "DDR4", "64GB", 2, "MBP_24", "CPUP_8", "INTELZ370", 4, 4000, 6, 2, True, False, 1),
    ("NSI", "B450 TORRENT", "Normal", 7, 110, 4, "Games", "AM4", "FF_ATX", "DDR4", "64GB", 2, "MBP_24", "CPUP_8", "AMDB450", 4, 3466, 6, 1, True, True, 1),
    ("GIGABATE", "Z270X-GAMING 5", "Rare", 8, 190, 4, "Games", "LGA1151", "FF_ATX", "DDR4", "64GB", 3, "MBP_24", "CPUP_8", "INTELZ270", 4, 2666, 6, 2, True, True, 1),
    ("ASOS", "STRYX H370-I", "Rare", 9, 160, 4, "Games", "LGA1151v2", "FF_MINI_ITX", "DDR4", "32GB", 1, "MBP_24", "CPUP_8", "INTELH370", 2, 2666, 4, 2, False, False, 1),
    ("ASOS", "PRIMA X370-PRO", "Rare", 9, 150, 4, "Games", "AM4", "FF_ATX", "DDR4", "64GB", 2, "MBP_24", "CPUP_8", "AMDX370", 4, 3200, 6, 1, True, True, 1),
    ("GIGABATE", "Z390 AERIS ELITE", "Rare", 10, 190, 4.5, "Games", "LGA1151v2", "FF_ATX", "DDR4", "64GB", 3, "MBP_24", "CPUP_8", "INTELZ390", 4, 4266, 6, 2, True, True, 1),
    ("ASROOK", "X99 EXTREME4", "Rare", 11, 230, 4, "Work", "LGA2011_3", "FF_ATX", "DDR4", "64GB", 3, "MBP_24", "CPUP_8", "INTELX99", 8, 3200, 6, 1, True, True, 1),
    ("GIGABATE", "X470 AERIS ULTRA", "Rare", 11, 180, 4.5, "Games", "AM4", "FF_ATX", "DDR4", "64GB", 2, "MBP_24", "CPUP_8", "AMDX470", 4, 3600, 6, 2, True, True, 1),
    ("NSI", "MEG Z390 TITAN", "UnReal", 14, 600, 5, "Games", "LGA1151v2", "FF_EATX", "DDR4", "64GB", 4, "MBP_24", "CPUP_8_8", "INTELZ390", 4, 4600, 6, 3, True, True, 1),
    ("GIGABATE", "X299 AERIS GAMING 7", "UnReal", 16, 420, 5, "Work", "LGA2066", "FF_EATX", "DDR4", "128GB", 4, "MBP_24", "CPUP_8_8", "INTELX299", 8, 4000, 6, 2, True, True, 1),
    ("ASROOK", "X399 TAIGA", "UnReal", 17, 380, 5, "Work", "TR4", "FF_EATX", "DDR4", "128GB", 4, "MBP_24", "CPUP_8_8", "AMDX399", 8, 3600, 6, 2, True, True, 1),
    ("ASOS", "MAXIMA XI EXTREME", "Exclusive", 18, 850, 5, "Games", "LGA1151v2", "FF_EATX", "DDR4", "128GB", 4, "MBP_24", "CPUP_8_8", "INTELZ390", 4, 4800, 10, 4, True, True, 1),
    ("QUANTUM", "QX-1 LATTICE", "Quantum", 20, 30000, 5, "Work", "LGA3647", "FF_EATX", "DDR4", "512GB", 4, "MBP_24", "CPUP_8_8", "QT", 8, 4800, 8, 4, True, True, 1),
]


def motherboard(index, row):
    rec = hardware(index, row)
    (purpose, socket, ff, ram, max_ram, x16, main, cpu, chipset, slots, freq, sata, m2, sli,
     raid, sockets) = row[6:]
    rec.update({"purpose": PURPOSE[purpose], "socket": SOCKET[socket], "ff": FF[ff],
                "ramType": {"value": RAMTYPE[ram]}, "maxSizeRAM": size(max_ram),
                "slots": {"PCIEx16": x16}, "mbPower": MBP[main], "cpuPower": CPUP[cpu],
                "chipset": CHIPSET[chipset], "countRAM": slots, "maxFreqRAM": freq, "sataC": sata,
                "M2C": m2, "SLI_CF": sli, "RAID": raid, "cpuCount": sockets})
    # by board size: 0 micro ATX, 1 ATX, 2 mini ITX, 3 E-ATX; 4 quantum
    sizes = {"FF_MICRO_ATX": 0, "FF_ATX": 1, "FF_MINI_ITX": 2, "FF_EATX": 3, "FF_MINI_ATX": 0}
    shape = 4 if rec["rarity"] == RARITY["Quantum"] else sizes[ff]
    return shaped(rec, shape)


#  manufacturer, model, rarity, level, price, rating, purpose, cores, threads, socket, MHz,
#  turbo MHz, nm, cache, TDP, max °C, RAM, max RAM, DDR2 MHz, DDR3 MHz, DDR4 MHz, channels, iGPU
CPUS = [
    ("INTOL", "G3930", "Normal", 1, 40, 2.5, "Work", 2, 2, "LGA1151", 2900, 2900, 14, "2MB", 51, 100, "DDR4", "64GB", 0, 1600, 2133, 2, "HD610"),
    ("INTOL", "E7600", "Ancient", 1, 25, 2, "Work", 2, 2, "LGA775", 3060, 3060, 45, "3MB", 65, 74, "DDR3", "8GB", 800, 1333, 0, 2, "none"),
    ("INTOL", "Q9550", "Ancient", 2, 45, 3, "Games", 4, 4, "LGA775", 2830, 2830, 45, "12MB", 95, 71, "DDR3", "8GB", 1066, 1333, 0, 2, "none"),
    ("INTOL", "C3 2120", "Ancient", 2, 35, 2.5, "Work", 2, 4, "LGA1155", 3300, 3300, 32, "3MB", 65, 69, "DDR3", "32GB", 0, 1333, 0, 2, "none"),
    ("RMD", "VX-4350", "Ancient", 2, 40, 2.5, "Work", 4, 4, "AM3_PLUS", 3800, 4000, 32, "8MB", 95, 70, "DDR3", "32GB", 0, 1866, 0, 2, "none"),
    ("RMD", "A8-7600", "Ancient", 2, 50, 2.5, "Work", 4, 4, "FM2_PLUS", 3100, 3800, 28, "4MB", 65, 71, "DDR3", "64GB", 0, 2133, 0, 2, "R7"),
    ("INTOL", "C5 3470", "Normal", 3, 70, 3, "Games", 4, 4, "LGA1155", 3200, 3600, 22, "6MB", 77, 67, "DDR3", "32GB", 0, 1600, 0, 2, "none"),
    ("INTOL", "C3 4170", "Normal", 3, 60, 3, "Work", 2, 4, "LGA1150", 3700, 3700, 22, "3MB", 54, 72, "DDR3", "32GB", 0, 1600, 0, 2, "none"),
    ("RMD", "A10-7860K", "Normal", 3, 75, 3, "Games", 4, 4, "FM2_PLUS", 3600, 4000, 28, "4MB", 65, 74, "DDR3", "64GB", 0, 2133, 0, 2, "R7"),
    ("INTOL", "C5 7400", "Normal", 4, 120, 3.5, "Games", 4, 4, "LGA1151", 3000, 3500, 14, "6MB", 65, 100, "DDR4", "64GB", 0, 1600, 2400, 2, "HD630"),
    ("INTOL", "G5400", "Ancient", 4, 55, 2.5, "Work", 2, 4, "LGA1151v2", 3700, 3700, 14, "4MB", 54, 100, "DDR4", "64GB", 0, 0, 2400, 2, "UHD610"),
    ("RMD", "VX-8350", "Normal", 4, 90, 3.5, "Games", 8, 8, "AM3_PLUS", 4000, 4200, 32, "8MB", 125, 61, "DDR3", "32GB", 0, 1866, 0, 2, "none"),
    ("RMD", "R3 2200G", "Normal", 4, 90, 3.5, "Work", 4, 4, "AM4", 3500, 3700, 14, "4MB", 65, 95, "DDR4", "64GB", 0, 0, 2933, 2, "RXVega"),
    ("INTOL", "C3 8100", "Normal", 5, 110, 3.5, "Work", 4, 4, "LGA1151v2", 3600, 3600, 14, "6MB", 65, 100, "DDR4", "64GB", 0, 0, 2400, 2, "UHD630"),
    ("INTOL", "C5 9400F", "Normal", 6, 150, 4, "Games", 6, 6, "LGA1151v2", 2900, 4100, 14, "9MB", 65, 100, "DDR4", "128GB", 0, 0, 2666, 2, "none"),
    ("INTOL", "C7 4790K", "Rare", 6, 180, 4, "Games", 4, 8, "LGA1150", 4000, 4400, 22, "8MB", 88, 74, "DDR3", "32GB", 0, 1600, 0, 2, "none"),
    ("RMD", "R5 2600", "Normal", 6, 150, 4, "Games", 6, 12, "AM4", 3400, 3900, 12, "16MB", 65, 95, "DDR4", "64GB", 0, 0, 2933, 2, "none"),
    ("INTOL", "C7 7700K", "Rare", 8, 260, 4, "Games", 4, 8, "LGA1151", 4200, 4500, 14, "8MB", 91, 100, "DDR4", "64GB", 0, 1600, 2400, 2, "HD630"),
    ("RMD", "R7 2700X", "Rare", 9, 280, 4.5, "Games", 8, 16, "AM4", 3700, 4300, 12, "16MB", 105, 85, "DDR4", "64GB", 0, 0, 2933, 2, "none"),
    ("INTOL", "C7 9700K", "Rare", 10, 330, 4.5, "Games", 8, 8, "LGA1151v2", 3600, 4900, 14, "12MB", 95, 100, "DDR4", "128GB", 0, 0, 2666, 2, "UHD630"),
    ("INTOL", "C7 5820K", "Rare", 11, 300, 4, "Work", 6, 12, "LGA2011_3", 3300, 3600, 22, "15MB", 140, 67, "DDR4", "64GB", 0, 0, 2133, 4, "none"),
    ("RMD", "TR 2920X", "UnReal", 13, 550, 4.5, "Work", 12, 24, "TR4", 3500, 4300, 12, "32MB", 180, 68, "DDR4", "128GB", 0, 0, 2933, 4, "none"),
    ("INTOL", "C9 9900K", "UnReal", 14, 500, 5, "Games", 8, 16, "LGA1151v2", 3600, 5000, 14, "16MB", 95, 100, "DDR4", "128GB", 0, 0, 2666, 2, "UHD630"),
    ("RMD", "R9 3950X", "UnReal", 15, 700, 5, "Work", 16, 32, "AM4", 3500, 4700, 7, "64MB", 105, 95, "DDR4", "128GB", 0, 0, 3200, 2, "none"),
    ("INTOL", "C9 7900X", "UnReal", 14, 520, 5, "Work", 10, 20, "LGA2066", 3300, 4500, 14, "13.75MB", 140, 100, "DDR4", "128GB", 0, 0, 2666, 4, "none"),
    ("RMD", "TR 1950X", "UnReal", 17, 800, 5, "Work", 16, 32, "TR4", 3400, 4000, 14, "32MB", 180, 68, "DDR4", "128GB", 0, 0, 2666, 4, "none"),
    ("INTOL", "C9 9900KS", "Innovation", 18, 700, 5, "Games", 8, 16, "LGA1151v2", 4000, 5000, 14, "16MB", 127, 100, "DDR4", "128GB", 0, 0, 2666, 2, "UHD630"),
    ("INTOL", "C9 7980XE", "Exclusive", 19, 1900, 5, "Work", 18, 36, "LGA2066", 2600, 4400, 14, "24.75MB", 165, 94, "DDR4", "128GB", 0, 0, 2666, 4, "none"),
    ("QUANTUM", "QPU-64 ENTANGLE", "Quantum", 20, 40000, 5, "Work", 64, 128, "LGA3647", 5000, 6000, 3, "256MB", 250, 120, "DDR4", "1TB", 0, 0, 4800, 8, "none"),
]


def cpu(index, row):
    rec = hardware(index, row)
    (purpose, cores, threads, socket, mhz, turbo, nm, cache, tdp, max_temp, ram, max_ram, ddr2,
     ddr3, ddr4, channels, igpu) = row[6:]
    rec.update({"purpose": PURPOSE[purpose], "countOfCores": cores, "countOfThreads": threads,
                "socket": SOCKET[socket], "frequency": mhz, "frequency_turboBoost": turbo,
                "lithography": nm, "l1Cache": size(cache), "TDP": tdp,
                "maxTemperature": float(max_temp), "supportedRAM": {"value": RAMTYPE[ram]},
                "maxSupportedMemorySize": size(max_ram), "maxSupportedDDR2Frequency": float(ddr2),
                "maxSupportedDDR3Frequency": float(ddr3), "maxSupportedDDR4Frequency": float(ddr4),
                "countRAMChannels": channels, "integratedGPU": IGPU[igpu],
                "thermalGrease": empty_grease(), "thermalGreaseArea": 0.0})
    # 0 land grid package, 1 pin grid package, 2 large workstation package, 3 quantum
    if rec["rarity"] == RARITY["Quantum"]:
        shape = 3
    elif socket == "TR4":
        shape = 2
    elif socket.startswith(("AM", "FM")):
        shape = 1
    else:
        shape = 0
    return shaped(rec, shape)


#  manufacturer, model, rarity, level, price, rating, type, size, MHz, FSB MB/s, volts, timings
RAMS = [
    ("GODRAM", "L15S", "Normal", 1, 25, 3, "DDR4", "4GB", 2133, 17000, 1.2, (15, 15, 15, 0)),
    ("GODRAM", "L21S 2G", "Ancient", 1, 12, 2, "DDR4", "2GB", 2133, 17000, 1.2, (15, 15, 15, 0)),
    ("SAMSANG", "M4D4G21", "Ancient", 1, 20, 2.5, "DDR4", "4GB", 2133, 17000, 1.2, (15, 15, 15, 36)),
    ("GODRAM", "GR1333D3 2G", "Ancient", 1, 10, 2, "DDR3", "2GB", 1333, 10600, 1.5, (9, 9, 9, 0)),
    ("SAMSANG", "M3D4G13", "Ancient", 1, 16, 2.5, "DDR3", "4GB", 1333, 10600, 1.5, (9, 9, 9, 24)),
    ("SANTA", "SNOWFLAKE 8G", "Santa", 1, 90, 4.5, "DDR4", "8GB", 2666, 21300, 1.2, (16, 18, 18, 0)),
    ("GODRAM", "GR1600D3 4G", "Normal", 2, 20, 3, "DDR3", "4GB", 1600, 12800, 1.5, (11, 11, 11, 0)),
    ("HVPERX", "FURIO 8G 1600", "Normal", 2, 32, 3.5, "DDR3", "8GB", 1600, 12800, 1.5, (10, 10, 10, 27)),
    ("GODRAM", "L17S 8G", "Normal", 2, 40, 3, "DDR4", "8GB", 2400, 19200, 1.2, (17, 17, 17, 0)),
    ("HVPERX", "FURIO 4G 2400", "Ancient", 2, 22, 3, "DDR4", "4GB", 2400, 19200, 1.2, (15, 15, 15, 0)),
    ("SAMSANG", "M4D8G24", "Normal", 3, 38, 3, "DDR4", "8GB", 2400, 19200, 1.2, (17, 17, 17, 39)),
    ("GODRAM", "GR1866D3 8G", "Normal", 4, 35, 3, "DDR3", "8GB", 1866, 14900, 1.5, (11, 11, 11, 0)),
    ("HVPERX", "FURIO 8G 2666", "Normal", 4, 45, 3.5, "DDR4", "8GB", 2666, 21300, 1.2, (16, 18, 18, 0)),
    ("HVPERX", "SAVAGE 8G 2133", "Rare", 5, 48, 4, "DDR3", "8GB", 2133, 17000, 1.6, (11, 12, 12, 30)),
    ("GODRAM", "AURA 8G 3000", "Normal", 5, 50, 3.5, "DDR4", "8GB", 3000, 24000, 1.35, (16, 18, 18, 0)),
    ("HVPERX", "FURIO 16G 2666", "Rare", 6, 80, 4, "DDR4", "16GB", 2666, 21300, 1.2, (16, 18, 18, 0)),
    ("SAMSANG", "M4D16G26", "Normal", 7, 70, 3.5, "DDR4", "16GB", 2666, 21300, 1.2, (19, 19, 19, 43)),
    ("GODRAM", "IRIDIUM 16G 3200", "Rare", 8, 95, 4.5, "DDR4", "16GB", 3200, 25600, 1.35, (16, 18, 18, 38)),
    ("HVPERX", "FURIO RGB 16G 3466", "Rare", 10, 110, 4.5, "DDR4", "16GB", 3466, 27700, 1.35, (16, 19, 19, 39)),
    ("SAMSANG", "B-DIE 16G 3600", "UnReal", 12, 160, 5, "DDR4", "16GB", 3600, 28800, 1.35, (16, 16, 16, 36)),
    ("HVPERX", "PREDIX 32G 3600", "Exclusive", 16, 320, 5, "DDR4", "32GB", 3600, 28800, 1.35, (17, 19, 19, 39)),
    ("GODRAM", "INNOVA 16G 4000", "Innovation", 17, 250, 5, "DDR4", "16GB", 4000, 32000, 1.4, (18, 22, 22, 42)),
    ("QUANTUM", "QRAM 64G", "Quantum", 20, 9000, 5, "DDR4", "64GB", 4800, 38400, 1.1, (12, 12, 12, 28)),
]


def ram(index, row):
    rec = hardware(index, row)
    kind, capacity, mhz, fsb, volts, (t1, t2, t3, t4) = row[6:]
    rec.update({"ramType": RAMTYPE[kind], "sizeOfRAM": size(capacity), "frequencyOfRAM": mhz,
                "FSB": fsb, "voltage": float(volts),
                "timings": {"t1": t1, "t2": t2, "t3": t3, "t4": t4}})
    # 0 DDR3 stick, 1 DDR4 stick, 2 DDR4 with heat spreader, 3 quantum
    if rec["rarity"] == RARITY["Quantum"]:
        shape = 3
    elif kind == "DDR3":
        shape = 0
    else:
        shape = 2 if mhz >= 3000 else 1
    return shaped(rec, shape)


#  manufacturer, chip maker, model, rarity, level, price, rating, purpose, core MHz, memory MHz,
#  memory type, memory, bus bits, power connector, power
VIDEO_CARDS = [
    ("NSI", "AVIDIA", "GT 710", "Ancient", 1, 40, 2, "Work", 954, 1800, "GDDR3", "1GB", 64, "None", 19),
    ("RMD", "RMD", "R7 240", "Ancient", 1, 50, 2, "Work", 730, 1800, "GDDR3", "2GB", 128, "None", 30),
    ("GIGABATE", "AVIDIA", "GT 1030", "Normal", 2, 75, 3, "Games", 1227, 6000, "GDDR5", "2GB", 64, "None", 30),
    ("ASOS", "RMD", "RX 550", "Normal", 2, 80, 3, "Games", 1183, 6000, "GDDR5", "2GB", 128, "None", 50),
    ("ASOS", "AVIDIA", "GTX 1050 TI", "Normal", 3, 140, 3.5, "Games", 1290, 7000, "GDDR5", "4GB", 128, "None", 75),
    ("GIGABATE", "RMD", "RX 560 OC", "Ancient", 3, 95, 3, "Games", 1275, 7000, "GDDR5", "4GB", 128, "None", 75),
    ("NSI", "RMD", "RX 570 ARMOR", "Normal", 4, 150, 3.5, "Games", 1244, 7000, "GDDR5", "4GB", 256, "VC8", 150),
    ("NSI", "AVIDIA", "GTX 1060 ARMOR", "Normal", 5, 220, 4, "Games", 1506, 8000, "GDDR5", "6GB", 192, "VC6", 120),
    ("GIGABATE", "RMD", "RX 580 GAMING", "Normal", 6, 190, 4, "Mining", 1340, 8000, "GDDR5", "8GB", 256, "VC8", 185),
    ("GIGABATE", "AVIDIA", "GTX 1070 WINDFORCE", "Rare", 7, 350, 4, "Games", 1506, 8000, "GDDR5", "8GB", 256, "VC8", 150),
    ("AVIDIA", "AVIDIA", "RTX 2060 FOUNDERS", "Normal", 8, 350, 4, "Games", 1365, 14000, "GDDR6", "6GB", 192, "VC8", 160),
    ("RMD", "RMD", "VEGA 64", "Rare", 9, 450, 4, "Games", 1247, 10000, "GDDR5X", "8GB", 256, "VC8_8", 295),
    ("ASOS", "AVIDIA", "GTX 1080 TI STRYX", "Rare", 10, 650, 4.5, "Games", 1480, 11000, "GDDR5X", "11GB", 352, "VC8_8", 250),
    ("NSI", "AVIDIA", "RTX 2070 GAMING Z", "Rare", 11, 520, 4.5, "Games", 1410, 14000, "GDDR6", "8GB", 256, "VC8", 175),
    ("ASOS", "RMD", "RX 5700 XT STRYX", "Rare", 12, 420, 4.5, "Games", 1770, 14000, "GDDR6", "8GB", 256, "VC8_8", 225),
    ("ASOS", "AVIDIA", "P106-100 MINER", "Normal", 5, 200, 3.5, "Mining", 1506, 8000, "GDDR5", "6GB", 192, "VC8", 120),
    ("GIGABATE", "AVIDIA", "RTX 2080 SUPER AERIS", "UnReal", 14, 800, 5, "Games", 1650, 15500, "GDDR6", "8GB", 256, "VC8_8", 250),
    ("NSI", "RMD", "RX 6800 INNOVA", "Innovation", 15, 900, 5, "Games", 1815, 16000, "GDDR6", "16GB", 256, "VC8_8", 250),
    ("RMD", "RMD", "RADEON VII", "UnReal", 16, 700, 4.5, "Work", 1400, 14000, "GDDR6", "12GB", 256, "VC8_8", 300),
    ("AVIDIA", "AVIDIA", "RTX 2080 TI FOUNDERS", "Exclusive", 18, 1300, 5, "Games", 1350, 14000, "GDDR6", "11GB", 352, "VC8_8", 260),
    ("AVIDIA", "AVIDIA", "TITAN RTX", "Innovation", 19, 2500, 5, "Work", 1350, 14000, "GDDR6", "24GB", 384, "VC8_8", 280),
    ("SANTA", "AVIDIA", "JINGLE 1660", "Santa", 1, 400, 4.5, "Games", 1530, 8000, "GDDR5", "6GB", 192, "VC8", 120),
    ("QUANTUM", "QUANTUM", "Q-FIELD GPU", "Quantum", 20, 35000, 5, "Work", 3000, 30000, "GDDR6", "48GB", 1024, "VC8_8", 500),
]


def video_card(index, row):
    mfr, chip, model = row[:3]
    rec = hardware(index, (mfr, model) + row[3:7])
    purpose, core, mem, gm, memory, bus, plug, power = row[7:]
    rec.update({"purpose": PURPOSE[purpose], "chipManufacturer": chip, "coreFrequency": core,
                "memoryFrequency": mem, "gmType": GM[gm], "memorySize": size(memory),
                "MBWidth": bus, "vcPower": VCP[plug], "power": power})
    # by power plug: 0 low profile, 1 one fan, 2 two fans, 3 three fans; 4 quantum
    shape = 4 if rec["rarity"] == RARITY["Quantum"] else VCP[plug]
    return shaped(rec, shape)


#  manufacturer, model, rarity, level, price, rating, size, form factor, rpm (all SATA)
HDDS = [
    ("SGATE", "ST500DM009", "Normal", 1, 35, 3, "500GB", "FF_3_5", 7200),
    ("SGATE", "ST250DM000", "Ancient", 1, 20, 2, "250GB", "FF_3_5", 7200),
    ("SAMSANG", "SPINPOINT M320", "Ancient", 1, 25, 2, "320GB", "FF_2_5", 5400),
    ("DW", "BLUE DWD10", "Normal", 2, 45, 3.5, "1TB", "FF_3_5", 7200),
    ("DW", "GREEN DWD20", "Normal", 3, 55, 3, "2TB", "FF_3_5", 5400),
    ("SGATE", "BARRAKEEL 2TB", "Normal", 4, 60, 3.5, "2TB", "FF_3_5", 7200),
    ("SGATE", "FLARECORE 1TB", "Normal", 5, 60, 3.5, "1TB", "FF_2_5", 5400),
    ("DW", "PURPLE DWD30", "Normal", 6, 90, 3.5, "3TB", "FF_3_5", 5400),
    ("DW", "BLACK DWD40", "Rare", 7, 150, 4, "4TB", "FF_3_5", 7200),
    ("SGATE", "IRONCLAD 6TB", "Rare", 10, 200, 4.5, "6TB", "FF_3_5", 7200),
    ("DW", "GOLD DWD10T", "UnReal", 14, 350, 5, "10TB", "FF_3_5", 7200),
    ("SGATE", "EXOTON 16TB", "Exclusive", 18, 550, 5, "16TB", "FF_3_5", 7200),
]


def hdd(index, row):
    rec = hardware(index, row)
    capacity, ff, rpm = row[6:]
    rec.update({"cInterface": CIF["SATA"], "size": size(capacity), "formFactor": FF[ff],
                "RPMSpindle": rpm})
    return shaped(rec, 0 if ff == "FF_3_5" else 1)


#  manufacturer, model, rarity, level, price, rating, interface, size, flash, form factor
SSDS = [
    ("DW", "GREEN DWS120", "Normal", 1, 25, 3, "SATA", "120GB", "TLC", "FF_2_5"),
    ("HVPERX", "ARC 240", "Ancient", 1, 30, 2.5, "SATA", "240GB", "TLC", "FF_2_5"),
    ("DW", "GREEN DWS240", "Ancient", 2, 35, 3, "SATA", "240GB", "TLC", "FF_2_5"),
    ("SAMSANG", "EVA 860 250GB", "Normal", 2, 50, 4, "SATA", "250GB", "TLC", "FF_2_5"),
    ("INTOL", "545S 256GB", "Normal", 3, 55, 3.5, "SATA", "256GB", "TLC", "FF_2_5"),
    ("SGATE", "BARRAKEEL SSD 500", "Normal", 4, 65, 3.5, "SATA", "500GB", "TLC", "FF_2_5"),
    ("DW", "BLUE SN550 500", "Normal", 5, 70, 4, "M2", "500GB", "TLC", "FF_M2"),
    ("INTOL", "660P 1TB", "Normal", 6, 110, 3.5, "M2", "1TB", "TLC", "FF_M2"),
    ("HVPERX", "FURIO RGB SSD 480", "Rare", 7, 100, 4, "SATA", "480GB", "TLC", "FF_2_5"),
    ("SAMSANG", "EVA 970 PLUS 1TB", "Rare", 8, 170, 4.5, "M2", "1TB", "V_NAND", "FF_M2"),
    ("SGATE", "FLARECORE 520 2TB", "Rare", 11, 350, 4.5, "M2", "2TB", "TLC", "FF_M2"),
    ("SAMSANG", "PRA 860 2TB", "UnReal", 13, 450, 5, "SATA", "2TB", "MLC", "FF_2_5"),
    ("DW", "BLACK SN750 2TB", "Exclusive", 17, 500, 5, "M2", "2TB", "MLC", "FF_M2"),
    ("QUANTUM", "Q-STATE DRIVE 8TB", "Quantum", 20, 20000, 5, "M2", "8TB", "SLC", "FF_M2"),
]


def ssd(index, row):
    rec = hardware(index, row)
    interface, capacity, flash, ff = row[6:]
    rec.update({"cInterface": CIF[interface], "size": size(capacity),
                "ssdMemoryType": SSDMEM[flash], "formFactor": FF[ff]})
    # 0 2.5-inch, 1 M.2, 2 quantum
    shape = 2 if rec["rarity"] == RARITY["Quantum"] else 1 if ff == "FF_M2" else 0
    return shaped(rec, shape)


#  manufacturer, model, rarity, level, price, rating, type, max TDP, sockets
COOLERS = [
    ("DEEPCOL", "15 PWM", "Normal", 1, 12, 3, "Box", 95, ["LGA775", "LGA1150", "LGA1151", "LGA1151v2", "LGA1155", "LGA1156"]),
    ("INTOL", "BXTS13A", "Ancient", 1, 10, 2, "Box", 65, ["LGA1150", "LGA1151", "LGA1151v2", "LGA1155"]),
    ("DEEPCOL", "GAMMAXX 300", "Normal", 2, 20, 3.5, "Box", 130, ["LGA775", "LGA1150", "LGA1151", "LGA1151v2", "LGA1155", "AM3_PLUS", "AM4", "FM2_PLUS"]),
    ("COOLERMOSTER", "HYPERION 212", "Normal", 3, 30, 4, "Box", 150, ["LGA1150", "LGA1151", "LGA1151v2", "LGA1155", "LGA2011_3", "LGA2066", "AM3_PLUS", "AM4", "FM2_PLUS"]),
    ("ZALMVN", "CNPS10X", "Normal", 4, 35, 3.5, "Box", 150, ["LGA775", "LGA1150", "LGA1151", "LGA1151v2", "LGA1155", "AM3_PLUS", "AM4"]),
    ("RMD", "WRAITH SPECTRE", "Normal", 4, 25, 3.5, "Box", 105, ["AM4", "AM3_PLUS", "FM2_PLUS"]),
    ("COOLERMOSTER", "MASTERLIQUID 240", "Normal", 6, 80, 4, "Water", 200, ["LGA775", "LGA1150", "LGA1151", "LGA1151v2", "LGA1155", "LGA2066", "AM3_PLUS", "AM4", "FM2_PLUS"]),
    ("NZXN", "KRAKAN X53", "Rare", 8, 120, 4.5, "Water", 250, ["LGA1150", "LGA1151", "LGA1151v2", "LGA1155", "LGA2011_3", "LGA2066", "AM4", "TR4"]),
    ("DEEPCOL", "CASTLE 360", "Rare", 10, 140, 4.5, "Water", 300, ["LGA1151", "LGA1151v2", "LGA2011_3", "LGA2066", "AM4", "TR4"]),
    ("DEEPCOL", "ASSASSIN III", "Rare", 12, 90, 4.5, "Box", 280, ["LGA1151", "LGA1151v2", "LGA2011_3", "LGA2066", "AM4", "TR4"]),
    ("ZALMVN", "RESERATOR 3 MAX", "UnReal", 14, 250, 5, "Water", 350, ["LGA1151v2", "LGA2011_3", "LGA2066", "AM4", "TR4"]),
    ("NZXN", "KRAKAN Z73", "Exclusive", 17, 280, 5, "Water", 400, ["LGA1151v2", "LGA2066", "AM4", "TR4"]),
    ("QUANTUM", "Q-CRYO LOOP", "Quantum", 20, 12000, 5, "Water", 1000, ["LGA3647"]),
]


def cooler(index, row):
    rec = hardware(index, row)
    kind, tdp, sockets = row[6:]
    rec.update({"coolerType": COOLER[kind], "maxCoolTDP": tdp,
                "suppSockets": [SOCKET[s] for s in sockets]})
    # 0 small box, 1 tower, 2 240 mm loop, 3 360 mm loop, 4 quantum
    if rec["rarity"] == RARITY["Quantum"]:
        shape = 4
    elif kind == "Box":
        shape = 0 if tdp <= 105 else 1
    else:
        shape = 2 if tdp <= 250 else 3
    return shaped(rec, shape)


#  manufacturer, model, rarity, level, price, rating, conductivity W/mK
GREASES = [
    ("DEEPCOL", "Z9", "Normal", 1, 5, 3, 4.0),
    ("DEEPCOL", "Z5", "Ancient", 1, 3, 2, 1.46),
    ("ZALMVN", "ZM-STG2", "Ancient", 1, 4, 2, 4.1),
    ("SANTA", "CANDY PASTE", "Santa", 1, 30, 4, 8.5),
    ("COOLERMOSTER", "MASTERGEL", "Normal", 2, 8, 3, 5.0),
    ("AEROCOL", "FROST PASTE", "Normal", 3, 7, 3, 4.5),
    ("NZXN", "TEMP CORE", "Normal", 4, 9, 3.5, 6.0),
    ("ZALMVN", "ZM-STC9", "Rare", 7, 14, 4, 9.0),
    ("COOLERMOSTER", "CRYOFUZE", "Rare", 9, 16, 4, 10.0),
    ("COOLERMOSTER", "MASTERGEL MAKER", "UnReal", 12, 25, 4.5, 11.0),
    ("DEEPCOL", "Z10 ULTRA", "Exclusive", 16, 40, 5, 13.0),
]


def grease(index, row):
    rec = hardware(index, row)
    rec["thermCond"] = float(row[6])
    return shaped(rec, 0)


#  name, version, rarity, level, price, architecture, licence
SYSTEMS = [
    ("WINDOWS", "XP", "Ancient", 1, 20, "X86", "INFINITY"),
    ("LINUX", "KESTREL", "Ancient", 1, 5, "X64", "INFINITY"),
    ("WINDOWS", "7", "Normal", 2, 40, "X64", "INFINITY"),
    ("WINDOWS", "10 HOME", "Normal", 3, 90, "X64", "Y2"),
    ("LINUX", "ORCHID", "Normal", 4, 8, "X64", "INFINITY"),
    ("WINDOWS", "10 PRO", "Normal", 5, 140, "X64", "Y4"),
    ("LINUX", "GRANITE", "Normal", 6, 12, "X64", "INFINITY"),
    ("WINDOWS", "11", "Rare", 8, 160, "X64", "INFINITY"),
    ("LINUX", "TUNDRA", "Rare", 9, 15, "X64", "INFINITY"),
    ("MACOS", "CATALINA", "Rare", 10, 200, "X64", "INFINITY"),
]


def system(index, row):
    name, version, rarity, level, price, arc, lic = row
    rec = item(0, index, rarity, 4, price, level)
    rec.update({"osName": name, "version": version, "arc": ARC[arc], "licDuration": LIC[lic]})
    return rec


#  name, version, rarity, level, price, licence
PROGRAMS = [
    ("AVAST", "FREE", "Ancient", 1, 10, "Y1"),
    ("ESET", "NOD32", "Normal", 3, 30, "Y1"),
    ("MINECRAFT", "1.16", "Ancient", 1, 15, "INFINITY"),
    ("SUPERMARIO64", "1996", "Ancient", 1, 10, "INFINITY"),
    ("CSGO", "1.37", "Normal", 2, 15, "INFINITY"),
    ("DOTA2", "7.28", "Normal", 2, 12, "INFINITY"),
    ("GTASA", "2.0", "Ancient", 3, 12, "INFINITY"),
    ("PORTAL2", "2011", "Normal", 4, 14, "INFINITY"),
    ("WOT", "1.10", "Normal", 5, 12, "INFINITY"),
    ("COD4", "1.7", "Normal", 6, 20, "INFINITY"),
    ("FORTNITE", "15.0", "Normal", 7, 18, "INFINITY"),
    ("PUBG", "9.1", "Rare", 9, 30, "INFINITY"),
    ("GTAV", "1.52", "Rare", 10, 35, "INFINITY"),
    ("VALORANT", "2.0", "Rare", 12, 25, "INFINITY"),
    ("WITCHER3", "4.0", "Rare", 14, 40, "INFINITY"),
]


def program(index, row):
    name, version, rarity, level, price, lic = row
    rec = item(0, 0, rarity, 4, price, level)
    rec.update({"programName": name, "version": version, "licDuration": LIC[lic]})
    return rec


def short_name(rec):
    if "osName" in rec:
        return rec["osName"] + " " + rec["version"]
    if "programName" in rec:
        return rec["programName"] + " " + rec["version"]
    return rec["manufacturer"] + " " + rec["model"]


def entries(rows, build):
    records = [build(i, r) for i, r in enumerate(rows)]
    return [{"model": short_name(r), "obj": r} for r in records]


def document():
    return {
        "version": "1.0",
        "bundleCode": 1,
        "changes": "First catalogue: entry-level to high-end parts from level 1 to 20.",
        "pcCaseList": entries(CASES, pc_case),
        "motherBoardList": entries(BOARDS, motherboard),
        "cpuList": entries(CPUS, cpu),
        "videoCardList": entries(VIDEO_CARDS, video_card),
        "ramList": entries(RAMS, ram),
        "hddList": entries(HDDS, hdd),
        "ssdList": entries(SSDS, ssd),
        "powerSupplyList": [{"model": short_name(r), "obj": r} for r in PS_RECORDS],
        "coolerList": entries(COOLERS, cooler),
        "thermalGreaseList": entries(GREASES, grease),
        "osList": entries(SYSTEMS, system),
        "osPList": entries(PROGRAMS, program),
    }


def text():
    return json.dumps(document(), indent=1, ensure_ascii=False) + "\n"


# ---------------------------------------------------------------- entry rules
MIN_RATING, MAX_RATING = 1, 5
MIN_LEVEL, MAX_LEVEL = 1, 20


def entry_problems(doc):
    """Entries a player would find broken: no name, a negative price, a rating or level
    outside its range, the same model twice in one list."""
    problems = []
    for key, listed in doc.items():
        if not isinstance(listed, list):
            continue
        seen = set()
        for entry in listed:
            rec = entry["obj"]
            if "osName" in rec:
                names = [rec["osName"]]
            elif "programName" in rec:
                names = [rec["programName"]]
            else:
                names = [rec["manufacturer"], rec["model"]]
            name = short_name(rec)
            where = "%s: %r" % (key, name)
            if any(not n.strip() for n in names):
                problems.append("%s has an empty maker, model or name" % where)
            price = rec["factoryPrice"]
            if not price >= 0 or price == float("inf"):
                problems.append("%s has the price %r" % (where, price))
            if not MIN_RATING <= rec["rating"] <= MAX_RATING:
                problems.append("%s has the rating %r, outside %d-%d" % (where, rec["rating"], MIN_RATING, MAX_RATING))
            level = rec["minimumRequiredLevel"]
            if not MIN_LEVEL <= level <= MAX_LEVEL:
                problems.append("%s has the level %r, outside %d-%d" % (where, level, MIN_LEVEL, MAX_LEVEL))
            ident = (name, rec.get("chipManufacturer"))
            if ident in seen:
                problems.append("%s is listed twice" % where)
            seen.add(ident)
    return problems


# ---------------------------------------------------------------- random-computer rules
def validate(doc):
    """Problems a random computer would meet with this catalogue, as texts."""
    problems = entry_problems(doc)
    objs = {k: [e["obj"] for e in v] for k, v in doc.items() if isinstance(v, list)}
    ex, qu, inno, santa = RARITY["Exclusive"], RARITY["Quantum"], RARITY["Innovation"], RARITY["Santa"]
    cases = [c for c in objs["pcCaseList"] if c["rarity"] <= RARITY["UnReal"]]
    boards = [b for b in objs["motherBoardList"] if b["rarity"] not in (ex, qu)]
    cpus = [c for c in objs["cpuList"] if c["rarity"] not in (ex, inno, qu)]
    rams = [r for r in objs["ramList"] if r["rarity"] not in (ex, qu)]
    cards = [v for v in objs["videoCardList"] if v["rarity"] not in (ex, santa, qu)]
    ssds = [s for s in objs["ssdList"] if s["rarity"] not in (ex, qu)]
    hdds = [h for h in objs["hddList"] if h["rarity"] != ex]
    coolers = [c for c in objs["coolerList"] if c["rarity"] not in (ex, qu)]
    supplies = [p for p in objs["powerSupplyList"] if p["rarity"] != ex]
    all_supplies = objs["powerSupplyList"]
    plugs = {0: 0, 1: 1, 2: 1, 3: 2}

    for c in cases:
        if not any(b["ff"] in c["suppff"] for b in boards):
            problems.append("case %s takes no board" % short_name(c))
    if not cards:
        problems.append("no video card for random computers")
    if not any(s["formFactor"] == FF["FF_2_5"] for s in ssds):
        problems.append("no 2.5-inch SSD for random computers")
    for b in boards:
        name = short_name(b)
        partners = [c for c in cpus if c["socket"] == b["socket"]]
        if not partners:
            problems.append("board %s has no processor" % name)
        if b["countRAM"] < 1 or b["sataC"] < 1 or b["slots"]["PCIEx16"] < 1:
            problems.append("board %s lacks slots or ports" % name)
        if b["M2C"] >= 2 and not any(s["formFactor"] == FF["FF_M2"] for s in ssds):
            problems.append("board %s: no M.2 SSD" % name)
        if b["sataC"] >= 3 and not hdds:
            problems.append("board %s: no hard disk" % name)
        if not any(b["socket"] in c["suppSockets"] for c in coolers):
            problems.append("board %s has no cooler" % name)
        # orders that ask for a water cooler name the board's socket too
        if not any(b["socket"] in c["suppSockets"] and c["coolerType"] == COOLER["Water"]
                   for c in objs["coolerList"] if c["rarity"] not in (santa, qu)):
            problems.append("board %s has no water cooler to buy" % name)
        for c in partners:
            cpu_mhz = (c["maxSupportedDDR3Frequency"] if c["supportedRAM"]["value"] == RAMTYPE["DDR3"]
                       else c["maxSupportedDDR4Frequency"])
            fitting = [r for r in rams if r["ramType"] == b["ramType"]["value"]
                       and r["frequencyOfRAM"] <= b["maxFreqRAM"] and r["frequencyOfRAM"] <= cpu_mhz]
            if not fitting:
                problems.append("board %s with %s has no memory" % (name, short_name(c)))
            cap = min(gigabytes(b["maxSizeRAM"]), gigabytes(c["maxSupportedMemorySize"]))
            for r in fitting:
                if gigabytes(r["sizeOfRAM"]) > cap:
                    problems.append("memory %s is too big for %s with %s" % (short_name(r), name, short_name(c)))
        # the heaviest load a random computer can put on a supply: the most cards of the
        # hungriest model and the most SATA drives
        most_cards = max(1, b["slots"]["PCIEx16"] - 1)
        worst_plugs = max(plugs[v["vcPower"]] for v in cards) * most_cards
        sata = max(1, b["sataC"] - 1)
        first = None
        for p in supplies:
            if p["mbPower"] == MBP["MBP_20"] and b["mbPower"] != MBP["MBP_20"]:
                continue
            if not (p["cpuPower"] >= b["cpuPower"] or (p["cpuPower"] == CPUP["CPUP_4_4"] and b["cpuPower"] == CPUP["CPUP_8"])):
                continue
            if p["countOfPCIE_6_2"] < worst_plugs or p["countOfSATA"] < sata:
                continue
            first = p
            break
        if first is None:
            problems.append("board %s finds no power supply" % name)
        elif not any(p["power"] > first["power"] for p in all_supplies):
            problems.append("board %s: no stronger supply than %s" % (name, short_name(first)))
    return problems


def main():
    new = text()
    problems = validate(json.loads(new))
    for p in problems:
        print("catalogue rule broken:", p, file=sys.stderr)
    check = "--check" in sys.argv[1:]
    if problems and not check:
        return 1  # nothing broken is written
    stale = write_outputs(ROOT, {os.path.relpath(ASSET, ROOT): new}, check,
                          "python3 " + os.path.relpath(__file__, ROOT))
    return 1 if stale or problems else 0


if __name__ == "__main__":
    sys.exit(main())
