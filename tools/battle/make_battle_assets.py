#!/usr/bin/env python3
"""Writes the benchmark battle's window template:

  assets/Prefabs/Battle/BattlePanel.json   the battle window: the own card, the entry with the
                                           fee and the reward, the search, the opponent's card
                                           and the confirm bar, the waiting view, the kit with
                                           its countdown, the result with a view per status,
                                           the connecting and failed views, and the build
                                           overlay's canvas (copied when the build starts)

Run it after editing it; with --check it only compares.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import STRETCH, T, at, colour, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

PANEL = "battle.window"
CARD = "card"
OWN = "accent"
RIVAL = "battle.rival"
GOLD = "gold"
GREEN = "success"
MUTED = "muted"
OVERLAY = "battle.overlay"

# Every status the server sends, with the translation key of its view and its colour.
STATUSES = [("Winner", "battleWinner", GREEN), ("Loser", "battleLoser", RIVAL),
            ("Draw", "battleDraw", GOLD), ("Disconnected", "battleDisconnected", MUTED)]
HISTORY_MARKS = 8


def keyed(name, key, size, r, color="text", align="MiddleCenter"):
    return label(name, T(key), size, r, color=color, align=align, key=key)


def button(name, r, key, color, size=32, active=True):
    """A button whose caption is a translated text; its calls are set by the window."""
    return node(name, r, [image(color), {"type": "Button", "onClick": []}],
                [keyed("Label", key, size, rect(**STRETCH), color="textWhite")], active=active)


def history(name, pos, color):
    marks = [node("Mark%d" % i, at(-210 + 60 * i, 0, 44, 24), [image(color, raycast=False),
                                                                 {"type": "CanvasGroup", "alpha": 0.5}])
             for i in range(HISTORY_MARKS)]
    return node(name, at(pos[0], pos[1], 480, 40), [], marks)


def card(prefix, color, header_wrapped):
    """A player's card: picture, name, level, wins, the last results."""
    name = label("OponentUserName" if prefix == "Oponent" else "UserName", "", 40,
                 at(0, 0, 480, 56) if header_wrapped else at(0, 40, 480, 56), color="textWhite")
    kids = [node("Face", at(0, 180, 200, 200), [image(color, raycast=False)], [
        node("Icon", at(0, 0, 184, 184), [image("battle.picture", raycast=False, sprite="Sprites/Persons/0")])])]
    if header_wrapped:
        kids.append(node("Header", at(0, 40, 480, 56), [], [name]))
    else:
        kids.append(name)
    level_name = "OponentUserLevel" if prefix == "Oponent" else "UserLevel"
    wins_name = "OponentWinsCount" if prefix == "Oponent" else "OwnWinsCount"
    kids += [
        keyed("LevelCaption", "Level", 28, at(-110, -30, 200, 40), color="dim", align="MiddleRight"),
        label(level_name, "1", 30, at(70, -30, 120, 40), align="MiddleLeft"),
        keyed("WinsCaption", "battleWins", 28, at(-110, -80, 200, 40), color="dim", align="MiddleRight"),
        label(wins_name, "0", 30, at(70, -80, 120, 40), align="MiddleLeft"),
        history("OpponentHistoryContent" if prefix == "Oponent" else "OwnHistoryContent", (0, -140), color),
    ]
    return kids


def status_views(name, x):
    views = [node(status, at(0, 0, 420, 70), [image(colour, raycast=False)],
                  [keyed("Label", key, 40, rect(**STRETCH), color="textWhite")], active=False)
             for status, key, colour in STATUSES]
    return node(name, at(x, -70, 420, 70), [], views)


