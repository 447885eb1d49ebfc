#!/usr/bin/env python3
"""Writes the income rooms' scenes and windows (assets/Scenes/MiningRoom.json,
assets/Scenes/Room_Quantum.json, assets/Prefabs/MiningInfoPanel.json,
assets/Prefabs/MiningHandlerPanel.json, assets/Prefabs/ResearchRewardPanel.json), built from
the engine's primitive meshes and the toolkit's widgets, and the free-upgrade window's clip.
Run it after editing it; --check exits 1 when a file differs from what it writes."""
import json, os, sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import uiassets as builder  # noqa: E402  the builder and its style
from uiassets import T  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def ui(name, pos=(0, 0), size=(100, 100), comps=(), children=(), anchor=None, active=True):
    r = {"anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor:
        r["anchorMin"], r["anchorMax"] = anchor[0], anchor[1]
    o = {"name": name, "rect": r, "components": list(comps), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def full(name, comps=(), children=(), active=True):
    return ui(name, (0, 0), (0, 0), comps, children, ([0, 0], [1, 1]), active)


def text(name, s, pos=(0, 0), size=(400, 60), fs="heading", color="textWhite", align="MiddleCenter"):
    """A label placed by position and size, from the builder's text."""
    return ui(name, pos, size, [builder.text(s, fs, color, align)])


def translated(node, key):
    node["components"].append(builder.translator(key))
    return node


image = builder.image


def button(name, label, pos, size, calls, color="accentRoom", key=None):
    """The builder's button, placed by position and size."""
    placed = ui(name, pos, size)
    caption = ui("Text", (0, 0), size)["rect"]
    return builder.button(name, placed["rect"], label, calls, color=color, size=32, key=key,
                          label_name="Text", label_rect=caption, label_color="textWhite")


def call(target, method, component, argument=None):
    c = {"target": {"ref": target}, "method": method, "component": component}
    if argument is not None:
        c["argument"] = argument
    return c


def slider(name, pos, size, calls=None, interactable=False, path=None):
    s = {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5,
         "fillRect": {"ref": (path or name) + "/Fill"}, "interactable": interactable}
    if calls:
        s["onValueChanged"] = calls
    return ui(name, pos, size, [image("rooms.sliderTrack"), s],
              [ui("Fill", (0, 0), (0, 0), [image("rooms.gauge")], anchor=([0, 0], [0.5, 1]))])


def obj(name, pos=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0), comps=(), children=(), active=True):
    o = {"name": name, "transform": {"position": list(pos), "rotation": list(rot),
                                     "scale": list(scale)},
         "components": list(comps), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def mesh(color, kind=0):
    return {"type": "MeshRenderer", "mesh": kind, "colors": [builder.colour(color)]}


def camera(pos, rot, bg):
    return {"name": "Main Camera", "tag": "MainCamera",
            "transform": {"position": pos, "rotation": rot},
            "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": builder.colour(bg)}]}


def lights(color="rooms.sunlight"):
    return [obj("Sun", rot=(50, -30, 0), comps=[{"type": "Light", "lightType": 0,
                                                "color": builder.colour(color), "intensity": 1.0}]),
            obj("Lamp", pos=(0, 4, -2), comps=[{"type": "Light", "lightType": 1,
                                               "color": builder.colour("rooms.lamp"), "intensity": 1.2,
                                               "range": 12}])]


