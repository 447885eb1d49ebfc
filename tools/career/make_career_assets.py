#!/usr/bin/env python3
"""Writes the career windows' templates and clips:

  assets/Prefabs/Career/SkillsPanel.json        the skills window: one row per skill, its bar,
                                                its price in reputation, the buy and free
                                                buttons and the level badge of a locked row
  assets/Prefabs/Career/DailyRewardPanel.json   the daily reward: five tiles, the progress bar,
                                                the collect button
  assets/Prefabs/Career/ContractsPanel.json     the contract: its company, counter, requirements,
                                                the sign, new-contract and delivery buttons and
                                                the computer picker
  assets/Prefabs/Career/ContractLine.json       one requirement line
  assets/Prefabs/Career/RoadMap*.json           the road map and its milestone (road_map.py)
  assets/Animations/SkillsPanelHide.json        the skills window fades out and goes
  assets/Animations/DailyRewardHide.json        the daily reward fades out and goes
  assets/Animations/BlockRewardShake.json       the tile of the reward due shakes

Run it after editing it; with --check it only compares.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from pngwrite import png  # noqa: E402
from uiassets import STRETCH, T, at, colour, image, label, node, rect, write_outputs  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_map  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

PANEL = "career.window"
CARD = "card"
ACCENT = "accentLight"
GREEN = "career.confirm"
MUTED = "muted"
GOLD = "career.points"

# The daily reward tiles' pictures (their pixels, not the window's colours): each day's hue, and
# the grey of a day not reached yet.
TILE_HUES = [(47, 166, 106), (242, 169, 59), (63, 169, 245), (123, 97, 255), (209, 73, 91)]
TILE_UNREACHED = (58, 66, 80)

# The skill rows: type (its number), translation key of the name, first price, price rise per
# step owned, the level from which the row sells.
SKILLS = [
    (0, "skillSpreading", 20, 15, 1),
    (1, "skillSoftwareInstalling", 25, 15, 2),
    (2, "skillOverclocking", 30, 20, 4),
    (3, "skillMining", 30, 25, 6),
    (4, "skillBuilding", 400, 0, 8),
]

# The daily rewards in their order: translation key of the caption, the amount shown.
REWARDS = [("dailyRewardDollars", "$700"), ("dailyRewardBitcoin", "0.3 BTC"),
           ("dailyRewardSkills", "+2"), ("dailyRewardMonitor", "240 Hz"), ("dailyRewardCase", "")]
PROGRESS = [0.1, 0.3, 0.5, 0.7, 1.0]


def call(method, component, target=""):
    return {"target": {"ref": target}, "method": method, "component": component}


def button(name, r, caption, key, on_click, color, size=30, extra=(), kids=(), active=True):
    caption_label = [] if caption is None else [label("Label", caption, size, key=key)]
    return node(name, r, [image(color), {"type": "Button", "onClick": on_click}, *extra],
                [*kids, *caption_label], active=active)


def skill_row(index, skill, key, min_price, step_price, level):
    name = "Skill%d" % index
    path = "Window/Rows/" + name
    badge = node("Locked", at(400, 0, 84, 84), [
        {"type": "LockedByLvlHandler", "hexagonBig": {"ref": path + "/Locked"},
         "hexagonSmall": {"ref": path + "/Locked/Inner"}, "requiredLvlTxt": {"ref": path + "/Locked/Value"}},
        image("career.picture", sprite="Sprites/Stats/LevelBadge", preserveAspect=True)], [
        node("Inner", at(0, 0, 70, 70), [image("career.picture", sprite="Sprites/Stats/LevelBadge",
                                               preserveAspect=True)]),
        label("Value", str(level), 36, at(0, 0, 84, 84))], active=False)
    bar = node("Bar", at(-40, -28, 560, 26), [image("career.bar", raycast=False)], [
        node("Fill", rect(**STRETCH), [image(ACCENT, raycast=False, imageType=3, fillMethod=0, fillAmount=0),
                                       {"type": "SmoothFillAmount", "speed": 6}])])
    handler = {"type": "SkillsHandler", "minPrice": min_price, "stepPrice": step_price, "requiredLvl": level,
               "ValueImage": {"ref": path + "/Bar/Fill"}, "UpgradePrice": {"ref": path + "/BuyButton/Price"},
               "BuyButton": {"ref": path + "/BuyButton"}, "FreeButton": {"ref": path + "/FreeButton"},
               "lockedPanel": {"ref": path + "/Locked"}}
    # The skill (by number) is "skill": "type" names the component's kind.
    handler["skill"] = skill
    buy = button("BuyButton", at(400, 0, 240, 84), None, None, [call("Buy", "SkillsHandler", path)], GREEN,
                 kids=[label("REP", T("skillsREP"), 26, at(-60, 0, 90, 84), color=GOLD, align="MiddleRight",
                             key="skillsREP"),
                       label("Price", str(min_price), 32, at(50, 0, 120, 84), align="MiddleLeft")])
    free = button("FreeButton", at(650, 0, 200, 84), T("skillsFree"), "skillsFree",
                  [call("Free", "SkillsHandler", path)], "career.free", size=28,
                  extra=[{"type": "ButtonLoading"}],
                  kids=[node("LoadingCircle", at(0, 0, 48, 48), [image("career.loading", raycast=False)],
                             active=False)])
    return node(name, at(0, 0, 1500, 120), [image(CARD), handler], [
        label("Name", T(key), 34, at(-330, 24, 560, 50), align="MiddleLeft", key=key),
        bar, buy, free, badge])


def skills_panel():
    rows = [skill_row(i, *s) for i, s in enumerate(SKILLS)]
    window = [
        label("Title", T("skillsTitle"), 44, at(-480, 380, 700, 64), align="MiddleLeft", key="skillsTitle"),
        button("Close", at(620, 380, 200, 64), T("skillsClose"), "skillsClose",
               [call("Close", "SkillsController", "")], "button"),
        node("Rows", at(0, -40, 1560, 720), [{"type": "VerticalLayoutGroup", "spacing": 20,
                                              "padding": {"left": 30, "right": 30, "top": 10, "bottom": 10},
                                              "childControlWidth": True, "childControlHeight": False,
                                              "childForceExpandWidth": True, "childForceExpandHeight": False}],
             rows),
    ]
    return node("SkillsPanel", rect(**STRETCH),
                [image("career.backdrop"), {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["CanvasGroupShow", "SkillsPanelHide"], "clip": "CanvasGroupShow",
                  "playAutomatically": True},
                 {"type": "EditorHelper"}, {"type": "SkillsController"}],
                [node("Window", at(0, 0, 1640, 900), [image(PANEL)], window)])


def daily_panel():
    tiles = []
    for i, (key, amount) in enumerate(REWARDS):
        tiles.append(node("Block%d" % i, at(-560 + 280 * i, 60, 240, 300), [
            image("career.picture", sprite="Sprites/DailyReward/Idle%d" % i),
            {"type": "Animation", "clips": ["BlockRewardShake"]}], [
            label("Day", T("dailyRewardDay%d" % (i + 1)), 26, at(0, 124, 220, 40), color="career.picture",
                  key="dailyRewardDay%d" % (i + 1)),
            label("Caption", T(key), 26, at(0, -80, 220, 40), key=key),
            label("Amount", amount, 34, at(0, -120, 220, 44), color=GOLD)]))
    blocks = [{"Block": {"ref": "Window/Block%d" % i}, "Idle": "Sprites/DailyReward/Idle%d" % i,
               "Active": "Sprites/DailyReward/Active%d" % i} for i in range(5)]
    controller = {"type": "DailyRewardController", "Blocks": blocks, "ProgressValues": PROGRESS,
                  "ProgressValue": {"ref": "Window/Progress/Fill"}, "CollectButton": {"ref": "Window/CollectButton"}}
    window = [
        label("Title", T("dailyRewardTitle"), 44, at(0, 330, 1200, 64), key="dailyRewardTitle"),
        *tiles,
        node("Progress", at(0, -150, 1360, 28), [image("career.bar", raycast=False)], [
            node("Fill", rect(**STRETCH), [image(GREEN, raycast=False, imageType=3, fillMethod=0, fillAmount=0),
                                           {"type": "SmoothFillAmount", "speed": 4}])]),
        button("CollectButton", at(0, -280, 360, 96), T("dailyRewardCollect"), "dailyRewardCollect", [], GREEN,
               size=34),
    ]
    return node("DailyRewardPanel", rect(**STRETCH),
                [image("career.backdrop"), {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["CanvasGroupShow", "DailyRewardHide"], "clip": "CanvasGroupShow",
                  "playAutomatically": True},
                 {"type": "EditorHelper"}, controller],
                [node("Window", at(0, 0, 1500, 800), [image(PANEL)], window)])


def tile(index, active):
    """A reward tile's picture: a rounded card, grey while not reached, in the reward's colour
    once reached, with a band of the reward's colour at the top."""
    w, h, radius = 120, 150, 18
    base = TILE_HUES[index] if active else TILE_UNREACHED
    band = TILE_HUES[index]
    out = bytearray()
    for y in range(h):
        for x in range(w):
            dx = max(radius - x, 0, x - (w - 1 - radius))
            dy = max(radius - y, 0, y - (h - 1 - radius))
            inside = dx * dx + dy * dy <= radius * radius
            c = band if y < 26 else base
            if active and y >= 26:
                c = tuple(min(255, int(v * 0.55 + 40)) for v in c)
            out += bytes([*c, 255 if inside else 0])
    return png(w, h, bytes(out))