def kit_scroll():
    """The kit's tiles, seven a row, in a scroll view (three computers' parts fill five rows)."""
    path = "Window/Inventory/KitScroll"
    grid = {"type": "GridLayoutGroup", "cellSize": [180, 220], "spacing": [16, 16],
            "padding": {"left": 16, "right": 16, "top": 16, "bottom": 16}, "constraint": 1, "constraintCount": 7}
    content = node("InventoryContent", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 1220)),
                   [grid])
    return node("KitScroll", at(0, -10, 1400, 540), [
        image("battle.kitList"), {"type": "ScrollRect", "content": {"ref": path + "/Viewport/InventoryContent"},
                             "viewport": {"ref": path + "/Viewport"}, "horizontal": False, "movementType": 2}],
        [node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("battle.clear")], [content])])


def battle_canvas():
    """The overlay: a canvas of its own above the room and the workshop."""
    mini = node("MiniPanel", rect(anchor_min=(0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(640, 110)), [
        image(PANEL), {"type": "BattleMiniPanelController", "Timer": {"ref": "Window/BattleCanvas/MiniPanel/Timer"},
                       "FinishButton": {"ref": "Window/BattleCanvas/MiniPanel/FinishButton"}}], [
        keyed("Caption", "battleTimeLeft", 26, at(-190, 22, 220, 36), color="dim"),
        label("Timer", "05:00", 44, at(-190, -18, 220, 52), color=GOLD),
        button("FinishButton", at(150, 0, 280, 80), "battleFinish", GREEN, active=False),
    ])
    return node("BattleCanvas", rect(**STRETCH), [
        {"type": "Canvas", "sortingOrder": 50, "overrideSorting": True},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
        [mini], active=False)


def battle_panel():
    own = node("OwnFrame", at(-460, 40, 560, 620), [image(CARD)], card("Own", OWN, False))
    entry = node("MainFrame", at(460, 40, 560, 620), [image(CARD)], [
        keyed("RewardCaption", "battleReward", 32, at(0, 220, 480, 48), color="dim"),
        label("RewardText", "0.5", 72, at(-40, 150, 260, 90), color=GOLD, align="MiddleRight"),
        keyed("RewardCoin", "battleCoin", 40, at(175, 150, 140, 90), color=GOLD, align="MiddleLeft"),
        keyed("FeeCaption", "battleEntryFee", 32, at(0, 50, 480, 48), color="dim"),
        label("BTCPriceText", "0.2000", 48, at(-40, -10, 260, 64), align="MiddleRight"),
        keyed("FeeCoin", "battleCoin", 32, at(175, -10, 140, 64), align="MiddleLeft"),
        button("Buy", at(0, -130, 420, 100), "battleBuy", GREEN, 36),
        button("Free", at(0, -250, 420, 80), "battleFree", "button", active=False),
        button("Find", at(0, -250, 420, 80), "battleFind", "button", active=False),
    ])
    searching = node("LoadingFrame", at(460, 40, 560, 620), [image(CARD)], [
        keyed("Searching", "battleSearching", 36, at(0, 80, 500, 60)),
        node("Spinner", at(0, -20, 80, 80), [image(OWN, raycast=False), {"type": "Rolling", "RotatingSpeed": -180}]),
        label("QueryInfo", "", 30, at(0, -130, 500, 48), color="dim"),
    ], active=False)
    rival_kids = card("Oponent", RIVAL, True) + [
        node("ConfirmBar", at(0, -250, 520, 100), [], [button("Confirm", at(0, 0, 420, 90), "battleConfirm", GREEN, 36)],
             active=False)]
    rival = node("OponentFrame", at(460, 40, 560, 620), [image(CARD)], rival_kids, active=False)
    waiting = node("ResultLoadingPanel", at(0, -350, 1480, 110), [image(CARD)], [
        keyed("Waiting", "battleWaitingResult", 34, at(0, 0, 1400, 60))], active=False)
    result = node("ResultPanel", rect(**STRETCH), [image(OVERLAY)], [
        keyed("Title", "battleResult", 48, at(0, 360, 1200, 70)),
        label("ResultOwnUserName", "", 40, at(-400, 200, 600, 60), color=OWN),
        label("ResultOpponentUserName", "", 40, at(400, 200, 600, 60), color=RIVAL),
        node("OwnScore", at(-400, 70, 600, 100), [
            {"type": "Text", "text": "0", "fontSize": 80, "alignment": "MiddleCenter",
             "color": colour("battle.score"), "raycastTarget": False}, {"type": "TextCountScaler", "Scale": 1}]),
        node("OponentScore", at(400, 70, 600, 100), [
            {"type": "Text", "text": "0", "fontSize": 80, "alignment": "MiddleCenter",
             "color": colour("battle.score"), "raycastTarget": False}, {"type": "TextCountScaler", "Scale": 1}]),
        status_views("OwnResult", -400),
        status_views("OponentResult", 400),
        keyed("ScoreCaption", "battleScore", 30, at(0, 70, 200, 50), color="dim"),
        button("Continue", at(0, -300, 420, 100), "battleContinue", OWN, 36),
    ], active=False)
    kit = node("Inventory", rect(**STRETCH), [image(OVERLAY)], [
        label("InventoryOwnUserName", "", 38, at(-330, 380, 560, 56), color=OWN, align="MiddleRight"),
        keyed("Versus", "battleVersus", 38, at(0, 380, 100, 56), color=GOLD),
        label("InventoryOpponentUserName", "", 38, at(330, 380, 560, 56), color=RIVAL, align="MiddleLeft"),
        keyed("KitCaption", "battleKit", 30, at(-200, 310, 1000, 48), color="dim", align="MiddleLeft"),
        label("TimeCounter", "05:00", 44, at(500, 310, 300, 56), color=GOLD, align="MiddleRight"),
        kit_scroll(),
        button("InventoryStartButton", at(0, -360, 460, 100), "battleStartBuilding", GREEN, 36),
    ], active=False)
    connecting = node("ConnectionLoadingPanel", rect(**STRETCH), [image(OVERLAY)], [
        keyed("Connecting", "battleConnecting", 40, at(0, 40, 1200, 64)),
        node("Spinner", at(0, -80, 90, 90), [image(OWN, raycast=False), {"type": "Rolling", "RotatingSpeed": -180}]),
    ], active=False)
    failed = node("ConnectionFailedPanel", rect(**STRETCH), [image(OVERLAY)], [
        keyed("Failed", "battleConnectionFailed", 40, at(0, 60, 1300, 64)),
        button("ConnectionRetryButton", at(0, -80, 360, 96), "battleRetry", OWN, 36),
    ], active=False)
    window = [
        keyed("Title", "battleTitle", 44, at(-200, 400, 1000, 64), align="MiddleLeft"),
        node("smallerNGon", at(0, 40, 150, 150), [image(GOLD, raycast=False)]),
        node("biggerNGon", at(0, 40, 110, 110), [image(PANEL, raycast=False)]),
        keyed("VS", "battleVersus", 44, at(0, 40, 110, 70), color=GOLD),
        node("Lightning", at(0, 40, 12, 560), [image(GOLD, raycast=False)]),
        node("LVL", at(-460, 380, 120, 40), [], active=False),
        own, entry, searching, rival, waiting, kit, result, connecting, failed,
        button("CloseButton", at(680, 400, 200, 64), "battleClose", "button", 30),
        battle_canvas(),
    ]
    refs = {n: "Window/" + p for n, p in [
        ("UserName", "OwnFrame/UserName"), ("UserLevel", "OwnFrame/UserLevel"),
        ("OwnWinsCount", "OwnFrame/OwnWinsCount"), ("OwnHistoryContent", "OwnFrame/OwnHistoryContent"),
        ("QueryInfo", "LoadingFrame/QueryInfo"),
        ("OponentUserName", "OponentFrame/Header/OponentUserName"),
        ("OponentUserLevel", "OponentFrame/OponentUserLevel"),
        ("OponentWinsCount", "OponentFrame/OponentWinsCount"),
        ("OpponentHistoryContent", "OponentFrame/OpponentHistoryContent"),
        ("Free", "MainFrame/Free"), ("Buy", "MainFrame/Buy"), ("Find", "MainFrame/Find"),
        ("Confirm", "OponentFrame/ConfirmBar/Confirm"),
        ("MainFrame", "MainFrame"), ("LoadingFrame", "LoadingFrame"), ("OponentFrame", "OponentFrame"),
        ("OwnFrame", "OwnFrame"), ("BattleCanvas", "BattleCanvas"),
        ("ResultLoadingPanel", "ResultLoadingPanel"), ("ResultPanel", "ResultPanel"), ("Lightning", "Lightning"),
        ("OwnScore", "ResultPanel/OwnScore"), ("OponentScore", "ResultPanel/OponentScore"),
        ("OwnResult", "ResultPanel/OwnResult"), ("OponentResult", "ResultPanel/OponentResult"),
        ("CloseButton", "CloseButton"), ("Continue", "ResultPanel/Continue"),
        ("ConnectionLoadingPanel", "ConnectionLoadingPanel"), ("ConnectionFailedPanel", "ConnectionFailedPanel"),
        ("ConnectionRetryButton", "ConnectionFailedPanel/ConnectionRetryButton"),
        ("Inventory", "Inventory"), ("TimeCounter", "Inventory/TimeCounter"),
        ("InventoryContent", "Inventory/KitScroll/Viewport/InventoryContent"),
        ("InventoryOwnUserName", "Inventory/InventoryOwnUserName"),
        ("InventoryOpponentUserName", "Inventory/InventoryOpponentUserName"),
        ("InventoryStartButton", "Inventory/InventoryStartButton"),
        ("ResultOwnUserName", "ResultPanel/ResultOwnUserName"),
        ("ResultOpponentUserName", "ResultPanel/ResultOpponentUserName"),
        ("RewardText", "MainFrame/RewardText"), ("BTCPriceText", "MainFrame/BTCPriceText"),
        ("biggerNGon", "biggerNGon"), ("smallerNGon", "smallerNGon"), ("LVL", "LVL"),
        ("UserIcon", "OwnFrame/Face/Icon"), ("OponentUserIcon", "OponentFrame/Face/Icon")]}
    controller = {"type": "BattleSystem"}
    order = ["UserName", "UserIcon", "UserLevel", "OwnWinsCount", "OwnHistoryContent", "QueryInfo",
             "OponentUserName", "OponentUserIcon", "OponentUserLevel", "OponentWinsCount",
             "OpponentHistoryContent", "Free", "Buy", "Find", "Confirm", "MainFrame", "LoadingFrame",
             "OponentFrame", "OwnFrame", "BattleCanvas", "ResultLoadingPanel", "ResultPanel", "Lightning",
             "OwnScore", "OponentScore", "OwnResult", "OponentResult", "CloseButton", "Continue",
             "ConnectionLoadingPanel", "ConnectionFailedPanel", "ConnectionRetryButton", "Inventory",
             "TimeCounter", "InventoryContent", "InventoryOwnUserName", "InventoryOpponentUserName",
             "InventoryStartButton", "ResultOwnUserName", "ResultOpponentUserName", "RewardText",
             "BTCPriceText", "biggerNGon", "smallerNGon", "LVL"]
    for name in order:
        controller[name] = {"ref": refs[name]}
    return node("BattlePanel", rect(**STRETCH), [image("battle.backdrop"), {"type": "EditorHelper"}, controller],
                [node("Window", at(0, 0, 1640, 920), [image(PANEL)], window)])


def outputs():
    files = {"Prefabs/Battle/BattlePanel.json": battle_panel()}
    return {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/battle/make_battle_assets.py")


if __name__ == "__main__":
    sys.exit(main())