def canvas(children):
    return full("Canvas", [{"type": "Canvas"},
                           {"type": "CanvasScaler", "uiScaleMode": 1,
                            "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
                children)


OUT = {}


def write(path, doc):
    OUT[path] = json.dumps(doc, indent=2) + "\n"


# ---------------------------------------------------------------- mining room
def rack(i, x):
    """A rack of five shelves; each shelf holds one computer place."""
    posts = [obj(f"Post{j}", pos=(px, 1.25, pz), scale=(0.08, 2.5, 0.08), comps=[mesh("rooms.rackPost")])
             for j, (px, pz) in enumerate([(-0.75, -0.4), (0.75, -0.4), (-0.75, 0.4), (0.75, 0.4)])]
    shelves = [obj(f"Shelf{k}", pos=(0, 0.1 + k * 0.5, 0), scale=(1.6, 0.04, 0.9),
                   comps=[mesh("rooms.rackShelf")]) for k in range(5)]
    leds = [obj(f"Led{k}", pos=(0.7, 0.35 + k * 0.5, -0.46), scale=(0.05, 0.05, 0.02),
                comps=[mesh("rooms.rackLed")]) for k in range(5)]
    return obj(f"Rack{i}", pos=(x, 0, 0), children=posts + shelves + leds)


def mining_room():
    boxes = []
    for r, x in enumerate((-1.0, 1.0)):
        for k in range(5):
            # A rack place: a product box that takes taps (it does nothing with them here).
            boxes.append(obj(f"Place{r * 5 + k}", pos=(x, 0.32 + k * 0.5, 0), scale=(0.35, 0.35, 0.35),
                             comps=[{"type": "BoxCollider", "size": [3.6, 1.1, 2.2]},
                                    {"type": "ProductBoxController"}]))
    decorations = [
        obj("Cables", pos=(0, 2.7, 0), scale=(2.6, 0.05, 0.05), comps=[mesh("rooms.cables")]),
        obj("Fan", pos=(-3, 1.6, 1.9), rot=(90, 0, 0), scale=(0.9, 0.1, 0.9), comps=[mesh("rooms.fan", 1)]),
        obj("ServerLight", pos=(3, 2.8, 0), scale=(0.3, 0.3, 0.3), comps=[mesh("rooms.serverLight", 3)]),
        obj("Cooler", pos=(3, 0.6, 1.2), scale=(0.8, 1.2, 0.8), comps=[mesh("rooms.cooler")]),
        obj("Screen", pos=(-3, 1.2, 0.5), scale=(1.2, 0.8, 0.05), comps=[mesh("rooms.screen")]),
    ]
    for d in decorations:
        d["active"] = False
    room3d = obj("Room", children=[
        obj("Floor", pos=(0, -0.05, 0), scale=(10, 0.1, 6), comps=[mesh("rooms.floor")]),
        obj("BackWall", pos=(0, 2, 2), scale=(10, 4.2, 0.1), comps=[mesh("rooms.backWall")]),
        rack(0, -1.0), rack(1, 1.0),
        obj("Places", children=boxes),
        obj("Decorations", children=decorations),
    ])
    rack_model = obj("RackModel", scale=(0.8, 1, 1.2), comps=[mesh("rooms.rack")],
                     children=[obj("Front", pos=(0, 0, -0.51), scale=(0.9, 0.9, 0.02),
                                   comps=[mesh("rooms.rackFront")])],
                     active=False)
    C = "Scene Controller"
    lot = ui("Lot", (0, 0), (200, 200), [image("rooms.lot")], [
        ui("Lot", (0, 0), (180, 180), [image("accentRoom"), {"type": "Button"}],
           [text("Text", "", size=(170, 160), fs=24)])], active=False)
    add = ui("Add", (0, 0), (200, 200), [image("rooms.lot"), {"type": "Button"}],
             [text("Text", "+", size=(180, 180), fs=90, color="rooms.caption")], active=False)
    mine_panel = full("PCMinePanel", [image("rooms.backdrop"), {
        "type": "PCMineController", "CaseName": {"ref": "Canvas/Templates/PCMinePanel/Window/CaseName"},
        "PerformanceText": {"ref": "Canvas/Templates/PCMinePanel/Window/Performance"},
        "FullCycleTimeText": {"ref": "Canvas/Templates/PCMinePanel/Window/FullCycle"},
        "VideocardsWearText": {"ref": "Canvas/Templates/PCMinePanel/Window/Wear"},
        "EstimatedEarningsText": {"ref": "Canvas/Templates/PCMinePanel/Window/Earnings"},
        "PerformanceSlider": {"ref": "Canvas/Templates/PCMinePanel/Window/PerformanceSlider"},
        "StartPanel": {"ref": "Canvas/Templates/PCMinePanel/Window/StartPanel"},
        "StopPanel": {"ref": "Canvas/Templates/PCMinePanel/Window/StopPanel"}}], [
        ui("Window", (0, 0), (900, 700), [image("rooms.window")], [
            text("CaseName", "", (0, 280), (800, 70), 44),
            text("Performance", "50%", (-250, 170), (300, 60)),
            slider("PerformanceSlider", (150, 170), (450, 40),
                   [call("Canvas/Templates/PCMinePanel", "OnSlider", "PCMineController")], True,
                   "Canvas/Templates/PCMinePanel/Window/PerformanceSlider"),
            text("FullCycle", "00:00", (-200, 70), (300, 60)),
            text("Wear", "0%", (200, 70), (300, 60)),
            text("Earnings", "0.00000", (0, -30), (600, 70), 48, "rooms.highlight"),
            ui("StartPanel", (0, -200), (800, 120), [], [
                button("StartMining", T("roomsStart"), (0, 0), (360, 100),
                       [call("Canvas/Templates/PCMinePanel", "StartMining", "PCMineController")], "rooms.confirm",
                       "roomsStart")]),
            ui("StopPanel", (0, -200), (800, 120), [], [
                button("StopMining", T("roomsStop"), (0, 0), (360, 100),
                       [call("Canvas/Templates/PCMinePanel", "StopMining", "PCMineController")], "rooms.stop",
                       "roomsStop")]),
            button("Close", "X", (400, 300), (80, 80), [call("Canvas/Templates/PCMinePanel", "Close",
                                                             "PCMineController")], "rooms.close"),
        ])], active=False)
    free_panel = full("FreeUpgradePanel", [image("rooms.backdrop")], [
        ui("Window", (0, 0), (700, 400), [image("rooms.window")], [
            translated(text("Text", "Not enough reputation", (0, 60), (640, 80), 40), "shopNotEnoughReputation"),
            button("Close", T("roomsOk"), (0, -110), (240, 90),
                   [call("Canvas/Templates/FreeUpgradePanel", "Close", "OwnShopFreeUpgradeController")],
                   key="roomsOk")]),
    ], active=False)
    free_panel["components"] += [{"type": "CanvasGroup"}, {"type": "EditorHelper"},
                                 {"type": "Animation", "clips": ["FreeUpgradePanelHide"]},
                                 {"type": "OwnShopFreeUpgradeController"}]
    ui_root = canvas([
        ui("Header", (0, -60), (1920, 120), [image("rooms.header")], [
            ui("LevelBadge", (-860, 0), (100, 100), [image("rooms.highlight")],
               [text("Level", "1", size=(100, 100), fs=48, color="rooms.levelText")]),
            text("RoomName", "", (-500, 0), (600, 80), 44, align="MiddleLeft"),
        ], anchor=([0.5, 1], [0.5, 1])),
        button("CloseButton", T("roomsBack"), (860, -60), (180, 90), [], "rooms.close", "roomsBack"),
        ui("PromotionPanel", (0, -100), (1000, 600), [image("rooms.panel")], [
            translated(text("Title", T("roomsMiningTitle"), (0, 220), (900, 90), 64, "rooms.highlight"),
                       "roomsMiningTitle"),
            translated(text("Pitch", T("roomsMiningPitch"), (0, 110), (900, 120), 34), "roomsMiningPitch"),
            text("AdsLeft", "4", (300, -20), (120, 60)),
            text("RequiredLevel", "", (0, -20), (500, 60), 36, "rooms.requiredLevel"),
            # The free way in (by advertisements) is hidden: the game shows none.
            button("BuyButton", T("roomsMiningBuy"), (0, -200), (340, 110), [], "rooms.confirm", "roomsMiningBuy"),
            ui("FreeButton", (200, -200), (340, 110), [image("accentRoom"), {"type": "Button"},
                                                        {"type": "ButtonLoading", "LoadingObjectName": "LoadingCircle"},
                                                        ], [translated(text("Text", T("roomsFree"), size=(340, 110), fs=32), "roomsFree"),
                                                            ui("LoadingCircle", (0, 0), (60, 60),
                                                               [image("rooms.loading")], active=False)]),
        ]),
        ui("MainPanel", (0, 0), (0, 0), [], [
            ui("Totals", (-640, -250), (560, 300), [image("rooms.box")], [
                translated(text("ProfitLabel", T("roomsProfitBTC"), (0, 110), (520, 50), 28, "rooms.caption"),
                           "roomsProfitBTC"),
                text("Profit", "0.00000", (0, 55), (520, 70), 54, "rooms.highlight"),
                text("Rate", "0.000 TH/s", (0, -20), (520, 60), 36),
                slider("Wear", (0, -90), (460, 30), path="Canvas/MainPanel/Totals/Wear"),
            ], anchor=([0.5, 1], [0.5, 1])),
            button("Withdraw", T("roomsWithdraw"), (-640, 60), (380, 100),
                   [call(C, "WithdrawProfit", "MiningRoomController")], "rooms.confirm", "roomsWithdraw"),
            ui("Upgrade", (700, -250), (400, 200), [image("rooms.box")], [
                translated(text("Label", T("roomsUpgradeRep"), (0, 60), (380, 50), 28, "rooms.caption"),
                           "roomsUpgradeRep"),
                text("Price", "250", (0, 10), (380, 60), 44),
                button("UpgradeButton", T("roomsUpgrade"), (0, -60), (300, 70),
                       [call(C, "UpgradeRoomButton", "MiningRoomController")], "accentRoom", "roomsUpgrade"),
            ], anchor=([0.5, 1], [0.5, 1])),
            ui("Lots", (0, 130), (1800, 220), [image("rooms.lots"),
                                               {"type": "HorizontalLayoutGroup", "spacing": 12,
                                                "childAlignment": "MiddleCenter",
                                                "childForceExpandWidth": False, "childForceExpandHeight": False}],
               anchor=([0.5, 0], [0.5, 0])),
        ], anchor=([0, 0], [1, 1])),
        ui("Templates", (0, 0), (0, 0), [], [lot, add, mine_panel, free_panel], active=True),
    ])
    controller = {"name": C, "components": [{
        "type": "MiningRoomController", "shopCost": 500, "requiredLvl": 1,
        # A case model has the workshop's size: shrunk to stand on its place's shelf.
        "rackCaseScale": 0.2, "rackCaseOffset": [0, -0.57, 0],
        "RoomElements": [{"ref": f"Room/Decorations/{d['name']}"} for d in decorations],
        "ProductBoxes": [{"ref": f"Room/Places/{b['name']}"} for b in boxes],
        "ShopLevelColors": [builder.colour("rooms.shopLevel%d" % n) for n in range(1, 6)],
        "UIShopLevelElements": [{"ref": "Canvas/Header/LevelBadge"}],
        "UIShopLevel": {"ref": "Canvas/Header/LevelBadge/Level"},
        "UIRoomName": {"ref": "Canvas/Header/RoomName"},
        "MiningRateText": {"ref": "Canvas/MainPanel/Totals/Rate"},
        "ProfitText": {"ref": "Canvas/MainPanel/Totals/Profit"},
        "VideoCardsWearSlider": {"ref": "Canvas/MainPanel/Totals/Wear"},
        "UpgradePrice": {"ref": "Canvas/MainPanel/Upgrade/Price"},
        "AdsLeft": {"ref": "Canvas/PromotionPanel/AdsLeft"},
        "RequiredLevel": {"ref": "Canvas/PromotionPanel/RequiredLevel"},
        "LotsPanel": {"ref": "Canvas/MainPanel/Lots"},
        "UILotPrefab": {"ref": "Canvas/Templates/Lot"},
        "UIAddPrefab": {"ref": "Canvas/Templates/Add"},
        "PCSelectPanel": {"prefab": "Prefabs/Room/PCSelectPanel"},
        "PCMinePanel": {"ref": "Canvas/Templates/PCMinePanel"},
        "FreeUpgradePanel": {"ref": "Canvas/Templates/FreeUpgradePanel"},
        "MainPanel": {"ref": "Canvas/MainPanel"},
        "PromotionPanel": {"ref": "Canvas/PromotionPanel"},
        "BuyButton": {"ref": "Canvas/PromotionPanel/BuyButton"},
        "FreeButton": {"ref": "Canvas/PromotionPanel/FreeButton"},
        "RackModelPrefab": {"ref": "RackModel"},
        "CloseButton": {"ref": "Canvas/CloseButton"}}]}
    return {"name": "MiningRoom", "objects": [
        camera([0, 2.2, -7.5], [10, 0, 0], "rooms.miningBackground"), *lights(), room3d, rack_model, ui_root,
        controller]}


# ---------------------------------------------------------------- quantum room
def quantum_room():
    pcs = [obj(f"QuantumPC{i}", pos=(-3.75 + (i % 6) * 1.5, 0.6 + (i // 6) * 1.4, 0.5 + (i // 6) * 0.8),
               scale=(0.7, 1.2, 0.7), comps=[mesh("rooms.quantumMachine")],
               children=[obj("Core", pos=(0, 0.1, -0.51), scale=(0.6, 0.3, 0.02), comps=[mesh("rooms.quantum")]),
                         obj("Ring", pos=(0, 0.62, 0), scale=(0.8, 0.04, 0.8), comps=[mesh("rooms.quantumLight", 1)])],
               active=False) for i in range(11)]
    particles = obj("Particles", active=False, children=[
        obj(f"Spark{i}", pos=(-4 + i * 0.8, 2.6 + (i % 3) * 0.3, 0), scale=(0.08, 0.08, 0.08),
            comps=[mesh("rooms.spark", 3)]) for i in range(11)])
    room3d = obj("Room", children=[
        obj("Floor", pos=(0, -0.05, 0), scale=(11, 0.1, 6), comps=[mesh("rooms.quantumFloor")]),
        obj("BackWall", pos=(0, 2, 2.5), scale=(11, 4.2, 0.1), comps=[mesh("rooms.quantumWall")]),
        obj("Glow", pos=(0, 3.6, 2.4), scale=(9, 0.08, 0.05), comps=[mesh("rooms.quantum")]),
        obj("QuantumPCs", children=pcs), particles])
    C = "Scene Controller"
    cards = []
    for i in range(4):
        p = f"Canvas/MainPanel/Branches/Branch{i}"
        cards.append(ui(f"Branch{i}", (0, 0), (400, 420), [image("rooms.panel"), {
            "type": "InvestmentBranchController", "upgrade": {"ref": p + "/Upgrade"},
            "progress": {"ref": p + "/Progress/Fill"}, "icon": {"ref": p + "/Icon"},
            "possibleItem1": {"ref": p + "/Item1"}, "possibleItem2": {"ref": p + "/Item2"},
            "branch": {"ref": p + "/Name"}, "upgradePrice": {"ref": p + "/Upgrade/Text"}}], [
            text("Name", "", (0, 170), (380, 60), 36, "rooms.quantumLight"),
            ui("Icon", (0, 80), (100, 100), [image("rooms.picture")]),
            ui("Item1", (-90, -40), (110, 110), [image("rooms.picture")]),
            ui("Item2", (90, -40), (110, 110), [image("rooms.picture")]),
            ui("Progress", (0, -120), (340, 24), [image("rooms.progressTrack")], [
                ui("Fill", (0, 0), (0, 0), [{"type": "Image", "color": builder.colour("rooms.quantum"), "imageType": 3,
                                             "fillMethod": 0, "fillAmount": 0.02}], anchor=([0, 0], [1, 1]))]),
            button("Upgrade", "1 QBTC", (0, -175), (300, 70), [], "accentRoom")]))
    ui_root = canvas([
        button("CloseButton", T("roomsBack"), (860, 480), (180, 90), [], "rooms.close", "roomsBack"),
        ui("PromotionPanel", (0, 0), (1000, 600), [image("rooms.panel")], [
            translated(text("Title", T("roomsQuantumTitle"), (0, 220), (900, 90), 64, "rooms.quantumLight"),
                       "roomsQuantumTitle"),
            translated(text("Pitch", T("roomsQuantumPitch"), (0, 110), (900, 120), 34), "roomsQuantumPitch"),
            text("Price", "$ 5000", (0, 0), (500, 70), 48),
            ui("RequiredLvlPanel", (0, -100), (500, 70), [],
               [text("Level", "1", size=(500, 70), color="rooms.requiredLevel")]),
            button("BuyButton", T("roomsBuy"), (0, -200), (340, 110), [], "rooms.confirm", "roomsBuy"),
        ]),
        full("MainPanel", [], [
            ui("Info", (-620, 400), (600, 200),
               [image("rooms.box"), {"type": "Animation", "clips": ["LevelUpBounce"]}], [
                text("Level", "1", (-220, 40), (120, 100), 72, "rooms.quantumLight"),
                text("Balance", "0.000", (80, 50), (420, 70), 54, "rooms.highlight"),
                text("Income", "0.020 QBTC / m", (80, -30), (420, 50), 32),
            ]),
            ui("Upgrade", (620, 400), (500, 200), [image("rooms.box")], [
                text("Price", "2500", (0, 50), (460, 60), 44),
                button("UpgradeButton", T("roomsUpgrade"), (0, -40), (300, 80), [], "accentRoom", "roomsUpgrade")]),
            ui("Branches", (0, -250), (1800, 440), [{"type": "HorizontalLayoutGroup", "spacing": 30,
                                                    "childAlignment": "MiddleCenter",
                                                    "childForceExpandWidth": False,
                                                    "childForceExpandHeight": False}], cards),
        ], active=False),
    ])
    controller = {"name": C, "components": [
        {"type": "QuantumRoomController", "requiredLvl": 1, "roomPrice": 5000,
         "promotionPanel": {"ref": "Canvas/PromotionPanel"}, "mainPanel": {"ref": "Canvas/MainPanel"},
         "requiredLvlPanel": {"ref": "Canvas/PromotionPanel/RequiredLvlPanel"},
         "buyButtonObject": {"ref": "Canvas/PromotionPanel/BuyButton"},
         "requiredLvlTxt": {"ref": "Canvas/PromotionPanel/RequiredLvlPanel/Level"},
         "roomPriceTxt": {"ref": "Canvas/PromotionPanel/Price"},
         "roomLvlTxt": {"ref": "Canvas/MainPanel/Info/Level"},
         "qubitcionsValueTxt": {"ref": "Canvas/MainPanel/Info/Balance"},
         "qubitcionsIncomeTxt": {"ref": "Canvas/MainPanel/Info/Income"},
         "roomUpgradeValueTxt": {"ref": "Canvas/MainPanel/Upgrade/Price"},
         "buyButton": {"ref": "Canvas/PromotionPanel/BuyButton"},
         "roomUpgradeBtn": {"ref": "Canvas/MainPanel/Upgrade/UpgradeButton"},
         "closeBtn": {"ref": "Canvas/CloseButton"},
         "levelPanel": {"ref": "Canvas/MainPanel/Info"},
         "investmentBranches": [{"ref": f"Canvas/MainPanel/Branches/Branch{i}"} for i in range(4)]},
        {"type": "QuantumUpgradeController",
         "quantumPC": [{"ref": f"Room/QuantumPCs/QuantumPC{i}"} for i in range(11)],
         "particles": {"ref": "Room/Particles"}}]}
    return {"name": "Room_Quantum", "objects": [
        camera([0, 2.0, -7.5], [8, 0, 0], "rooms.quantumBackground"), *lights("rooms.quantumSun"), room3d, ui_root,
        controller]}


# ---------------------------------------------------------------- table-mining windows
def caption(name, s, key, pos, size, fs=20):
    return translated(text(name, s, pos, size, fs, "rooms.caption"), key)


# The overlay sits low on the right, clear of the HUD counters at the top; each figure has its
# caption.
def mining_info_panel():
    return ui("MiningInfoPanel", (-700, -740), (460, 300), [image("rooms.panel"), {
        "type": "MiningController", "perfomanceImage": {"ref": "Performance"},
        "hashRateText": {"ref": "Rate"}, "profitText": {"ref": "Profit"},
        "videoCardsWearSlider": {"ref": "Wear"}, "withdrawButton": {"ref": "Withdraw"},
        "smokingEffect": {"ref": "Smoke"},
        "WorkingEffectPrefab": {"prefab": "Prefabs/Room/MiningWorkingEffect"},
        "SmokingEffectPrefab": {"prefab": "Prefabs/Room/MiningSmokingEffect"},
        # Above the tallest case model (5.6 high).
        "EffectsPosition": [0, 5.8, 0]}], [
        translated(text("Title", "Mining", (-170, 128), (120, 30), 22, "rooms.caption"), "roomMining"),
        ui("Performance", (-170, 90), (80, 80), [{"type": "Image", "color": builder.colour("rooms.gauge"),
                                                  "imageType": 3,
                                                  "fillMethod": 4, "fillAmount": 0.5}]),
        caption("PerformanceLabel", "Performance", "miningPerformanceLabel", (-170, 36), (150, 24)),
        caption("ProfitLabel", "Profit, BTC", "miningProfitLabel", (50, 132), (320, 24)),
        text("Profit", "0.000000", (50, 100), (320, 46), 40, "rooms.highlight"),
        caption("RateLabel", "Hash rate", "miningRateLabel", (50, 70), (320, 24)),
        text("Rate", "0.000 TH/s", (50, 40), (320, 40), 30),
        caption("WearLabel", "Video card wear", "miningWearLabel", (0, -2), (400, 24)),
        slider("Wear", (0, -30), (400, 26)),
        ui("Smoke", (180, -30), (40, 40), [image("rooms.smoke")], active=False),
        button("Withdraw", T("roomsWithdraw"), (0, -100), (300, 70), [call("", "Withdraw", "MiningController")],
               "rooms.confirm",
               "roomsWithdraw"),
    ], anchor=([1, 1], [1, 1]))


def mining_handler_panel():
    return full("MiningHandlerPanel", [image("rooms.backdrop"), {
        "type": "MiningHandler", "perfomanceSlider": {"ref": "Window/Slider"},
        "estimatedEarningsText": {"ref": "Window/Earnings"},
        "perfomanceValue": {"ref": "Window/Performance"},
        "FullCycleTimeValue": {"ref": "Window/FullCycle"},
        "WearOfVideoCardsValue": {"ref": "Window/Wear"}, "StartButton": {"ref": "Window/Start"},
        "noVideoCardNotice": {"ref": "Window/NoVideoCard"}}], [
        ui("Window", (0, 0), (900, 620), [image("rooms.window")], [
            translated(text("Title", T("roomsMining"), (0, 250), (800, 70), 48), "roomsMining"),
            caption("PerformanceLabel", "Performance", "miningPerformanceLabel", (-250, 195), (300, 36), 24),
            text("Performance", "50%", (-250, 150), (300, 60)),
            slider("Slider", (150, 150), (450, 40), [call("", "SetNewPerfomanceValue", "MiningHandler")], True,
                   "Window/Slider"),
            caption("FullCycleLabel", "Full cycle", "miningFullCycleLabel", (-200, 95), (300, 36), 24),
            text("FullCycle", "00:00", (-200, 50), (300, 60)),
            caption("WearLabel", "Video card wear", "miningWearLabel", (200, 95), (300, 36), 24),
            text("Wear", "0%", (200, 50), (300, 60)),
            caption("EarningsLabel", "Estimated earnings, BTC", "miningEarningsLabel", (0, 0), (600, 36), 24),
            text("Earnings", "0.00000", (0, -45), (600, 70), 48, "rooms.highlight"),
            # A computer without video cards mines nothing: the window says why.
            ui("NoVideoCard", (0, -110), (820, 40), [
                {"type": "Text", "text": "Mining needs a video card: this computer has none.", "fontSize": 24,
                 "color": builder.colour("rooms.warning"), "alignment": "MiddleCenter"},
                {"type": "LanguageTranslator", "key": "miningNeedsVideoCard"}], active=False),
            ui("Start", (0, -200), (360, 100), [image("rooms.confirm"), {"type": "Button", "onClick": [
                call("", "StartMining", "MiningHandler")]}],
               [translated(text("Text", T("roomsStart"), size=(360, 100), fs=36), "roomsStart"),
                ui("LoadingCircle", (0, 0), (60, 60), [image("rooms.loading")], active=False)]),
            button("Close", "X", (400, 270), (80, 80), [call("", "Close", "MiningHandler")], "rooms.close"),
        ])])


def reward_panel():
    return full("RewardPanel", [image("rooms.backdrop"), {"type": "EditorHelper"}], [
        ui("MainPanel", (0, 0), (900, 560), [image("rooms.window")], [
            ui("BG", (0, 40), (820, 360), [image("rooms.quantum")], [
                translated(text("Title", T("roomsResearchComplete"), (0, 130), (780, 70), 44), "roomsResearchComplete"),
                text("Item0", "", (-200, -20), (380, 120), 30),
                text("Item1", "", (200, -20), (380, 120), 30)]),
            button("OK", T("roomsOk"), (0, -210), (240, 90), [call("", "DestroyMySelf", "EditorHelper")], key="roomsOk")])])


def hide_clip():
    # The free-upgrade window fades out and removes itself.
    return {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
            "events": [{"time": 0.2, "function": "DestroyMySelf"}]}


if __name__ == "__main__":
    write("Animations/FreeUpgradePanelHide.json", hide_clip())
    write("Scenes/MiningRoom.json", mining_room())
    write("Scenes/Room_Quantum.json", quantum_room())
    write("Prefabs/MiningInfoPanel.json", mining_info_panel())
    write("Prefabs/MiningHandlerPanel.json", mining_handler_panel())
    write("Prefabs/ResearchRewardPanel.json", reward_panel())
    # --check: exit 1 when a file differs from what this writes.
    sys.exit(builder.write_outputs(ROOT, OUT, "--check" in sys.argv, "python3 tools/rooms/make_room_scenes.py"))