# The companies a contract comes from (the record's list) and the colour of each one's sign.
COMPANIES = ["AEROCOL", "ASOS", "ASROOK", "AVIDIA", "COOLERMOSTER", "DEEPCOL", "DW", "GIGABATE", "GODRAM",
             "HVPERX", "INTOL", "NSI", "NZXN", "RMD", "SAMSANG", "SGATE", "ZALMVN"]
SIGN_COLOURS = ["career.sign0", "career.sign1", "career.sign2", "career.sign3", "career.sign4", "career.sign5"]
CW = "Window"


def contract_line():
    """One requirement line of the contract and of its picker; the picker's lines turn green or
    red by whether the chosen computer meets them."""
    return node("ContractLine", at(0, 0, 700, 56), [
        image("career.requirement"), {"type": "LayoutElement", "preferredHeight": 56},
        {"type": "ButtonStatesHandler", "elements": [{"image": {"ref": ""},
                                                      "activeColor": colour("career.requirementMet"),
                                                      "idleColor": colour("career.requirementMissing")}]}],
        [node("Text", rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(-30, -4)),
              [{"type": "Text", "text": "", "fontSize": 26, "alignment": "MiddleLeft", "color": colour("text"),
                "raycastTarget": False}])])


def contracts_panel():
    c = "ContractsController"
    # Each sign shows its company's name, written in when the contract is shown.
    makers = [node(name, rect(**STRETCH), [image(SIGN_COLOURS[i % len(SIGN_COLOURS)], raycast=False)],
                   [label("Name", "", 40)], active=False) for i, name in enumerate(COMPANIES)]
    badge = node("Locked", at(520, 330, 84, 84), [
        {"type": "LockedByLvlHandler", "hexagonBig": {"ref": CW + "/Locked"},
         "hexagonSmall": {"ref": CW + "/Locked/Inner"}, "requiredLvlTxt": {"ref": CW + "/Locked/Value"}},
        image("career.picture", sprite="Sprites/Stats/LevelBadge", preserveAspect=True)], [
        node("Inner", at(0, 0, 70, 70),
             [image("career.picture", sprite="Sprites/Stats/LevelBadge", preserveAspect=True)]),
        label("Value", "0", 36, at(0, 0, 84, 84))], active=False)
    column = {"type": "VerticalLayoutGroup", "spacing": 10,
              "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10},
              "childControlWidth": True, "childControlHeight": False,
              "childForceExpandWidth": True, "childForceExpandHeight": False}
    cards = {"type": "GridLayoutGroup", "cellSize": [200, 170], "spacing": [16, 16],
             "padding": {"left": 16, "right": 16, "top": 16, "bottom": 16}, "constraint": 1, "constraintCount": 3}
    picker = node("PCSelectPanel", rect(**STRETCH), [image("career.pickerBackdrop")], [
        label("Title", T("contractChooseComputer"), 36, at(-300, 400, 900, 60), align="MiddleLeft",
              key="contractChooseComputer"),
        node("Cards", at(-380, -10, 700, 700), [image("career.cards", raycast=False), cards]),
        label("EmptyPCPanel", T("contractNoComputer"), 30, at(-380, -10, 660, 200), color=MUTED,
              key="contractNoComputer"),
        node("Requirements", at(420, 60, 700, 400), [column]),
        button("ConfirmButton", at(400, -300, 360, 90), T("contractDeliver"), "contractDeliver",
               [call("ConfirmSelection", c)], GREEN),
        button("CancelButton", at(400, -410, 360, 70), T("contractCancel"), "contractCancel",
               [call("CloseSelectPanel", c)], "button", size=26),
    ], active=False)
    window = [
        label("Title", T("contractTitle"), 44, at(-500, 400, 600, 64), align="MiddleLeft", key="contractTitle"),
        button("Close", at(660, 400, 200, 64), T("skillsClose"), "skillsClose", [call("Close", c)], "button"),
        # The requirement help for the contract's kinds, blinking until it has been used once.
        node("FAQContract", at(440, 400, 200, 64), [image("accent"), {"type": "Button"},
                                                     {"type": "HelpBtnBlink", "blinkButton": {"ref": CW + "/FAQContract/Blink"}}],
             [label("Label", T("helpButton"), 28, key="helpButton"),
              node("Blink", at(90, 22, 22, 22), [image("gold", raycast=False)])]),
        node("ManufacturersPanel", at(-480, 180, 560, 220), [image("career.clear", raycast=False)], makers),
        label("CountCaption", T("contractComputers"), 28, at(-480, 20, 560, 44), color=MUTED,
              key="contractComputers"),
        label("PCCountText", "0 / 0", 56, at(-480, -50, 560, 80), color=GOLD),
        node("SignImage", at(-480, -200, 360, 90), [image("career.signed", raycast=False)],
             [label("Text", T("contractSigned"), 34, key="contractSigned")], active=False),
        label("RequirementsText", T("ordersRequirements"), 30, at(300, 260, 800, 48), color=MUTED,
              align="MiddleLeft", key="ordersRequirements"),
        node("RequirementsPanel", at(300, 40, 820, 360), [column]),
        button("SignButton", at(120, -300, 340, 90), T("contractSign"), "contractSign", [call("Sign", c)], GREEN),
        button("NextButton", at(500, -300, 380, 90), T("contractNext"), "contractNext", [call("NextContract", c)],
               ACCENT, size=28),
        button("AddButton", at(300, -300, 420, 90), T("contractAdd"), "contractAdd", [call("OpenPCSelectPanel", c)],
               GREEN, active=False),
        badge,
        picker,
    ]
    P = CW + "/PCSelectPanel"
    controller = {"type": c, "requiredLvl": 1,
                  "RequirementsPanel": {"ref": CW + "/RequirementsPanel"},
                  "PCCountText": {"ref": CW + "/PCCountText"},
                  "ManufacturersPanel": {"ref": CW + "/ManufacturersPanel"},
                  "SignButton": {"ref": CW + "/SignButton"}, "SignImage": {"ref": CW + "/SignImage"},
                  "AddButton": {"ref": CW + "/AddButton"}, "NextButton": {"ref": CW + "/NextButton"},
                  "PCSelectPanel": {"ref": P}, "PCSelectContent": {"ref": P + "/Cards"},
                  "PCSelectRequirementContent": {"ref": P + "/Requirements"},
                  "PCSelectConfirmButton": {"ref": P + "/ConfirmButton"},
                  "EmptyPCPanel": {"ref": P + "/EmptyPCPanel"}, "FAQ": {"ref": CW + "/FAQContract"},
                  "lockedByLvl": {"ref": CW + "/Locked"},
                  "RequirementLine": {"prefab": "Prefabs/Career/ContractLine"},
                  "PCSelectButton": {"prefab": "Prefabs/Room/PCButton"},
                  "SelectRequirement": {"prefab": "Prefabs/Career/ContractLine"}}
    return node("ContractsPanel", rect(**STRETCH),
                [image("career.backdrop"), {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["CanvasGroupShow", "ContractPanelHide", "ContractPanelComplete"],
                  "clip": "CanvasGroupShow", "playAutomatically": True},
                 {"type": "EditorHelper"}, controller],
                [node(CW, at(0, 0, 1700, 960), [image(PANEL)], window)])


