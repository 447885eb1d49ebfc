#!/usr/bin/env python3
"""Writes the mini-games' window templates, clips, pictures and texts (English and French,
into assets/Languages.json):

  assets/Prefabs/MiniGames/FortuneWheelPanel.json  the wheel: the strip of tiles behind its
                                                   pointer, spin, faster, close
  assets/Prefabs/MiniGames/SantaGame.json          the Santa gift game: entry, the keyboard and
                                                   its progress, the four boxes, the pile, the
                                                   result and its collect button
  assets/Prefabs/MiniGames/SantaPileGift.json, SantaResultGift.json   a gift of the pile, of the result
  assets/Prefabs/MiniGames/CoronaBattlePanel.json  the memory game: six cards, the result, again
  assets/Sprites/MiniGames/*.png                   the gift pictures (thumb and large) and the
                                                   card back, drawn here
  assets/Animations/Roll.json, RollFaster.json, FortuneWheelHide.json, GiftShow.json,
  PrizesPanelHide.json, SantaGameHide.json, CardShow.json, CardHide.json, InfoResult.json,
  CoronaGameHide.json

Run it after editing it; with --check it only compares (the test assets_match_source).
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from pngwrite import png  # noqa: E402
from uiassets import STRETCH, at, binding, button, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

TEXTS = {
    "wheelTitle": ("FORTUNE WHEEL", "ROUE DE LA FORTUNE"),
    "wheelSpin": ("Spin for 0.01 BTC", "Tourner pour 0,01 BTC"),
    "wheelFaster": ("Fast", "Rapide"),
    "wheelNoPrize": ("The wheel has no prize to give right now.", "La roue n'a aucun prix à offrir pour le moment."),
    "santaTitle": ("SANTA'S GIFTS", "LES CADEAUX DU PÈRE NOËL"),
    "santaIntro": ("Type code on the keyboard to unlock gift boxes. Pick a box: a gift joins your pile, "
                   "an empty box loses it.",
                   "Tapez du code au clavier pour débloquer des boîtes. Choisissez-en une : un cadeau "
                   "rejoint votre pile, une boîte vide la fait perdre."),
    "santaPlay": ("Play for 0.005 BTC", "Jouer pour 0,005 BTC"),
    "santaKeyboard": ("Type!", "Tapez !"),
    "santaPick": ("Pick a box", "Choisissez une boîte"),
    "santaAttention": ("One of the boxes is empty!", "L'une des boîtes est vide !"),
    "santaTake": ("Take the pile", "Prendre la pile"),
    "santaLost": ("The box was empty: the pile is lost.", "La boîte était vide : la pile est perdue."),
    "santaLeave": ("Play again", "Rejouer"),
    "santaResult": ("Your gifts", "Vos cadeaux"),
    "santaCollect": ("Collect", "Récupérer"),
    "santaPile": ("Pile", "Pile"),
    "santaNoGifts": ("The gift boxes are not ready.", "Les boîtes de cadeaux ne sont pas prêtes."),
    "memoryTitle": ("MEMORY GAME", "JEU DE MÉMOIRE"),
    "memoryIntro": ("Turn two cards: two of one prize win it.", "Retournez deux cartes : deux du même prix le font gagner."),
    "memorySuccess": ("You win the prize!", "Vous gagnez le prix !"),
    "memoryFail": ("No match this time.", "Pas de paire cette fois."),
    "memoryAgain": ("Deal again", "Redistribuer"),
    "gamesClose": ("Close", "Fermer"),
}

# The program the keyboard types, a line a tap.
PATTERN = "\n".join([
    "for (gift in sleigh.gifts) {", "    if (gift.wrapped) continue;", "    wrap(gift, paper.red);",
    "    tie(gift.ribbon);", "    label(gift, child.name);", "}", "sleigh.load(bag);",
    "route = map.shortest(chimneys);", "for (house in route) {", "    land(roof(house));",
    "    deliver(bag.next());", "}", "reindeer.feed(carrots);", "log(\"all gifts delivered\");"])
TILE = 190  # the strip's pitch: a 180-wide tile and a gap
GIFTS = [  # key, quantity, picture colour
    (0, 150, (63, 169, 245)), (1, 250, (47, 166, 106)), (2, 400, (242, 194, 48)), (3, 0.002, (242, 153, 48)),
    (4, 1, (170, 90, 230)), (6, 1, (90, 200, 220)), (7, 1, (60, 140, 230)), (9, 1, (40, 150, 70)),
    (11, 1, (200, 50, 60)), (12, 1, (220, 70, 90)), (13, 2, (230, 120, 140))]
KEY_NAMES = {0: "REP", 1: "USD", 2: "EXP", 3: "BTC", 4: "EXITEMS", 6: "MONITOR_3", 7: "MONITOR_4",
             9: "CTREE", 10: "LOOSE", 11: "SANTA_CASE", 12: "SANTA_VIDEOCARD", 13: "SANTA_TG"}


def T(key):
    return TEXTS[key][0]


def tr(name, key, size, r, **kw):
    return label(name, T(key), size, r, key=key, **kw)


def backdrop(name, components, children, clips):
    return node(name, rect(**STRETCH), [image("backdrop"), {"type": "CanvasGroup"},
                                        {"type": "Animation", "clips": ["CanvasGroupShow"] + clips,
                                         "clip": "CanvasGroupShow", "playAutomatically": True},
                                        {"type": "EditorHelper"}] + components, children)


def loading_button(name, r, key, calls, colour="accent"):
    b = button(name, r, T(key), calls, key=key, color=colour,
               after=[node("LoadingCircle", at(0, 0, 48, 48), [image("minigames.loading", raycast=False)],
                           active=False)])
    b["components"].append({"type": "ButtonLoading"})
    return b


def fortune_wheel():
    C = "FortuneWheelController"
    W = "Window"
    wheel = node("Wheel", at(0, 40, 5 * TILE, 240), [image("minigames.well"), {"type": "RectMask2D"},
                                                    {"type": "Animation", "clips": ["Roll", "RollFaster"]},
                                                    {"type": "FortuneWheelHandler",
                                                     "FortuneWheelController": {"ref": ""}}], [
        node("Content", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(0, 0), size=(30 * TILE, 230)), [])])
    faster = button("Faster", at(-360, -230, 200, 76), None, [], children=[
        tr("Label", "wheelFaster", "label", at(0, 0, 190, 60))])
    faster["components"].append({"type": "ButtonSwitcher"})
    win = node(W, at(0, 0, 1200, 720), [image("window")], [
        tr("Title", "wheelTitle", "title", at(0, 300, 1000, 70), color="gold"),
        wheel,
        node("Pointer", at(0, 180, 30, 40), [image("gold", raycast=False)]),
        node("PointerBottom", at(0, -100, 30, 40), [image("gold", raycast=False)]),
        loading_button("Buy", at(60, -230, 420, 90), "wheelSpin", [binding("", "Buy", C)]),
        faster,
        button("Close", at(540, 310, 110, 64), T("gamesClose"), [binding("", "Close", C)], size="small",
               key="gamesClose"),
    ])
    handler = {"type": C, "Wheel": {"ref": W + "/Wheel"}, "WheelContent": {"ref": W + "/Wheel/Content"},
               "BuyButton": {"ref": W + "/Buy"}, "CloseButton": {"ref": W + "/Close"},
               "overviewFlexPrefab": {"prefab": "Prefabs/FlexOverview"},
               "FasterButtonSwitcher": {"ref": W + "/Faster"}, "wheelPrice": 0.01,
               "supportedRarities": [2, 3, 4, 6]}
    return backdrop("FortuneWheelPanel", [handler], [win], ["FortuneWheelHide"])


def gift_entry(name, with_quantity):
    kids = [node("Thumb", at(0, 10 if with_quantity else 0, 80, 80), [image("minigames.picture", raycast=False)])]
    if with_quantity:
        kids.append(label("Quantity", "x 1", "small", at(0, -45, 110, 30), color="gold"))
    return node(name, at(0, 0, 110, 120), [image("card")], kids)


def santa_game():
    C = "SantaGameController"
    W = "Window"
    gifts = [{"key": k, "spriteThumb": "Sprites/MiniGames/Gift_%s_Thumb" % KEY_NAMES[k],
              "sprite": "Sprites/MiniGames/Gift_%s" % KEY_NAMES[k], "quantity": q, "chance": 1}
             for k, q, _ in GIFTS]
    loose = {"key": 10, "spriteThumb": "Sprites/MiniGames/Gift_LOOSE_Thumb", "sprite": "Sprites/MiniGames/Gift_LOOSE",
             "quantity": 0, "chance": 1}
    boxes = [button(str(i), at(-330 + 220 * i, 0, 190, 190), None, [], children=[
        node("Image", at(0, 0, 150, 150), [image("minigames.picture", raycast=False, sprite="Sprites/MiniGames/GiftBox",
                                                 preserveAspect=True)])], color="card") for i in range(4)]
    for b in boxes:
        b["components"].append({"type": "Animation", "clips": ["GiftShow"]})
    start = node("StartPanel", rect(**STRETCH), [], [
        node("Picture", at(0, 90, 200, 200), [image("minigames.picture", raycast=False,
                                                    sprite="Sprites/MiniGames/GiftBox")]),
        tr("Intro", "santaIntro", "body", at(0, -80, 900, 120)),
        button("Buy", at(0, -220, 420, 90), T("santaPlay"), [], key="santaPlay", color="success"),
    ])
    keyboard = button("Keyboard", at(0, -120, 700, 150), T("santaKeyboard"), [binding("", "Click", "SantaKeyboardHandler")],
                      key="santaKeyboard", color="minigames.keyboard", size="title")
    prize = node("PrizePanel", rect(**STRETCH), [image("minigames.prizeBackdrop"),
                                                 {"type": "Animation", "clips": ["PrizesPanelHide"]}], [
        tr("Header", "santaPick", "heading", at(0, 200, 900, 60)),
        tr("Attention", "santaAttention", "label", at(0, 145, 900, 44), color="gold"),
        node("Boxes", at(0, 0, 900, 200), [], boxes),
        button("Take", at(0, -190, 360, 80), T("santaTake"), [], key="santaTake", color="success"),
        tr("MoreChanceHeader", "santaLost", "heading", at(0, 60, 900, 60)),
        node("MoreChanceContent", at(0, -60, 900, 120), [], [
            button("Leave", at(0, 0, 360, 80), T("santaLeave"), [], key="santaLeave")]),
    ], active=False)
    game = node("GamePanel", rect(**STRETCH), [], [
        node("Screen", at(0, 120, 900, 180), [image("minigames.screen")], [
            label("Code", "", "small", at(0, 0, 860, 160), color="success", align="UpperLeft")]),
        node("Progress", at(0, 5, 700, 26), [image("minigames.well", raycast=False)], [
            node("Fill", rect(**STRETCH), [image("gold", raycast=False, imageType=3, fillMethod=0, fillAmount=0)])]),
        label("ProgressText", "0%", "label", at(420, 5, 120, 40), color="gold"),
        keyboard,
        tr("PileLabel", "santaPile", "small", at(-400, -245, 160, 40), color="muted"),
        node("Pile", at(60, -245, 760, 120), [{"type": "HorizontalLayoutGroup", "spacing": 10, "childAlignment": 3,
                                               "childControlWidth": False, "childControlHeight": False}]),
        prize,
    ], active=False)
    result = node("ResultPanel", rect(**STRETCH), [], [
        tr("Title", "santaResult", "heading", at(0, 180, 900, 60)),
        node("Gifts", at(0, 20, 900, 140), [{"type": "HorizontalLayoutGroup", "spacing": 12, "childAlignment": 4,
                                             "childControlWidth": False, "childControlHeight": False}]),
        button("Collect", at(0, -200, 360, 84), T("santaCollect"), [], key="santaCollect", color="success"),
    ], active=False)
    win = node(W, at(0, 0, 1100, 700), [image("window")], [
        tr("Title", "santaTitle", "title", at(0, 295, 900, 70), color="gold"),
        node("Body", at(0, -30, 1060, 600), [], [start, game, result]),
        button("Close", at(490, 300, 110, 64), T("gamesClose"), [binding("", "Close", C)], size="small",
               key="gamesClose"),
    ])
    B = W + "/Body/"
    G = B + "GamePanel/"
    P = G + "PrizePanel/"
    handler = {"type": C, "StartPrice": 0.005, "SantaGifts": gifts, "LooseGift": loose,
               "StartPanel": {"ref": B + "StartPanel"}, "GamePanel": {"ref": B + "GamePanel"},
               "ResultPanel": {"ref": B + "ResultPanel"}, "PrizePanel": {"ref": P[:-1]},
               "PrizesHeader": {"ref": P + "Header"}, "PrizesAttention": {"ref": P + "Attention"},
               "PrizeButtonsContent": {"ref": P + "Boxes"}, "MoreChanceHeader": {"ref": P + "MoreChanceHeader"},
               "MoreChanceContent": {"ref": P + "MoreChanceContent"},
               "PlayerGiftsContentPanel": {"ref": G + "Pile"},
               "PlayerGiftPrefab": {"prefab": "Prefabs/MiniGames/SantaPileGift"},
               "ResultGiftsContent": {"ref": B + "ResultPanel/Gifts"},
               "ResultGiftPrefab": {"prefab": "Prefabs/MiniGames/SantaResultGift"},
               "BuyButton": {"ref": B + "StartPanel/Buy"}, "Keyboard": {"ref": G + "Keyboard"},
               "TakeButton": {"ref": P + "Take"}, "LeaveButton": {"ref": P + "MoreChanceContent/Leave"},
               "ResultCollectButton": {"ref": B + "ResultPanel/Collect"},
               "ProgressBar": {"ref": G + "Progress/Fill"}, "ProgressText": {"ref": G + "ProgressText"},
               "GiftBoxes": [{"ref": P + "Boxes/%d" % i} for i in range(4)], "KeybordClicksToGift": 30,
               "Code": {"ref": G + "Screen/Code"}, "pattern": PATTERN}
    return backdrop("SantaGame", [handler, {"type": "SantaKeyboardHandler", "gameController": {"ref": ""}}],
                    [win], ["SantaGameHide"])


def corona_game():
    C = "CoronaGameController"
    W = "Window"
    cards = []
    for i in range(6):
        x, y = -300 + 300 * (i % 3), 110 - 250 * (i // 3)
        card = node("Card%d" % i, at(x, y, 220, 230), [image("card"), {"type": "Button", "onClick": []},
                                                    {"type": "Animation", "clips": ["CardShow", "CardHide"]}], [
            node("Back", rect(**STRETCH), [image("minigames.picture", raycast=False,
                                                 sprite="Sprites/MiniGames/CardBack")])])
        cards.append(card)
    result = node("Result", at(0, -310, 900, 60), [], [
        tr("Success", "memorySuccess", "heading", rect(**STRETCH), color="success"),
        tr("Fail", "memoryFail", "heading", rect(**STRETCH), color="muted")])
    result["children"][0]["active"] = False
    result["children"][1]["active"] = False
    win = node(W, at(0, 0, 1100, 780), [image("window")], [
        tr("Title", "memoryTitle", "title", at(0, 345, 900, 60), color="gold"),
        tr("Intro", "memoryIntro", "small", at(0, 300, 900, 36), color="muted"),
        node("Cards", at(0, 0, 1000, 600), [], cards),
        node("Info", at(0, -310, 900, 60), [{"type": "CanvasGroup"}, {"type": "Animation", "clips": ["InfoResult"]}]),
        result,
        button("Again", at(380, -310, 260, 70), T("memoryAgain"), [binding("", "Restart", "CoronaGameHandler")],
               key="memoryAgain", size="label"),
        button("Close", at(490, 345, 110, 64), T("gamesClose"), [binding("", "Close", C)], size="small",
               key="gamesClose"),
    ])
    handler = {"type": C, "Cards": [{"ref": W + "/Cards/Card%d" % i} for i in range(6)],
               "InfoPanel": {"ref": W + "/Info"}, "ResultPanel": {"ref": W + "/Result"},
               "hwButtonPrefab": {"prefab": "Prefabs/FlexOverview"}}
    return backdrop("CoronaBattlePanel", [handler, {"type": "CoronaGameHandler", "gameController": {"ref": ""}}],
                    [win], ["CoronaGameHide"])


def clips():
    hide = {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
            "events": [{"time": 0.2, "function": "DestroyMySelf"}]}
    end = -25 * TILE

    def roll(length, function):
        return {"length": length, "tracks": [
            {"path": "Content", "property": "anchoredPosition", "keys": [[0, [0, 0]], [length, [end, 0]]]}],
            "events": [{"time": length, "function": function}]}
    return {
        "Roll": roll(3.0, "EndRolling"), "RollFaster": roll(1.0, "EndFastRolling"),
        "FortuneWheelHide": hide, "SantaGameHide": hide, "CoronaGameHide": hide,
        "GiftShow": {"length": 0.3, "tracks": [{"property": "scale", "keys": [[0, [1, 1, 1]], [0.15, [1.15, 1.15, 1]],
                                                                             [0.3, [1, 1, 1]]]}]},
        "PrizesPanelHide": {"length": 0.25, "tracks": [{"property": "active", "keys": [[0, 1], [0.25, 0]]}]},
        "CardShow": {"length": 0.3, "tracks": [
            {"property": "scale", "keys": [[0, [1, 1, 1]], [0.15, [0, 1, 1]], [0.3, [1, 1, 1]]]},
            {"path": "Back", "property": "active", "keys": [[0, 1], [0.15, 0]]}]},
        "CardHide": {"length": 0.3, "tracks": [
            {"property": "scale", "keys": [[0, [1, 1, 1]], [0.15, [0, 1, 1]], [0.3, [1, 1, 1]]]},
            {"path": "Back", "property": "active", "keys": [[0, 0], [0.15, 1]]}]},
        "InfoResult": {"length": 0.4, "tracks": [{"property": "alpha", "keys": [[0, 0], [0.4, 1]]}]},
    }


def gift_picture(key, colour, n):
    """A gift: a box in the gift's colour with a ribbon; the empty box is grey with a cross."""
    r0, g0, b0 = colour
    out = bytearray()
    s = n / 64.0
    for y in range(n):
        for x in range(n):
            u, v = x / s, y / s
            c = (0, 0, 0, 0)
            if 8 <= u < 56 and 20 <= v < 58:
                c = (r0, g0, b0, 255)
            if 5 <= u < 59 and 13 <= v < 22:
                c = (max(0, r0 - 40), max(0, g0 - 40), max(0, b0 - 40), 255)
            if key != 10 and (28 <= u < 36 and 13 <= v < 58):
                c = (250, 245, 235, 255)
            if key != 10 and ((u - 24) ** 2 + (v - 8) ** 2 < 28 or (u - 40) ** 2 + (v - 8) ** 2 < 28):
                c = (250, 245, 235, 255)
            if key == 10 and 8 <= u < 56 and 20 <= v < 58 and (abs((u - 32) - (v - 39)) < 3 or abs((u - 32) + (v - 39)) < 3):
                c = (60, 60, 60, 255)
            out += bytes(c)
    return png(n, n, bytes(out))


