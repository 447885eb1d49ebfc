#!/usr/bin/env python3
"""Writes the world map and the manufacturers' building:

  assets/Scenes/WorldMap.json    build index 5: the scrollable map with a marker per
                                 manufacturer, the shop context menu, the back and logo
                                 switches, and the run-long local shops object
  assets/Scenes/LocalShop.json   build index 6: a shop interior built from primitive meshes
                                 (shelves of product boxes, the sign), its counters, countdown
                                 and buttons
  assets/Prefabs/Shops/CaseModel<n>.json   the case models a shelf shows, by prefabIndex
  assets/Sprites/WorldMap/Map.png          the map, drawn here
  assets/Sprites/WorldMap/Buildings/<maker>.png, Sprites/Inventory/ManufacturersWhite/<maker>.png
  and the scenes' texts, in English and French, into assets/Languages.json.

    make_world_map.py          write what differs
    make_world_map.py --check  write nothing; exit 1 naming what is out of date
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from pngwrite import png  # noqa: E402
from uiassets import colour, write_outputs  # noqa: E402
from uiassets import scene_image as img, scene_node as ui, scene_text as text  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

# The makers with a building on the map: (name, marker position on the map in pixels from its
# top left, colour, restock delay in seconds, stock limit).
MAKERS = [
    ("INTOL", (420, 520), "shops.makerIntol", 300, 6), ("RMD", (760, 380), "shops.makerRmd", 300, 6),
    ("AVIDIA", (1130, 300), "shops.makerAvidia", 300, 6), ("ASOS", (1500, 460), "shops.makerAsos", 360, 6),
    ("GIGABATE", (1880, 330), "shops.makerGigabate", 360, 6), ("NSI", (2260, 420), "shops.makerNsi", 360, 6),
    ("ASROOK", (2640, 560), "shops.makerAsrook", 420, 6), ("GODRAM", (380, 980), "shops.makerGodram", 300, 6),
    ("HVPERX", (780, 1100), "shops.makerHvperx", 300, 6), ("SAMSANG", (1180, 860), "shops.makerSamsang", 360, 6),
    ("SGATE", (1560, 1040), "shops.makerSgate", 360, 6), ("DW", (1960, 900), "shops.makerDw", 360, 6),
    ("COOLERMOSTER", (2360, 1060), "shops.makerCoolermoster", 420, 6), ("DEEPCOL", (2780, 900), "shops.makerDeepcol", 420, 6),
    ("ZALMVN", (600, 1460), "shops.makerZalmvn", 420, 6), ("AEROCOL", (1400, 1420), "shops.makerAerocol", 420, 6),
    ("NZXN", (2200, 1440), "shops.makerNzxn", 420, 6),
]
MAP_W, MAP_H = 3200, 1800  # the map's size on the canvas
PIC_W, PIC_H = 800, 450    # the drawn picture, scaled up on the canvas
MARKER_W, MARKER_H = 180, 190

TEXTS = {
    "roomWorldMap": ("World map", "Carte du monde"),
    "worldMapTitle": ("World map", "Carte du monde"),
    "worldMapBack": ("Back", "Retour"),
    "worldMapLogos": ("Logos", "Logos"),
    "worldMapEnter": ("Enter the shop", "Entrer dans la boutique"),
    "worldMapJoin": ("Join", "Rejoindre"),
    "worldMapBuy": ("Buy for 30", "Acheter pour 30"),
    "worldMapClose": ("Close", "Fermer"),
    "worldMapCompany": ("Company members", "Membres de l'entreprise"),
    "localShopTitle": ("Local shop", "Boutique locale"),
    "localShopBack": ("Map", "Carte"),
    "localShopRestore": ("Restock", "Réassort"),
    "localShopNext": ("Next delivery", "Prochaine livraison"),
    "localShopHint": ("Tap a box on the shelves to see the part.",
                      "Touchez une boîte sur les étagères pour voir la pièce."),
    "localShopSoldOut": ("This piece has just been sold.", "Cette pièce vient d'être vendue."),
    "localShopCASE": ("Cases", "Boîtiers"), "localShopMB": ("Boards", "Cartes mères"),
    "localShopCPU": ("CPUs", "Processeurs"), "localShopRAM": ("Memory", "Mémoire"),
    "localShopVC": ("Video cards", "Cartes graphiques"), "localShopDISK": ("Disks", "Disques"),
    "localShopPS": ("Power", "Alimentations"), "localShopCOOL": ("Coolers", "Refroidissement"),
    "localShopTG": ("Paste", "Pâte thermique"),
}


# The pictures' own colours (RGBA, 0-255): the drawn map, the makers' white emblems and the
# buildings around their walls (a building's walls are its maker's colour).
PICTURE = {
    "sea": (38, 86, 128, 255),
    "wave": (46, 98, 142, 255),
    "beach": (214, 198, 150, 255),
    "land": (96, 152, 84, 255),
    "hill": (78, 132, 70, 255),
    "lake": (62, 118, 160, 255),
    "forest": (46, 98, 52, 255),
    "mountain": (120, 112, 104, 255),
    "snow": (240, 240, 244, 255),
    "road": (232, 220, 190, 255),
    "emblem": (255, 255, 255, 255),
    "hole": (0, 0, 0, 0),
    "grass": (90, 140, 80, 255),
    "sign": (240, 240, 240, 255),
    "pane": (206, 230, 250, 255),
    "door": (60, 44, 30, 255),
}


def hexrgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


# ---------------------------------------------------------------- pictures

class Pixels:
    """A flat RGBA picture with quick row spans (no smoothing: these are flat drawings)."""

    def __init__(self, w, h, rgba=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.buf = bytearray(bytes(rgba) * (w * h))

    def span(self, y, x0, x1, rgba):
        if y < 0 or y >= self.h:
            return
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        if x1 > x0:
            i = (y * self.w + x0) * 4
            self.buf[i:i + (x1 - x0) * 4] = bytes(rgba) * (x1 - x0)

    def rect(self, x0, y0, x1, y1, rgba):
        for y in range(int(y0), int(y1)):
            self.span(y, x0, x1, rgba)

    def ellipse(self, cx, cy, rx, ry, rgba):
        for y in range(int(cy - ry), int(cy + ry) + 1):
            d = (y + 0.5 - cy) / ry
            if abs(d) < 1:
                w = rx * math.sqrt(1 - d * d)
                self.span(y, cx - w, cx + w, rgba)

    def poly(self, pts, rgba):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya > yc) != (yb > yc):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                self.span(y, xs[i], xs[i + 1], rgba)

    def encode(self):
        return png(self.w, self.h, bytes(self.buf))


def map_picture():
    """Sea, three continents with hills, lakes and forests, roads between the makers."""
    p = Pixels(PIC_W, PIC_H, PICTURE["sea"])
    k = PIC_W / MAP_W
    for y in range(0, PIC_H, 6):  # waves
        p.span(y, (y * 37) % 90, (y * 37) % 90 + 30, PICTURE["wave"])
    lands = [(230, 150, 210, 120), (470, 110, 220, 95), (650, 170, 150, 110), (300, 300, 260, 100),
             (600, 300, 190, 110), (210, 380, 150, 50), (430, 370, 200, 60), (650, 380, 130, 55)]
    for cx, cy, rx, ry in lands:
        p.ellipse(cx, cy, rx + 8, ry + 8, PICTURE["beach"])  # beaches
    for cx, cy, rx, ry in lands:
        p.ellipse(cx, cy, rx, ry, PICTURE["land"])
    for i, (cx, cy, rx, ry) in enumerate(lands):
        p.ellipse(cx - rx * 0.3, cy - ry * 0.2, rx * 0.35, ry * 0.3, PICTURE["hill"])
        p.ellipse(cx + rx * 0.35, cy + ry * 0.25, rx * 0.18, ry * 0.2, PICTURE["lake"])  # lake
        for t in range(5):  # forests
            fx, fy = cx - rx * 0.5 + t * rx * 0.22, cy + ry * (0.45 if t % 2 else -0.5)
            p.ellipse(fx, fy, 9, 7, PICTURE["forest"])
    for i in range(3):  # mountains
        bx, by = 560 + i * 34, 150 + i * 8
        p.poly([(bx - 26, by + 24), (bx, by - 22), (bx + 26, by + 24)], PICTURE["mountain"])
        p.poly([(bx - 8, by - 8), (bx, by - 22), (bx + 8, by - 8)], PICTURE["snow"])
    pts = [(x * k, y * k + MARKER_H * k * 0.4) for _, (x, y), *_ in MAKERS]
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):  # roads
        steps = int(max(abs(xb - xa), abs(yb - ya)))
        for s in range(0, steps, 3):
            t = s / max(steps, 1)
            x, y = xa + (xb - xa) * t, ya + (yb - ya) * t
            p.rect(x - 1, y - 1, x + 2, y + 2, PICTURE["road"])
    return p.encode()


def logo_picture(index):
    """A white emblem, different for each maker."""
    p = Pixels(128, 128)
    white = PICTURE["emblem"]
    shape = index % 6
    if shape == 0:
        p.ellipse(64, 64, 54, 54, white)
        p.ellipse(64, 64, 30, 30, PICTURE["hole"])
    elif shape == 1:
        p.poly([(64, 8), (120, 64), (64, 120), (8, 64)], white)
    elif shape == 2:
        p.poly([(64, 10), (120, 116), (8, 116)], white)
    elif shape == 3:
        for i in range(3):
            p.rect(14 + i * 38, 20 + i * 16, 40 + i * 38, 112, white)
    elif shape == 4:
        p.rect(10, 10, 118, 118, white)
        p.rect(34, 34, 94, 94, PICTURE["hole"])
        p.rect(52, 52, 76, 76, white)
    else:
        pts = [(64 + 56 * math.cos(-math.pi / 2 + i * math.pi / 5) * (1 if i % 2 == 0 else 0.45),
                64 + 56 * math.sin(-math.pi / 2 + i * math.pi / 5) * (1 if i % 2 == 0 else 0.45))
               for i in range(10)]
        p.poly(pts, white)
    return p.encode()


def building_picture(color):
    r, g, b = hexrgb(colour(color))
    p = Pixels(320, 220, PICTURE["hole"])
    p.rect(0, 190, 320, 220, PICTURE["grass"])
    p.rect(40, 50, 280, 196, (r, g, b, 255))
    p.rect(30, 36, 290, 56, (max(0, r - 40), max(0, g - 40), max(0, b - 40), 255))
    p.rect(110, 12, 210, 40, PICTURE["sign"])  # sign
    for i in range(4):
        for j in range(2):
            p.rect(60 + i * 56, 74 + j * 50, 96 + i * 56, 108 + j * 50, PICTURE["pane"])
    p.rect(140, 150, 180, 196, PICTURE["door"])  # door
    return p.encode()


# ---------------------------------------------------------------- UI helpers

def call(target, method, component, argument=None):
    c = {"target": {"ref": target}, "method": method, "component": component}
    if argument is not None:
        c["argument"] = argument
    return c


def button(name, key, pos, size, calls, color, fs=32, anchor=None, pivot=None, loading=False, active=True):
    kids = [text("Text", TEXTS[key][0], (0, 0), size, fs, "textWhite", key=key)]
    comps = [img(color, raycast=True), {"type": "Button", "onClick": list(calls)}]
    if loading:
        kids.append(ui("LoadingCircle", (size[0] / 2 - 36, 0), (44, 44), [
            img("shops.image", "Sprites/OS/Spinner"),
            {"type": "Animation", "clips": ["OSSpinner"], "clip": "OSSpinner", "playAutomatically": True}],
            active=False))
        comps.append({"type": "ButtonLoading"})
    return ui(name, pos, size, comps, kids, anchor=anchor, pivot=pivot, active=active)


def canvas(children):
    return {"name": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            "components": [{"type": "Canvas"},
                           {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
                            "matchWidthOrHeight": 0.5}],
            "children": children}


def local_shops_object():
    """The run-long local shops (a second copy, by tag, removes itself)."""
    return {"name": "LocalShops", "tag": "LocalShops", "components": [
        {"type": "LocalShopsController", "shopConfigs": [
            {"manufacturer": m, "timeRestoringDelay": d, "limitItemsCount": n} for m, _, _, d, n in MAKERS]}]}


WORLD_SHOP_DISCOUNT = 0.9


def services():
    """The scene's colours and the local shops' discount (the window registry and the
    languages come with the loading scene)."""
    with open(os.path.join(ASSETS, "Prefabs", "GameController.json"), encoding="utf-8") as f:
        colours = json.load(f)
    for c in colours.get("components", []):
        if c["type"] == "GameController":
            c["WorldShopDiscount"] = WORLD_SHOP_DISCOUNT
    return [colours]


# ---------------------------------------------------------------- the world map

WM = "Scene Controller"
MENU = "Canvas/ShopContextMenu"
VIEW = "Canvas/Map"
CONTENT = VIEW + "/Viewport/Content"


def marker(i, name, xy, color):
    x, y = xy
    path = CONTENT + "/Map/" + name
    return ui(name, (x - MAP_W / 2, MAP_H / 2 - y), (MARKER_W, MARKER_H), [
        img("shops.clear", raycast=True),
        {"type": "Button", "onClick": [call(path, "OpenLocalShopContextMenu", "LocalShopButton")]},
        {"type": "LocalShopButton", "LocalShopContextMenu": {"ref": MENU},
         "shopContextMenuController": {"ref": MENU}, "manufacturer": name,
         "buildingSprite": "Sprites/WorldMap/Buildings/" + name}], [
        ui("Pin", (0, -30), (70, 70), [img(color)]),
        ui("PinTip", (0, -72), (26, 26), [img(color)]),
        ui("ManufacturerImage", (0, 40), (120, 100), [img("shops.floatingPanel")], [
            ui("Logo", (0, 10), (64, 64), [img("shops.image", "Sprites/Inventory/ManufacturersWhite/" + name,
                                               preserveAspect=True)]),
            text("Name", name, (0, -34), (180, 30), 20, "textWhite")]),
    ])


def world_map():
    markers = [marker(i, m, xy, c) for i, (m, xy, c, _, _) in enumerate(MAKERS)]
    the_map = ui("Map", (0, 0), (MAP_W, MAP_H), [img("shops.image", "Sprites/WorldMap/Map")], markers)
    view = ui("Map", (0, 0), (0, 0), [img("shops.mapSea", raycast=True),
                                      {"type": "ScrollRect", "content": {"ref": CONTENT},
                                       "viewport": {"ref": VIEW + "/Viewport"}, "movementType": 2,
                                       "inertia": False}],
              [ui("Viewport", (0, 0), (0, 0), [{"type": "RectMask2D"}, img("shops.clear", raycast=True)], [
                  ui("Content", (0, 0), (MAP_W, MAP_H), [], [the_map], anchor=((0.5, 0.5), (0.5, 0.5)))],
                  anchor=((0, 0), (1, 1)))],
              anchor=((0, 0), (1, 1)))
    menu = ui("ShopContextMenu", (0, 0), (760, 640), [
        img("shops.dialog", raycast=True), {"type": "ShopContextMenuController",
                                         "scrollRect": {"ref": VIEW},
                                         "Manufacturer": {"ref": MENU + "/Manufacturer"},
                                         "ManufacturerName": {"ref": MENU + "/ManufacturerName"},
                                         "ParticipantsIndicator": {"ref": MENU + "/Participants/Value"},
                                         "JoinButton": {"ref": MENU + "/JoinButton"},
                                         "BuyButton": {"ref": MENU + "/BuyButton"}},
        {"type": "Animation", "clips": ["ShopContextMenuHide"]}], [
        ui("Building", (-170, 150), (320, 220), [img("shops.image", preserveAspect=True)]),
        ui("Manufacturer", (190, 190), (120, 120), [img("shops.image", preserveAspect=True)]),
        text("ManufacturerName", "", (190, 90), (320, 60), 40, "textWhite"),
        ui("Participants", (0, -30), (680, 60), [], [
            text("Caption", TEXTS["worldMapCompany"][0], (-120, 0), (420, 60), 30, "shops.caption", "MiddleLeft",
                 "worldMapCompany"),
            text("Value", "- / 300", (220, 0), (220, 60), 34, "textWhite", "MiddleRight")]),
        button("EnterButton", "worldMapEnter", (0, -120), (680, 90),
               [call(MENU, "EntryLocalShop", "ShopContextMenuController")], "shops.enter"),
        button("JoinButton", "worldMapJoin", (-175, -230), (330, 90),
               [call(MENU, "JoinToCompany", "ShopContextMenuController")], "shops.action", loading=True),
        button("BuyButton", "worldMapBuy", (175, -230), (330, 90),
               [call(MENU, "BuyCompany", "ShopContextMenuController")], "shops.buyCompany", loading=True),
        button("CloseButton", "worldMapClose", (320, 280), (110, 60),
               [call(MENU, "CloseShopContextMenu", "ShopContextMenuController")], "shops.back", fs=24),
    ], active=False)
    top = ui("TopBar", (0, 0), (0, 110), [img("shops.topBar")], [
        text("Title", TEXTS["worldMapTitle"][0], (0, 0), (600, 80), 44, "textWhite", key="worldMapTitle"),
        button("BackButton", "worldMapBack", (30, 0), (200, 80),
               [call(WM, "LoadPreviousScene", "WorldMapController")], "shops.back",
               anchor=((0, 0.5), (0, 0.5)), pivot=(0, 0.5)),
        button("MarkersButton", "worldMapLogos", (-30, 0), (200, 80),
               [call(WM, "SwitchMarkers", "WorldMapController")], "shops.action",
               anchor=((1, 0.5), (1, 0.5)), pivot=(1, 0.5)),
    ], anchor=((0, 1), (1, 1)), pivot=(0.5, 1))
    controller = {"name": WM, "components": [
        {"type": "WorldMapController", "scrollRect": {"ref": VIEW},
         "WorldMapImageTransform": {"ref": CONTENT + "/Map"}}]}
    return {"name": "WorldMap", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "backgroundColor": colour("shops.mapSea")}]},
        canvas([view, top, menu]), controller, local_shops_object()]}


def menu_clip():
    return {"length": 0.15, "tracks": [{"property": "active", "keys": [[0.15, 0]]}]}


# ---------------------------------------------------------------- the shop interior

def obj(name, pos=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0), comps=(), children=(), active=True):
    o = {"name": name, "transform": {"position": list(pos), "rotation": list(rot), "scale": list(scale)},
         "components": list(comps), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def mesh(color, kind=0):
    return {"type": "MeshRenderer", "mesh": kind, "colors": [colour(color)]}


CASE_COLOURS = ["shops.caseBody%d" % i for i in range(1, 7)]
BOXES = 12   # shelf places: at least the largest stock (limit - 1)
MODEL_SCALES = [1.3, 0.9, 3.5, 1.3, 1.0, 1.0, 1.5, 0.8, 1.6, 1.6]


def case_model(n):
    """A tower case: body, a front panel and a window, in one of six looks."""
    body = CASE_COLOURS[n]
    h = 1.0 + 0.08 * (n % 3)
    return obj("CaseModel%d" % n, children=[
        obj("Body", (0, h / 2, 0), (0.5, h, 0.9), comps=[mesh(body), {"type": "BoxCollider"}]),
        obj("Front", (0, h / 2, 0.46), (0.46, h * 0.94, 0.03), comps=[mesh("shops.caseFront" if n != 1 else "shops.caseFrontPale")]),
        obj("Window", (0.26, h * 0.55, 0), (0.02, h * 0.6, 0.7), comps=[mesh("shops.caseWindow")]),
        obj("Light", (0, h * 0.9, 0.48), (0.3, 0.03, 0.01), comps=[mesh("shops.caseLight")]),
    ])


def shop_interior(maker_colours):
    shelves, boxes = [], []
    for row in range(3):
        y = 0.9 + row * 1.5
        shelves.append(obj("Shelf%d" % row, (0, y - 0.08, -3.2), (9.6, 0.12, 1.4), comps=[mesh("shops.shelf")]))
        for col in range(4):
            i = row * 4 + col
            boxes.append(obj("Box%d" % i, (-3.6 + col * 2.4, y, -3.2), comps=[
                {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [1.6, 1.2, 1.2]},
                {"type": "ProductBoxController"}]))
    posts = [obj("Post%d" % i, (x, 2.3, -3.2), (0.15, 4.6, 1.4), comps=[mesh("shops.post")])
             for i, x in enumerate((-4.85, 4.85))]
    signs = [obj(m, (0, 0, 0), (1, 1, 1), comps=[mesh(c)], active=False) for m, c in maker_colours]
    room = obj("Shop", children=[
        obj("Floor", (0, -0.05, 0), (16, 0.1, 12), comps=[mesh("shops.floor")]),
        obj("BackWall", (0, 3.5, -4.0), (16, 7, 0.2), comps=[mesh("shops.backWall")]),
        obj("LeftWall", (-8, 3.5, 0), (0.2, 7, 12), comps=[mesh("shops.sideWall")]),
        obj("RightWall", (8, 3.5, 0), (0.2, 7, 12), comps=[mesh("shops.sideWall")]),
        obj("Counter", (5.6, 0.55, 0.5), (2.4, 1.1, 1.0), comps=[mesh("shops.counterDesk")]),
        obj("Register", (5.6, 1.25, 0.5), (0.6, 0.3, 0.5), comps=[mesh("shops.register")]),
        obj("Plant", (-6.8, 0.6, -2.8), (0.6, 1.2, 0.6), comps=[mesh("shops.plant", 1)]),
        obj("Sign", (0, 5.7, -3.85), (3.6, 0.9, 0.1), children=signs),
        obj("SignBoard", (0, 5.7, -3.9), (3.9, 1.1, 0.05), comps=[mesh("shops.signBoard")]),
        obj("Shelves", children=shelves + posts + boxes),
    ])
    return room, ["Shop/Shelves/Box%d" % i for i in range(BOXES)]


def counter_row(key, i):
    x, y = -150 + (i % 3) * 150, -30 - (i // 3) * 90
    return ui(key, (x, y), (140, 80), [img("shops.counterCell")], [
        text("Value", "0", (0, 12), (140, 44), 36, "textWhite"),
        text("Caption", TEXTS["localShop" + key][0], (0, -24), (140, 30), 18, "shops.caption", key="localShop" + key)])


def local_shop():
    maker_colours = [(m, c) for m, _, c, _, _ in MAKERS]
    room, boxes = shop_interior(maker_colours)
    sc = "Scene Controller"
    keys = ["CASE", "MB", "CPU", "RAM", "VC", "DISK", "PS", "COOL", "TG"]
    panel = ui("Panel", (30, -30), (480, 560), [img("shops.floatingPanel")], [
        ui("ManufacturerIcons", (0, 230), (460, 70), [], [
            ui(m, (0, 0), (460, 70), [img(c)], [
                text("Name", m, (0, 0), (440, 70), 40, "textWhite")], active=False) for m, c in maker_colours]),
        text("Title", TEXTS["localShopTitle"][0], (0, 170), (440, 40), 28, "shops.caption", key="localShopTitle"),
        ui("Counters", (0, 20), (460, 300), [], [counter_row(k, i) for i, k in enumerate(keys)]),
        text("NextCaption", TEXTS["localShopNext"][0], (-70, -190), (300, 40), 24, "shops.caption", "MiddleLeft",
             "localShopNext"),
        text("TimeCounter", "00:00", (150, -190), (140, 50), 40, "shops.timer", "MiddleRight"),
        ui("Person", (-150, -250), (90, 90), [img("shops.image", preserveAspect=True)]),
        text("Hint", TEXTS["localShopHint"][0], (60, -250), (330, 80), 20, "shops.bodyText", key="localShopHint"),
    ], anchor=((0, 1), (0, 1)), pivot=(0, 1))
    # Counters sit in the panel: the rows are laid out around its centre.
    for row in panel["children"][2]["children"]:
        row["rect"]["anchoredPosition"][1] += 110
    back = button("BackButton", "localShopBack", (-30, -30), (200, 80),
                  [call(sc, "LoadPreviousScene", "LocalShopController")], "shops.back",
                  anchor=((1, 1), (1, 1)), pivot=(1, 1))
    restore = button("RestoreButton", "localShopRestore", (-30, 30), (260, 80),
                     [call(sc, "Restore", "LocalShopController")], "shops.action", loading=True,
                     anchor=((1, 0), (1, 0)), pivot=(1, 0))
    P = "Canvas/Panel/"
    counters = {"Counter" + k: {"ref": P + "Counters/" + k + "/Value"} for k in keys}
    models = {"caseModels": [{"prefab": "Prefabs/Shops/CaseModel%d" % n} for n in range(6)]}
    for field, folder, count in [("mbModels", "MB", 5), ("cpuModels", "CPU", 4), ("ramModels", "RAM", 4),
                                 ("vcModels", "VC", 5), ("hddModels", "HDD", 2), ("ssdModels", "SSD", 3),
                                 ("psModels", "PS", 3), ("coolModels", "COOL", 5), ("tgModels", "TG", 1)]:
        models[field] = [{"prefab": "Prefabs/HWProducts/%s/%d" % (folder, n)} for n in range(count)]
    controller = {"name": sc, "components": [dict({
        "type": "LocalShopController",
        "MainManufacturerIconsPanel": {"ref": P + "ManufacturerIcons"},
        "RoomManufacturerIcon": {"ref": "Shop/Sign"},
        "TimeCounter": {"ref": P + "TimeCounter"},
        "personImage": {"ref": P + "Person"},
        "productBoxes": [{"ref": b} for b in boxes],
        "RestoreButton": {"ref": "Canvas/RestoreButton"},
        "modelScales": MODEL_SCALES}, **counters, **models)]}
    camera = {"name": "Main Camera", "tag": "MainCamera",
              "transform": {"position": [1.6, 3.6, 8.5], "rotation": [12, 180, 0]},
              "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 100,
                              "backgroundColor": colour("shops.sceneBackdrop")}]}
    lights = [obj("Sun", rot=(40, 200, 0), comps=[{"type": "Light", "lightType": 0, "color": colour("shops.sunLight"),
                                                  "intensity": 0.8}]),
              obj("Lamp", (0, 6, 2), comps=[{"type": "Light", "lightType": 1, "color": colour("shops.lampLight"),
                                             "intensity": 1.2, "range": 16}])]
    return {"name": "LocalShop", "objects": services() + [camera, *lights, room,
                                                           canvas([panel, back, restore]), controller,
                                                           local_shops_object()]}


def languages():
    p = os.path.join(ASSETS, "Languages.json")
    with open(p, encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    out = {"Scenes/WorldMap.json": json.dumps(world_map(), indent=1) + "\n",
           "Scenes/LocalShop.json": json.dumps(local_shop(), indent=1) + "\n",
           "Animations/ShopContextMenuHide.json": json.dumps(menu_clip(), indent=2) + "\n",
           "Sprites/WorldMap/Map.png": map_picture(),
           "Languages.json": languages()}
    for n in range(6):
        out["Prefabs/Shops/CaseModel%d.json" % n] = json.dumps(case_model(n), indent=1) + "\n"
    for i, (m, _, c, _, _) in enumerate(MAKERS):
        out["Sprites/Inventory/ManufacturersWhite/%s.png" % m] = logo_picture(i)
        out["Sprites/WorldMap/Buildings/%s.png" % m] = building_picture(c)
    return out


if __name__ == "__main__":
    sys.exit(write_outputs(ASSETS, outputs(), "--check" in sys.argv[1:], "tools/shops/make_world_map.py"))