def clips():
    hide = {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
            "events": [{"time": 0.2, "function": "DestroyMySelf"}]}
    return {
        "SkillsPanelHide": hide,
        "ContractPanelHide": hide,
        "ContractPanelComplete": {"length": 0.6, "tracks": [
            {"property": "scale", "keys": [[0, [1, 1, 1]], [0.3, [1.04, 1.04, 1]], [0.6, [0.9, 0.9, 1]]]},
            {"property": "alpha", "keys": [[0, 1], [0.3, 1], [0.6, 0]]}],
            "events": [{"time": 0.6, "function": "DestroyMySelf"}]},
        "DailyRewardHide": hide,
        "BlockRewardShake": {"length": 0.6, "tracks": [{"property": "rotation", "keys": [
            [0, [0, 0, 0]], [0.15, [0, 0, 5]], [0.3, [0, 0, -5]], [0.45, [0, 0, 3]], [0.6, [0, 0, 0]]]}]},
    }


def outputs():
    files = {"Prefabs/Career/SkillsPanel.json": skills_panel(),
             "Prefabs/Career/DailyRewardPanel.json": daily_panel(),
             "Prefabs/Career/ContractsPanel.json": contracts_panel(),
             "Prefabs/Career/ContractLine.json": contract_line()}
    files.update(road_map.files())
    for name, c in clips().items():
        files["Animations/%s.json" % name] = c
    out = {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}
    for i in range(5):
        out["Sprites/DailyReward/Idle%d.png" % i] = tile(i, False)
        out["Sprites/DailyReward/Active%d.png" % i] = tile(i, True)
    return out


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/career/make_career_assets.py")


if __name__ == "__main__":
    sys.exit(main())