def card_back(n=64):
    out = bytearray()
    for y in range(n):
        for x in range(n):
            d = (x + y) % 16 < 8
            edge = x < 3 or y < 3 or x >= n - 3 or y >= n - 3
            c = (242, 194, 48, 255) if edge else ((45, 90, 160, 255) if d else (35, 70, 130, 255))
            if math.hypot(x - 31.5, y - 31.5) < 10:
                c = (242, 194, 48, 255)
            out += bytes(c)
    return png(n, n, bytes(out))


def languages():
    with open(os.path.join(ROOT, "Languages.json"), encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    files = {"Prefabs/MiniGames/FortuneWheelPanel.json": fortune_wheel(),
             "Prefabs/MiniGames/SantaGame.json": santa_game(),
             "Prefabs/MiniGames/SantaPileGift.json": gift_entry("SantaPileGift", True),
             "Prefabs/MiniGames/SantaResultGift.json": gift_entry("SantaResultGift", False),
             "Prefabs/MiniGames/CoronaBattlePanel.json": corona_game()}
    for name, c in clips().items():
        files["Animations/%s.json" % name] = c
    out = {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}
    for key, _, colour in GIFTS + [(10, 0, (120, 120, 120))]:
        out["Sprites/MiniGames/Gift_%s.png" % KEY_NAMES[key]] = gift_picture(key, colour, 96)
        out["Sprites/MiniGames/Gift_%s_Thumb.png" % KEY_NAMES[key]] = gift_picture(key, colour, 48)
    out["Sprites/MiniGames/GiftBox.png"] = gift_picture(0, (200, 40, 50), 96)
    out["Sprites/MiniGames/CardBack.png"] = card_back()
    out["Languages.json"] = languages()
    return out


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/minigames/make_minigame_assets.py")


if __name__ == "__main__":
    sys.exit(main())
