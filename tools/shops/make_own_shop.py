#!/usr/bin/env python3
"""Writes the player's own shop:

  assets/Scenes/OwnShop.json                 build index 8, loaded by name: a shop floor built
                                             from primitive meshes (display stands, the sign with
                                             its logo variants, decorations that come with the
                                             levels) and its promotion, setup and main panels
  assets/Prefabs/Shops/PCSellPanel.json      the sale panel of one computer
  assets/Prefabs/Shops/OwnShopLot.json, OwnShopAdd.json   the listing rows
  assets/Prefabs/Shops/OwnShopFreeUpgrade.json            reputation short for the next level
  assets/Prefabs/Notifications/SoldItem.json              a buyer bought a computer
  the clips RoomObjectAppear and PCSellPanelHide, and the texts, in English and French, into
  assets/Languages.json.

    make_own_shop.py          write what differs
    make_own_shop.py --check  write nothing; exit 1 naming what is out of date
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from uiassets import colour, write_outputs  # noqa: E402
from uiassets import scene_image as img, scene_node as ui, scene_text as text  # noqa: E402
from make_world_map import call, obj, mesh, canvas, services  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
C = "Scene Controller"
OS = "OwnShopController"
SHOP_COST = 5000
REQUIRED_LVL = 10
STANDS = 10
# The logos a player can choose for the sign, and the colour of each shop level, lowest first.
LOGOS = ["shops.ownLogo%d" % i for i in range(1, 7)]
LEVEL_COLOURS = [colour("shops.ownLevel%d" % i) for i in range(1, 7)]

TEXTS = {
    "roomOwnShop": ("My shop", "Ma boutique"),
    "ownShopBack": ("Back", "Retour"),
    "ownShopPromoTitle": ("Your own computer shop", "Votre propre boutique d'ordinateurs"),
    "ownShopPromoText": ("Put your computers on sale at your price. Buyers come while you play.",
                         "Mettez vos ordinateurs en vente à votre prix. Les acheteurs viennent pendant que vous jouez."),
    "ownShopBuy": ("Buy the shop", "Acheter la boutique"),
    "ownShopPrice": ("$%d" % SHOP_COST, "%d $" % SHOP_COST),
    "ownShopSetupTitle": ("Name your shop and choose its logo", "Nommez votre boutique et choisissez son logo"),
    "ownShopStart": ("Open the shop", "Ouvrir la boutique"),
    "ownShopLevel": ("Level", "Niveau"),
    "ownShopEarned": ("Earned", "Gagné"),
    "ownShopReputation": ("Reputation spent", "Réputation dépensée"),
    "ownShopSell": ("Put a computer on sale", "Mettre un ordinateur en vente"),
    "ownShopUpgrade": ("Upgrade", "Améliorer"),
    "ownShopLots": ("On sale", "En vente"),
    "ownShopAdd": ("+", "+"),
    "ownShopFreeUpgrade": ("Not enough reputation for the next level", "Pas assez de réputation pour le niveau suivant"),
    "ownShopOk": ("OK", "OK"),
    "ownShopSold": ("A buyer bought one of your computers", "Un acheteur a acheté l'un de vos ordinateurs"),
    "pcSellTitle": ("Sell a computer", "Vendre un ordinateur"),
    "pcSellInstant": ("Instant price", "Prix immédiat"),
    "pcSellPrice": ("Your price", "Votre prix"),
    "pcSellSell": ("Put on sale", "Mettre en vente"),
    "pcSellEdit": ("Change the price", "Changer le prix"),
    "pcSellStop": ("Take back", "Reprendre"),
    "pcSellClose": ("Close", "Fermer"),
}


def button(name, key, pos, size, calls, color, fs=30, anchor=None, pivot=None, active=True):
    return ui(name, pos, size, [img(color, raycast=True), {"type": "Button", "onClick": list(calls)}],
              [text("Text", TEXTS[key][0], (0, 0), size, fs, "textWhite", key=key)],
              anchor=anchor, pivot=pivot, active=active)


def full(name, comps, children, active=True):
    return ui(name, (0, 0), (0, 0), comps, children, anchor=((0, 0), (1, 1)), active=active)


# ---------------------------------------------------------------- 3D

def stand(i):
    x = -6 + (i % 5) * 3
    z = -1.5 if i < 5 else 1.8
    # The room's case models are large: a stand shows them at half their size.
    return obj("Stand%d" % i, (x, 0.3, z), (0.5, 0.5, 0.5), children=[], comps=[
        {"type": "BoxCollider", "center": [0, 2.8, 0], "size": [4.4, 5.6, 4.4]},
        {"type": "ProductBoxController"}])


def plinths():
    return [obj("Plinth%d" % i, (-6 + (i % 5) * 3, 0.15, -1.5 if i < 5 else 1.8), (2.2, 0.3, 2.2),
                comps=[mesh("shops.plinth")]) for i in range(STANDS)]


def decorations():
    """One more piece of decoration per level, in this order."""
    items = [
        ("Rug", (0, 0.02, 0.2), (16, 0.04, 7), "shops.rug", 0),
        ("PlantLeft", (-9.2, 1.0, -3.2), (0.9, 2.0, 0.9), "shops.plant", 1),
        ("PlantRight", (9.2, 1.0, -3.2), (0.9, 2.0, 0.9), "shops.plant", 1),
        ("Counter", (8.6, 0.6, 2.6), (2.2, 1.2, 1.2), "shops.counterDesk", 0),
        ("Neon", (0, 6.2, -4.3), (10, 0.12, 0.1), "shops.neon", 0),
        ("Sofa", (-8.6, 0.5, 2.8), (2.4, 1.0, 1.1), "shops.sofa", 0),
        ("Lamp", (0, 7.4, 0), (0.8, 0.3, 0.8), "shops.lampShade", 1),
        ("Poster", (-6.5, 4.2, -4.35), (2.2, 2.8, 0.05), "shops.poster", 0),
    ]
    # The mesh is a child, so the appearing clip can scale the piece from nothing to 1.
    return [obj(n, p, comps=[{"type": "Animation", "clips": ["RoomObjectAppear"]}],
                children=[obj("Mesh", (0, 0, 0), s, comps=[mesh(c, m)])], active=False)
            for n, p, s, c, m in items]


def logos():
    kinds = [0, 3, 1, 0, 2, 3]
    return [obj(str(i), (0, 0, 0.06), (0.8, 0.8, 0.2), comps=[mesh(c, kinds[i])], active=(i == 4))
            for i, c in enumerate(LOGOS)]


def room():
    return obj("Shop", children=[
        obj("Floor", (0, -0.05, 6), (22, 0.1, 24), comps=[mesh("shops.ownFloor")]),
        obj("BackWall", (0, 4, -4.5), (22, 8, 0.2), comps=[mesh("shops.ownBackWall")]),
        obj("LeftWall", (-11, 4, 6), (0.2, 8, 24), comps=[mesh("shops.ownSideWall")]),
        obj("RightWall", (11, 4, 6), (0.2, 8, 24), comps=[mesh("shops.ownSideWall")]),
        obj("SignBoard", (0, 5.0, -4.35), (7, 1.8, 0.1), comps=[mesh("shops.ownSignBoard")]),
        obj("Logos", (-2.6, 5.0, -4.3), (1.4, 1.4, 1), children=logos()),
        obj("Decorations", children=decorations()),
        obj("Plinths", children=plinths()),
        obj("Stands", children=[stand(i) for i in range(STANDS)]),
    ])


# ---------------------------------------------------------------- UI

def promotion():
    P = "Canvas/PromotionPanel/Window"
    badge = ui("Locked", (0, -170), (120, 120), [
        {"type": "LockedByLvlHandler", "hexagonBig": {"ref": P + "/Locked"},
         "hexagonSmall": {"ref": P + "/Locked/Inner"}, "requiredLvlTxt": {"ref": P + "/Locked/Value"}},
        img("shops.image", "Sprites/Stats/LevelBadge", preserveAspect=True)], [
        ui("Inner", (0, 0), (100, 100), [img("shops.image", "Sprites/Stats/LevelBadge", preserveAspect=True)]),
        text("Value", str(REQUIRED_LVL), (0, 0), (120, 120), 44, "shops.badgeText")], active=False)
    return full("PromotionPanel", [img("shops.promoBackdrop", raycast=True)], [
        ui("Window", (0, 0), (900, 560), [img("shops.dialog")], [
            text("Title", TEXTS["ownShopPromoTitle"][0], (0, 200), (840, 80), 44, "textWhite", key="ownShopPromoTitle"),
            text("Text", TEXTS["ownShopPromoText"][0], (0, 80), (800, 140), 30, "shops.bodyText", key="ownShopPromoText"),
            text("Price", TEXTS["ownShopPrice"][0], (0, -40), (400, 70), 48, "shops.money", key="ownShopPrice"),
            button("BuyButton", "ownShopBuy", (0, -170), (420, 100), [], "shops.confirm"),
            badge])], active=False)


def setup():
    S = "Canvas/SetupPanel/Window"
    logo_buttons = [ui(str(i), (-250 + i * 100, 0), (84, 84), [img(c, raycast=True), {"type": "Button"}])
                    for i, c in enumerate(LOGOS)]
    field = ui("NameField", (0, 60), (640, 90), [
        img("shops.field", raycast=True),
        {"type": "InputField", "textComponent": {"ref": S + "/NameField/Text"}, "characterLimit": 16}], [
        text("Text", "", (0, 0), (600, 90), 40, "textWhite")])
    return full("SetupPanel", [img("shops.setupBackdrop", raycast=True)], [
        ui("Window", (0, -80), (900, 520), [img("shops.dialog")], [
            text("Title", TEXTS["ownShopSetupTitle"][0], (0, 190), (860, 70), 36, "textWhite", key="ownShopSetupTitle"),
            field,
            ui("Logos", (0, -70), (640, 100), [], logo_buttons),
            button("StartButton", "ownShopStart", (0, -190), (420, 96), [], "shops.confirm")])], active=False)


def main_panel():
    M = "Canvas/MainPanel"
    return ui("MainPanel", (-30, 0), (620, 960), [img("shops.floatingPanel", raycast=True)], [
        text("ShopName", "", (0, 430), (580, 70), 44, "textWhite"),
        ui("Level", (-220, 330), (120, 120), [img("shops.levelBadge"), {"type": "Animation", "clips": ["LevelUpBounce"]}], [
            text("Value", "1", (0, 6), (120, 80), 56, "shops.levelText"),
            text("Caption", TEXTS["ownShopLevel"][0], (0, -40), (120, 30), 20, "shops.levelText", key="ownShopLevel")]),
        text("EarnedCaption", TEXTS["ownShopEarned"][0], (60, 360), (300, 40), 24, "shops.caption", "MiddleLeft", "ownShopEarned"),
        text("Earned", "$0.00", (60, 320), (300, 50), 36, "shops.money", "MiddleLeft"),
        text("ReputationCaption", TEXTS["ownShopReputation"][0], (60, 270), (300, 40), 24, "shops.caption", "MiddleLeft",
             "ownShopReputation"),
        text("Reputation", "0", (60, 230), (300, 50), 36, "textWhite", "MiddleLeft"),
        text("LotsCaption", TEXTS["ownShopLots"][0], (0, 160), (560, 40), 28, "shops.caption", key="ownShopLots"),
        ui("Lots", (0, -30), (560, 330), [{"type": "GridLayoutGroup", "cellSize": [100, 150], "spacing": [10, 16],
                                           "padding": {"left": 3, "right": 0, "top": 0, "bottom": 0}}]),
        button("SellButton", "ownShopSell", (0, -280), (560, 90), [call(C, "SellPC", OS)], "shops.confirm", fs=28),
        ui("Upgrade", (0, -400), (560, 100), [], [
            button("UpgradeButton", "ownShopUpgrade", (-90, 0), (360, 90), [call(C, "UpgradeShopButton", OS)], "shops.action"),
            text("Price", "250", (200, 0), (160, 90), 36, "textWhite"),
        ]),
    ], anchor=((1, 0.5), (1, 0.5)), pivot=(1, 0.5), active=False)


def scene():
    M = "Canvas/MainPanel"
    close = button("CloseButton", "ownShopBack", (30, -30), (200, 80), [], "shops.back",
                   anchor=((0, 1), (0, 1)), pivot=(0, 1))
    banner = ui("Banner", (-330, -20), (760, 100), [img("shops.banner")], [
        text("ShopName", "", (0, 0), (740, 100), 56, "textWhite")], anchor=((0.5, 1), (0.5, 1)), pivot=(0.5, 1))
    with open(os.path.join(ASSETS, "Scenes", "Main.json"), encoding="utf-8") as f:
        main = json.load(f)
    cases = next(c for o in main["objects"] for c in o.get("components", [])
                 if c["type"] == "MainController")["pcCases"]
    controller = {"name": C, "components": [{
        "type": OS, "shopCost": SHOP_COST, "requiredLvl": REQUIRED_LVL,
        "OwnShopElements": [{"ref": "Shop/Decorations/" + d["name"]} for d in decorations()],
        "ProductBoxes": [{"ref": "Shop/Stands/Stand%d" % i} for i in range(STANDS)],
        "ShopLogos": {"ref": "Shop/Logos"},
        "ShopName": {"ref": "Canvas/Banner/ShopName"},
        "UIShopName": {"ref": M + "/ShopName"},
        "ShopLevelColors": LEVEL_COLOURS,
        "UIShopLevelElements": [{"ref": M + "/Level"}],
        "UIShopLevel": {"ref": M + "/Level/Value"},
        "UITotalEarnedMoney": {"ref": M + "/Earned"},
        "UIShopReputation": {"ref": M + "/Reputation"},
        "PCPrefabs": [c["prefab"] for c in cases],
        "LotsPanel": {"ref": M + "/Lots"},
        "UIAddPrefab": {"prefab": "Prefabs/Shops/OwnShopAdd"},
        "UILotPrefab": {"prefab": "Prefabs/Shops/OwnShopLot"},
        "SellButton": {"ref": M + "/SellButton"},
        "UpgradeButton": {"ref": M + "/Upgrade/UpgradeButton"},
        "UpgradePrice": {"ref": M + "/Upgrade/Price"},
        "LevelUp": {"ref": M + "/Level"},
        "CloseButton": {"ref": "Canvas/CloseButton"},
        "MainPanel": {"ref": M},
        "PromotionPanel": {"ref": "Canvas/PromotionPanel"},
        "SetupPanel": {"ref": "Canvas/SetupPanel"},
        "BuyButton": {"ref": "Canvas/PromotionPanel/Window/BuyButton"},
        "ShopNameInputField": {"ref": "Canvas/SetupPanel/Window/NameField"},
        "LogosGrid": {"ref": "Canvas/SetupPanel/Window/Logos"},
        "StartButton": {"ref": "Canvas/SetupPanel/Window/StartButton"},
        "PCSelectPanel": {"prefab": "Prefabs/Room/PCSelectPanel"},
        "PCSellPanel": {"prefab": "Prefabs/Shops/PCSellPanel"},
        "FreeUpgradePanel": {"prefab": "Prefabs/Shops/OwnShopFreeUpgrade"},
        "lockedByLvl": {"ref": "Canvas/PromotionPanel/Window/Locked"}}]}
    camera = {"name": "Main Camera", "tag": "MainCamera",
              "transform": {"position": [-4.5, 8.5, 17], "rotation": [22, 180, 0]},
              "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 100,
                              "backgroundColor": colour("shops.sceneBackdrop")}]}
    lights = [obj("Sun", rot=(40, 160, 0), comps=[{"type": "Light", "lightType": 0, "color": colour("shops.sunLight"),
                                                  "intensity": 1.0}]),
              obj("Lamp", (0, 7, 4), comps=[{"type": "Light", "lightType": 1, "color": colour("shops.lampLight"),
                                             "intensity": 1.6, "range": 24}])]
    return {"name": "OwnShop", "objects": services() + [camera, *lights, room(),
                                                         canvas([main_panel(), banner, promotion(), setup(), close]),
                                                         controller]}


def lot_row():
    return ui("OwnShopLot", (0, 0), (100, 150), [img("shops.image")], [
        ui("Lot", (0, 0), (90, 140), [img("shops.banner", raycast=True), {"type": "Button"}], [
            ui("Case", (0, 20), (50, 80), [img("shops.image")]),
            text("Price", "", (0, -50), (96, 36), 18, "shops.money")])])


def add_row():
    return ui("OwnShopAdd", (0, 0), (100, 150), [img("shops.addCell", raycast=True), {"type": "Button"}], [
        text("Text", "+", (0, 0), (100, 150), 64, "shops.caption")])


def free_upgrade():
    return full("OwnShopFreeUpgrade", [img("shops.noticeBackdrop", raycast=True), {"type": "CanvasGroup"}, {"type": "EditorHelper"},
                                       {"type": "Animation", "clips": ["FreeUpgradePanelHide"]},
                                       {"type": "OwnShopFreeUpgradeController"}], [
        ui("Window", (0, 0), (760, 400), [img("shops.notice")], [
            text("Text", TEXTS["ownShopFreeUpgrade"][0], (0, 60), (700, 120), 38, "textWhite", key="ownShopFreeUpgrade"),
            button("Close", "ownShopOk", (0, -110), (240, 90), [call("", "Close", "OwnShopFreeUpgradeController")],
                   "shops.action")])])


def sold_item():
    return full("SoldItem", [img("shops.soldBackdrop", raycast=True), {"type": "CanvasGroup"}, {"type": "EditorHelper"},
                             {"type": "Animation", "clips": ["CanvasGroupShow", "CanvasGroupHideDestroy"],
                              "clip": "CanvasGroupShow", "playAutomatically": True},
                             {"type": "Button", "transition": "None", "onClick": [
                                 {"target": {"ref": ""}, "component": "Animation", "method": "Play",
                                  "argument": "CanvasGroupHideDestroy"}]}], [
        ui("Window", (0, 0), (820, 300), [img("shops.soldWindow")], [
            text("Text", TEXTS["ownShopSold"][0], (0, 0), (760, 200), 42, "textWhite", key="ownShopSold")])])


def sell_panel():
    P = "Window"
    lines = {k: {"prefab": "Prefabs/Room/Line%s" % n} for k, n in [
        ("MBLinePrefab", "MB"), ("CPULinePrefab", "CPU"), ("RAMLinePrefab", "RAM"), ("GPULinePrefab", "GPU"),
        ("DiskLinePrefab", "Disk"), ("PSLinePrefab", "PS"), ("CoolerLinePrefab", "Cooler"),
        ("OtherPrefab", "Other")]}
    controller = dict({"type": "PCSellController",
                       "EstimatedAffordabilityColors": [colour("shops.affordability" + a) for a in ("Poor", "Fair", "Good")],
                       "CaseIcon": {"ref": P + "/CaseIcon"}, "HWListPanel": {"ref": P + "/Parts"},
                       "SellButton": {"ref": P + "/Sell"}, "EditButton": {"ref": P + "/Edit"},
                       "StopButton": {"ref": P + "/Stop"}, "PriceInputField": {"ref": P + "/Price"},
                       "InstantlyPrice": {"ref": P + "/Instant"},
                       "AffordabilityIndicator": {"ref": P + "/Indicator"}}, **lines)
    field = ui("Price", (280, -150), (420, 90), [
        img("shops.field", raycast=True),
        {"type": "InputField", "contentType": 3, "characterLimit": 10,
         "textComponent": {"ref": P + "/Price/Text"}, "placeholder": {"ref": P + "/Price/Placeholder"},
         "onValueChanged": [call("", "OnPriceChange", "PCSellController")]}], [
        text("Placeholder", "", (0, 0), (400, 90), 36, "shops.placeholder"),
        text("Text", "", (0, 0), (400, 90), 40, "textWhite")])
    return full("PCSellPanel", [img("shops.saleBackdrop", raycast=True), {"type": "CanvasGroup"}, {"type": "EditorHelper"},
                                {"type": "Animation", "clips": ["PCSellPanelHide"]}, controller], [
        ui("Window", (0, 0), (1100, 760), [img("shops.saleWindow")], [
            text("Title", TEXTS["pcSellTitle"][0], (0, 330), (1000, 70), 44, "textWhite", key="pcSellTitle"),
            ui("CaseIcon", (-440, 210), (80, 120), [img("shops.image")]),
            ui("Parts", (-200, -90), (500, 440), [
                {"type": "VerticalLayoutGroup", "spacing": 2, "childControlWidth": True, "childControlHeight": False,
                 "childForceExpandWidth": True, "childForceExpandHeight": False}]),
            text("InstantCaption", TEXTS["pcSellInstant"][0], (280, 180), (420, 40), 26, "shops.caption", key="pcSellInstant"),
            text("Instant", "$0.00", (280, 130), (420, 60), 44, "shops.money"),
            text("PriceCaption", TEXTS["pcSellPrice"][0], (280, 40), (420, 40), 26, "shops.caption", key="pcSellPrice"),
            ui("Indicator", (280, -60), (420, 24), [img("shops.indicator")]),
            field,
            button("Sell", "pcSellSell", (280, -270), (420, 90), [call("", "Sell", "PCSellController")], "shops.confirm"),
            button("Edit", "pcSellEdit", (170, -270), (200, 90), [call("", "Edit", "PCSellController")], "shops.action",
                   fs=24, active=False),
            button("Stop", "pcSellStop", (390, -270), (200, 90), [call("", "Stop", "PCSellController")], "shops.stop",
                   fs=24, active=False),
            button("Close", "pcSellClose", (480, 330), (120, 60), [call("", "Close", "PCSellController")], "shops.back",
                   fs=22),
        ])])


def clips():
    return {
        "RoomObjectAppear": {"length": 0.4, "tracks": [{"property": "scale", "keys": [
            [0, [0.2, 0.2, 0.2]], [0.3, [1.1, 1.1, 1.1]], [0.4, [1, 1, 1]]]}]},
        "PCSellPanelHide": {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                            "events": [{"time": 0.2, "function": "DestroyMySelf"}]},
    }


def languages():
    p = os.path.join(ASSETS, "Languages.json")
    with open(p, encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    out = {"Scenes/OwnShop.json": json.dumps(scene(), indent=1) + "\n",
           "Prefabs/Shops/PCSellPanel.json": json.dumps(sell_panel(), indent=1) + "\n",
           "Prefabs/Shops/OwnShopLot.json": json.dumps(lot_row(), indent=1) + "\n",
           "Prefabs/Shops/OwnShopAdd.json": json.dumps(add_row(), indent=1) + "\n",
           "Prefabs/Shops/OwnShopFreeUpgrade.json": json.dumps(free_upgrade(), indent=1) + "\n",
           "Prefabs/Notifications/SoldItem.json": json.dumps(sold_item(), indent=1) + "\n",
           "Languages.json": languages()}
    for name, clip in clips().items():
        out["Animations/%s.json" % name] = json.dumps(clip, indent=2) + "\n"
    return out


if __name__ == "__main__":
    sys.exit(write_outputs(ASSETS, outputs(), "--check" in sys.argv[1:], "tools/shops/make_own_shop.py"))
