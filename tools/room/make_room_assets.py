#!/usr/bin/env python3
"""Writes the main room's assets: the room templates (one per room preset), the case models
for the room (each wraps a workshop case model from Prefabs/BodyTypes), the monitor, the
windows the room opens (sale, disassembly, the computer picker, level-up, the "coming later"
notice),
their clips, and the scene "Main". Everything is built from primitive meshes.
    make_room_assets.py [--check]   (--check: exit 1 when a file differs from what it writes)
Units: 1 = 10 cm. Room frame: floor at y = 0, the back wall at -z, the camera looks from +z."""
import copy
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import uiassets as ui  # noqa: E402  the builder and its style
import upgrade_panels  # noqa: E402  the shops and the head-up display

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
OUT = {}


def emit(path, doc):
    OUT[path] = json.dumps(doc, indent=1) + "\n"


def box(name, pos, scale, color, rot=None, mesh=0, collider=None, tag=None, children=None, extra=None):
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshRenderer", "mesh": mesh,
                         "colors": [ui.colour(c) for c in (color if isinstance(color, list) else [color])]}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    if collider:
        o["components"].append(dict({"type": "BoxCollider"}, **collider))
    if tag:
        o["tag"] = tag
    if extra:
        o["components"] += extra
    if children:
        o["children"] = children
    return o


def empty(name, pos=(0, 0, 0), rot=None, children=None, components=None, tag=None, scale=None):
    o = {"name": name, "transform": {"position": list(pos)}}
    if rot:
        o["transform"]["rotation"] = list(rot)
    if scale:
        o["transform"]["scale"] = list(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    if tag:
        o["tag"] = tag
    return o


# ---------------------------------------------------------------- rooms

# (name, capacity, width, depth, wall colours, floor colour, rug colour, accent)
ROOMS = [
    ("Room0", 2, 56, 38, "room.room0Wall", "room.room0BackWall", "room.room0Floor", "room.room0Rug",
     "room.room0Accent"),
    ("Room1", 4, 62, 40, "room.room1Wall", "room.room1BackWall", "room.room1Floor", "room.room1Rug",
     "room.room1Accent"),
    ("Room2", 6, 68, 42, "room.room2Wall", "room.room2BackWall", "room.room2Floor", "room.room2Rug",
     "room.room2Accent"),
    ("Room3", 10, 76, 44, "room.room3Wall", "room.room3BackWall", "room.room3Floor", "room.room3Rug",
     "room.room3Accent"),
]
TABLE_Z = -13.0
TABLE_TOP_Y = 7.5


def waypoints(capacity, w):
    # Along the floor by the back wall, left and right of the table, then forward.
    pts = []
    x_left = -w / 2 + 5
    x_right = w / 2 - 5
    rows = [(-15.0, 0), (-8.0, 0), (-1.0, 0)]
    side = [(x_left, 28), (x_right, -28), (x_left + 6, 22), (x_right - 6, -22)]
    for z, _ in rows:
        for x, r in side:
            pts.append({"position": [x, 0, z], "rotation": [0, r, 0]})
    return pts[:max(capacity, 2)]


def shelf(x, y, z, w, items):
    kids = [box("Board", (0, 0, 0), (w, 0.5, 3.2), "room.shelfBoard")]
    for (dx, sx, sy, col) in items:
        kids.append(box("Item", (dx, 0.25 + sy / 2, 0), (sx, sy, 2.4), col))
    return empty("Shelf", (x, y, z), children=kids)


def plant(x, z, s=1.0):
    return empty("Plant", (x, 0, z), children=[
        box("Pot", (0, 1.6 * s, 0), (3 * s, 3.2 * s, 3 * s), "room.plantPot", mesh=1),
        box("Leaves", (0, 5.5 * s, 0), (5.5 * s, 5.5 * s, 5.5 * s), "room.leaves", mesh=3),
        box("Leaves2", (1.2 * s, 7.8 * s, 0.4 * s), (3.6 * s, 3.6 * s, 3.6 * s), "room.leavesLight", mesh=3),
    ])


def room(spec):
    name, cap, w, d, wall_l, wall_b, floor, rug, accent = spec
    h = 30.0
    back_z = -d / 2
    objs = []
    objs.append(box("Floor", (0, -0.25, 0), (w, 0.5, d), floor))
    # The floor collider the dragged cases follow: wider than anything the pointer reaches.
    objs.append({"name": "Plane", "transform": {"position": [0, 0, 0]},
                 "components": [{"type": "BoxCollider", "center": [0, -0.05, 0], "size": [600, 0.1, 600]}]})
    objs.append(box("Rug", (0, 0.05, TABLE_Z + 9), (w * 0.45, 0.1, d * 0.35), rug))
    objs.append(box("BackWall", (0, h / 2, back_z - 0.25), (w, h, 0.5), wall_b))
    objs.append(box("Skirting", (0, 0.6, back_z + 0.1), (w, 1.2, 0.3), "room.skirting"))
    objs.append(box("LeftWall", (-w / 2 - 0.25, h / 2, 0), (0.5, h, d), wall_l))
    # Right wall with a window: four pieces around the opening, a pane and the sky behind.
    wx0, wx1, wy0, wy1 = -8.0, 8.0, 9.0, 24.0
    rx = w / 2 + 0.25
    wz0, wz1 = back_z + 8, back_z + 24
    objs.append(box("RightWallBack", (rx, h / 2, (back_z + wz0) / 2), (0.5, h, wz0 - back_z), wall_l))
    objs.append(box("RightWallFront", (rx, h / 2, (wz1 + d / 2) / 2), (0.5, h, d / 2 - wz1), wall_l))
    objs.append(box("RightWallLow", (rx, wy0 / 2, (wz0 + wz1) / 2), (0.5, wy0, wz1 - wz0), wall_l))
    objs.append(box("RightWallHigh", (rx, (wy1 + h) / 2, (wz0 + wz1) / 2), (0.5, h - wy1, wz1 - wz0), wall_l))
    objs.append(box("Sky", (rx + 3, (wy0 + wy1) / 2, (wz0 + wz1) / 2), (0.2, wy1 - wy0, wz1 - wz0), "room.sky"))
    objs.append(box("WindowFrame", (rx - 0.2, (wy0 + wy1) / 2, (wz0 + wz1) / 2), (0.3, 0.6, wz1 - wz0),
                    "room.windowFrame"))
    objs.append(box("WindowSill", (rx - 0.8, wy0 - 0.2, (wz0 + wz1) / 2), (1.8, 0.4, wz1 - wz0 + 1),
                    "room.windowFrame"))
    objs.append(box("Glass", (rx - 0.1, (wy0 + wy1) / 2, (wz0 + wz1) / 2), (0.1, wy1 - wy0, wz1 - wz0), "room.glass"))
    # Light: the sun through the window, a warm ceiling light, the desk lamp's spot.
    objs.append({"name": "Sun", "transform": {"position": [w, 40, 0], "rotation": [48, -62, 0]},
                 "components": [{"type": "Light", "lightType": 0, "color": ui.colour("room.sunlight"),
                                 "intensity": 0.95}]})
    objs.append({"name": "CeilingLight", "transform": {"position": [0, h - 3, 4]},
                 "components": [{"type": "Light", "lightType": 1, "color": ui.colour("room.ceilingLight"),
                                 "intensity": 1.1, "range": 70}]})
    # Shelves with boxes and books on the back wall.
    objs.append(shelf(-w / 2 + 12, 15, back_z + 1.7, 16, [
        (-6, 2, 3.5, "room.shelfItem1"), (-3.7, 1.6, 4.2, "room.shelfItem2"),
        (-1.6, 1.6, 3.2, "room.shelfItem3"), (3, 5, 3, "room.shelfItem4")]))
    objs.append(shelf(-w / 2 + 12, 21, back_z + 1.7, 16, [
        (-5, 4.5, 2.5, "room.shelfItem5"), (1, 1.2, 4, accent),
        (2.4, 1.2, 3.6, "room.shelfItem6"), (5.5, 3, 2.6, "room.shelfItem7")]))
    objs.append(shelf(w / 2 - 14, 18, back_z + 1.7, 14, [
        (-4, 3.5, 3, "room.shelfItem8"), (0, 1.4, 3.8, "room.shelfItem9"),
        (1.6, 1.4, 3.8, "room.shelfItem10"), (4.5, 2.5, 2.5, "room.shelfItem11")]))
    # A framed picture over the table and a clock.
    objs.append(box("Picture", (0, 19, back_z + 0.2), (12, 8, 0.3), "room.pictureFrame", children=[
        box("Canvas", (0, 0, 0.6), (0.88, 0.82, 0.5), accent),
        box("Hill", (0.15, -0.2, 0.9), (0.55, 0.35, 0.4), "room.pictureHill", mesh=3)]))
    objs.append(box("Clock", (w / 2 - 14, 25, back_z + 0.3), (3, 3, 0.4), "room.clock", mesh=1, rot=(90, 0, 0)))
    objs.append(plant(-w / 2 + 4, back_z + 4))
    objs.append(plant(w / 2 - 4, d / 2 - 8, 0.8))
    # The work table: top, legs, a drawer block; the computer stands on its left half.
    legs = []
    for lx in (-8.5, 8.5):
        for lz in (-3.3, 3.3):
            legs.append(box("Leg", (lx, TABLE_TOP_Y / 2, lz), (0.8, TABLE_TOP_Y, 0.8), "room.tableLeg"))
    table = {
        "name": "WorkTable", "tag": "PCTable",
        "transform": {"position": [0, 0, TABLE_Z]},
        "components": [
            {"type": "BoxCollider", "center": [0, TABLE_TOP_Y + 2, 0], "size": [19, 4.8, 8.2]},
            {"type": "TableController", "PCPosition": [-5.2, TABLE_TOP_Y + 0.3, 0.4], "PCRotation": [0, -32, 0]}],
        "children": [box("Top", (0, TABLE_TOP_Y, 0), (19, 0.6, 8), "room.tableTop")] + legs + [
            box("Drawers", (6.2, 4.4, 0), (5.6, 5.4, 7.4), "room.drawers"),
            box("Mat", (2.5, TABLE_TOP_Y + 0.32, 1.6), (6, 0.05, 3.2), "room.deskMat"),
            box("Keyboard", (3, TABLE_TOP_Y + 0.45, 2), (4.4, 0.3, 1.4), "room.keyboard"),
            box("Mug", (7.3, TABLE_TOP_Y + 0.9, 2.2), (0.9, 1.2, 0.9), accent, mesh=1),
            {"name": "Lamp", "transform": {"position": [7.8, TABLE_TOP_Y + 0.3, -2.2]},
             "components": [{"type": "BoxCollider", "center": [0, 2.6, 0], "size": [2.4, 5.4, 2.4]},
                            {"type": "LampToggle"}],
             "children": [box("Base", (0, 0.2, 0), (1.8, 0.4, 1.8), "room.lampBody", mesh=1),
                          box("Arm", (0, 2.4, 0), (0.3, 4.4, 0.3), "room.lampBody", mesh=1),
                          box("Shade", (-0.6, 4.6, 0.3), (1.8, 1.2, 1.8), "room.lampShade", mesh=1),
                          {"name": "Spot Light", "transform": {"position": [-0.6, 3.6, 0.6]},
                           "components": [{"type": "Light", "lightType": 1, "color": ui.colour("room.lampLight"),
                                           "intensity": 1.2, "range": 16}]}]},
        ]}
    objs.append(table)
    objs.append(box("Chair", (9.5, 4.6, TABLE_Z + 7.5), (5, 0.8, 5), "room.chair", children=[
        box("Back", (0, 5.5, -0.45), (1, 10, 0.15), "room.chair"),
        box("Post", (0, -3, 0), (0.15, 5.5, 0.15), "room.chairPost", mesh=1)]))
    doc = {"name": name, "transform": {"position": [0, 0, 0]}, "children": objs}
    emit("Prefabs/Room/%s.json" % name, doc)
    return {"roomId": ROOMS.index(spec), "prefab": {"prefab": "Prefabs/Room/%s" % name}, "CapacityOfPC": cap,
            "defaultLeftWallColor": ui.colour(wall_l), "defaultRightWallColor": ui.colour(wall_l),
            "defaultFloorColor": ui.colour(floor),
            "PCWaypoints": waypoints(cap, w)}


# ---------------------------------------------------------------- cases for the room

ROOM_BOXED_DETAILS = ("Foot", "PowerButton", "Hub", "Hole")


def room_case(n):
    src = json.load(open(os.path.join(ASSETS, "Prefabs", "BodyTypes", "%d.json" % n)))
    model = copy.deepcopy(src)
    model["tag"] = "Untagged"
    # The workshop's drag collider of the model is not the room's: the whole case takes the
    # room's taps.
    def strip(o):
        # Only the room object's own box takes taps: the model's cover and screw colliders
        # are the workshop's.
        # Nor are the drag, the removal and its clips.
        o["components"] = [c for c in o.get("components", [])
                           if c["type"] not in ("BoxCollider", "SphereCollider", "DragNDrop3D", "RemovingController")
                           and not (c["type"] == "Animation" and "RemovingHWItemPC" in c.get("clips", []))]
        if o["tag"] if "tag" in o else False:
            o["tag"] = "Untagged"
        # At the room's distance a case is a few dozen pixels across: the cover's screws
        # are not seen, and small round details (feet, buttons, fan hubs, vent holes) are
        # as well drawn as boxes, at an eighth of the triangles.
        o["children"] = [k for k in o.get("children", []) if not k["name"].startswith("Screw")]
        if o["name"].startswith(ROOM_BOXED_DETAILS):
            for c in o["components"]:
                if c["type"] == "MeshRenderer" and c.get("mesh") == 1:
                    c["mesh"] = 0
        for k in o.get("children", []):
            strip(k)
    strip(model)
    pos = src["transform"]["position"]
    sc = src["transform"]["scale"]
    half_w = abs(pos[0]) if pos[0] else 1.0
    height = sc[1]
    depth = sc[2]
    return {
        "name": "PCCase", "tag": "PCCase", "transform": {"position": [0, 0, 0], "scale": [1.5, 1.5, 1.5]},
        "components": [
            {"type": "BoxCollider", "center": [0, height / 2, 0], "size": [half_w * 2 + 0.4, height, depth]},
            {"type": "PCCaseController", "PCCaseTag": "PCCase", "PCTableTag": "PCTable", "airY": 3.5,
             "transitionSpeedLifting": 6, "transitionSpeedReturningPC": 0.15,
             "WorkingPrefab": {"prefab": "Prefabs/Room/WorkingBadge"}}],
        "children": [model]}


# ---------------------------------------------------------------- UI helpers

def rect(name, pos=(0, 0), size=(100, 100), amin=None, amax=None, pivot=None, comps=None, kids=None, active=True):
    r = {"anchoredPosition": list(pos), "sizeDelta": list(size)}
    if amin:
        r["anchorMin"] = list(amin)
        r["anchorMax"] = list(amax or amin)
    if pivot:
        r["pivot"] = list(pivot)
    o = {"name": name, "rect": r, "components": comps or []}
    if kids:
        o["children"] = kids
    if not active:
        o["active"] = False
    return o


def text(name, t, pos=(0, 0), size=(400, 60), fs="body", color="textWarm", align="MiddleCenter", key=None, **kw):
    """A label placed by position and size: the builder's text, translated with key."""
    comps = [ui.text(t, fs, color, align)] + ([ui.translator(key)] if key else [])
    return rect(name, pos, size, comps=comps, **kw)


def button(name, label, key, pos, size, target, method, component=None, color="accent", fs="button", **kw):
    """The builder's button, placed by position and size; its caption (none for an empty
    label) a little narrower than the face."""
    kids = kw.pop("kids", None) or []
    placed = rect(name, pos, size, **kw)
    caption = rect("Text", (0, 0), (size[0] - 16, size[1]), amin=(0, 0), amax=(1, 1))["rect"]
    b = ui.button(name, placed["rect"], label or None, [ui.binding(target, method, component)], color=color,
                  size=fs, key=key, active=placed.get("active", True), label_name="Text", label_rect=caption,
                  label_color="textWarm", after=kids)
    return b


def full(name, comps=None, kids=None, active=True):
    return rect(name, (0, 0), (0, 0), amin=(0, 0), amax=(1, 1), comps=comps, kids=kids, active=active)


def tile_prefab():
    return rect("PartTile", (0, 0), (240, 120), comps=[{"type": "Image", "color": ui.colour("room.partTile")}], kids=[
        rect("Icon", (0, 14), (80, 80), comps=[{"type": "Image", "preserveAspect": True, "raycastTarget": False}]),
        text("Text", "", (0, -42), (228, 34), 20)])


def pc_window(name, controller, confirm_label, confirm_key, title, title_key, with_value):
    hide = "DisassemblePanelHide"
    confirm_kids = []
    if with_value:
        confirm_kids.append(rect("Content", (0, 0), (0, 0), amin=(0, 0), amax=(1, 1), kids=[
            text("Text", confirm_label, (-60, 0), (220, 70), 32, key=confirm_key),
            text("Value", "$0.00", (90, 0), (200, 70), 32, "room.money")]))
    else:
        confirm_kids.append(text("Text", confirm_label, (0, 0), (0, 0), 32, key=confirm_key, amin=(0, 0), amax=(1, 1)))
    confirm_kids.append(rect("LoadingCircle", (0, 0), (50, 50),
                             comps=[{"type": "Image", "color": ui.colour("room.loading")}], active=False))
    doc = full(name, comps=[
        {"type": "Image", "color": ui.colour("room.backdrop")}, {"type": "CanvasGroup"}, {"type": "EditorHelper"},
        {"type": "Animation", "clips": ["CanvasGroupShow", hide], "clip": "CanvasGroupShow", "playAutomatically": True},
        {"type": controller, "Content": {"ref": "Window/Content"}, "SellButton": {"ref": "Window/Confirm"},
         "overviewFlexPrefab": {"prefab": "Prefabs/Room/PartTile"}}], kids=[
        rect("Window", (0, 0), (1180, 720), comps=[{"type": "Image", "color": ui.colour("room.window")}], kids=[
            text("Title", title, (0, 310), (1000, 70), 44, key=title_key),
            rect("Content", (0, 30), (1100, 460), comps=[
                {"type": "Image", "color": ui.colour("room.list")},
                {"type": "GridLayoutGroup", "cellSize": [240, 120], "spacing": [16, 16],
                 "padding": {"left": 24, "right": 24, "top": 20, "bottom": 20}, "constraint": 1,
                 "constraintCount": 4}]),
            rect("Confirm", (180, -280), (420, 96), comps=[
                {"type": "Image", "color": ui.colour("room.confirm")},
                {"type": "Button", "onClick": [{"target": {"ref": ""}, "method": "Sell" if with_value else "Disassemble",
                                                "component": controller}]}], kids=confirm_kids),
            button("Cancel", "Cancel", "roomCancel", (-260, -280), (300, 96), "", "Close", controller,
                   "room.secondary")])])
    return doc


def pc_select_panel():
    # The computer picker: one button per owned computer (case icon, colour dot, case name).
    return full("PCSelectPanel", comps=[
        {"type": "Image", "color": ui.colour("room.backdrop")}, {"type": "CanvasGroup"}, {"type": "EditorHelper"},
        {"type": "Animation", "clips": ["CanvasGroupShow", "PCSelectPanelHide"], "clip": "CanvasGroupShow",
         "playAutomatically": True},
        {"type": "PCSelectController", "MainPanel": {"ref": "Window/MainPanel"}, "NoOnePC": {"ref": "Window/NoOnePC"},
         "PCButtonPrefab": {"prefab": "Prefabs/Room/PCButton"}}], kids=[
        rect("Window", (0, 0), (1180, 700), comps=[{"type": "Image", "color": ui.colour("room.window")}], kids=[
            text("Title", "Choose a computer", (0, 290), (1000, 70), 44, key="roomChooseComputer"),
            rect("MainPanel", (0, 20), (1140, 420), comps=[
                {"type": "Image", "color": ui.colour("room.list")},
                {"type": "GridLayoutGroup", "cellSize": [200, 170], "spacing": [16, 16],
                 "padding": {"left": 26, "right": 26, "top": 24, "bottom": 24}, "constraint": 1,
                 "constraintCount": 5}]),
            text("NoOnePC", "You have no computers yet. Build one first.", (0, 20), (1000, 120), 34,
                 key="roomNoComputers", active=False),
            button("Close", "Close", "roomClose", (0, -270), (300, 90), "", "Close", "PCSelectController",
                   "room.secondary")])])


def pc_button():
    return rect("PCButton", (0, 0), (200, 170), comps=[{"type": "Image", "color": ui.colour("room.pcButton")},
                                                       {"type": "Button"}],
                kids=[rect("Icon", (0, 18), (104, 104), comps=[{"type": "Image", "preserveAspect": True,
                                                                 "raycastTarget": False}]),
                      rect("ColorIndicator", (74, 62), (28, 28), comps=[{"type": "Image", "raycastTarget": False}]),
                      text("Text", "", (0, -62), (192, 40), 20)])


def clip(length, tracks, events=None):
    d = {"length": length, "tracks": tracks}
    if events:
        d["events"] = events
    return d


# ---------------------------------------------------------------- the scene

def scene(room_eps):
    sc = "Scene Controller"
    ctx_lines = {k: {"prefab": "Prefabs/Room/Line%s" % k} for k in ["MB", "CPU", "RAM", "GPU", "Disk", "PS", "Cooler"]}
    os_panels = {"Windows10OSPanel": "WINDOWS 10", "Windows7OSPanel": "WINDOWS 7", "Windows11OSPanel": "WINDOWS 11",
                 "WindowsXPOSPanel": "WINDOWS XP", "MacOSPanel": "MACOS", "LinuxOSPanel": "LINUX"}
    menu_buttons = [
        ("BuildButton", "Build a computer", "roomBuildComputer", "CreateNewPC", "room.confirm"),
        ("OrdersButton", "Orders", "roomOrders", "OpenOrdersPanel", "accent"),
        ("ShopButton", "Shop", "roomShop", "OpenOnlineShop", "accent"),
        ("TradingButton", "Trading", "roomTrading", "OpenTradingPanel", "room.tradingButton"),
        ("FriendsButton", "Friends", "roomFriends", "OpenFriendsScreen", "room.friendsButton"),
        ("BattleButton", "Battle", "roomBattle", "OpenBattlePanel", "room.battleButton"),
        ("SettingsButton", "Settings", "roomSettings", "OpenSettingsPanel", "room.secondary"),
    ]
    # The player card, shown in every state.
    player_card = rect("Room", (30, -30), (620, 170), amin=(0, 1), pivot=(0, 1),
                       comps=[{"type": "Image", "color": ui.colour("room.playerCard")}],
                       kids=[rect("Person", (-220, 0), (150, 150), comps=[{"type": "Image", "preserveAspect": True}]),
                             # The small avatar at the card's top right, clear of the portrait.
                             rect("Avatar", (265, 36), (60, 60), comps=[{"type": "Image", "preserveAspect": True}]),
                             text("UserName", "", (55, 36), (330, 60), 40, align="MiddleLeft"),
                             text("Balances", "", (90, -32), (400, 50), 30, "room.money", align="MiddleLeft")])
    # The buttons the first-run tutorial points at, by its tags.
    tour_tags = {"BuildButton": "MainContextMenuCreatePC", "OrdersButton": "MainMenuOrders", "RunButton": "PlayButton",
                 "BackButton": "PCContextMenuBack"}
    main_menu_kids = []
    for i, (n, label, key, method, col) in enumerate(menu_buttons):
        main_menu_kids.append(button(n, label, key, (-30, -40 - i * 112), (380, 96), sc, method, "MainController",
                                     col, amin=(1, 1), pivot=(1, 1)))
        if n in tour_tags:
            ui.tutorial_tag(main_menu_kids[-1], tour_tags[n])
    def animated(b, clip_name):
        b["components"].append({"type": "Animation", "clips": [clip_name]})
        return b

    main_menu_kids.append(rect("Games", (-30, 40), (380, 96), amin=(1, 0), pivot=(1, 0), kids=[
        animated(button("WheelButton", "Wheel", "roomWheel", (-96, 0), (184, 96), sc, "OpenFortuneWheelPanel",
                        "MainController", "room.wheelButton"), "WheelBouncing"),
        animated(button("SantaButton", "Gifts", "roomGifts", (96, 0), (184, 96), sc, "OpenSantaGamePanel",
                        "MainController", "room.giftsButton"), "SantaButtonSliding")]))
    # Down the left side, below the player card: the computer picker, the income rooms and
    # the further windows.
    places = [("ComputersButton", "My computers", "roomMyComputers", "OpenPCSelect", None, "room.confirm"),
              ("MiningRoomButton", "Mining room", "roomMiningRoom", "OpenScene", "MiningRoom", "room.miningButton"),
              ("QuantumRoomButton", "Quantum room", "roomQuantumRoom", "OpenScene", "Room_Quantum",
               "room.quantumButton"),
              ("InventoryButton", "Inventory", "roomInventory", "OpenScene", "Inventory", "accent"),
              ("WorldMapButton", "World map", "roomWorldMap", "OpenScene", "WorldMap", "room.worldMapButton"),
              ("OwnShopButton", "My shop", "roomOwnShop", "OpenScene", "OwnShop", "room.ownShopButton"),
              ("CompaniesButton", "Companies", "roomCompanies", "OpenScene", "Companies", "room.companiesButton")]
    more_path = "Canvas/MainMenu/Places/MorePanel"
    place_kids = []
    for i, (n, label, key, method, arg, col) in enumerate(places):
        b = button(n, label, key, (0, -i * 96), (320, 84), sc, method, "MainController", col, fs=28,
                   amin=(0, 1), pivot=(0, 1))
        if arg:
            b["components"][1]["onClick"][0]["argument"] = arg
        place_kids.append(b)
    # The room browser, a panel of the scene shown in place.
    place_kids.append(button("RoomsButton", "Upgrade room", "upgradeRoomsOpen", (0, -len(places) * 96), (320, 84),
                             upgrade_panels.ROOMS_PANEL, "EnableMySelf", "EditorHelper", "room.roomsButton", fs=28,
                             amin=(0, 1), pivot=(0, 1)))
    place_kids.append(button("MoreButton", "More", "roomMore", (0, -(len(places) + 1) * 96), (320, 84), more_path,
                             "EnableMySelf", "EditorHelper", "room.secondary", fs=28, amin=(0, 1), pivot=(0, 1)))
    further = [("RoadMapButton", "Road map", "roomRoadMap", "OpenRoadMap"),
               ("SkillsButton", "Skills", "roomSkills", "OpenSkillsPanel"),
               ("ContractsButton", "Contracts", "roomContracts", "OpenContractsPanel"),
               ("OrdersHelpButton", "Orders help", "roomHelp", "OpenOrdersPanelInfo"),
               ("ExchangeButton", "Exchange", "roomExchange", "OpenExchangePanel"),
               ("InnovationBoxButton", "Innovation box", "roomInnovationBox", "OpenInnovationBoxPanel"),
               ("DarkNetButton", "Dark net", "roomDarkNet", "OpenDarkNetPanel"),
               ("MemoryGameButton", "Memory game", "roomMemoryGame", "OpenCoronaGamePanel"),
               ("PartsGalleryButton", "Parts gallery", "roomPartsGallery", "OpenScene", "HWGallery")]
    more_kids = []
    for i, (n, label, key, method, *argument) in enumerate(further):
        b = button(n, label, key, (-160 + (i % 2) * 320, 180 - (i // 2) * 92), (300, 80), sc, method,
                   "MainController", "accent", fs=26)
        if argument:
            b["components"][1]["onClick"][0]["argument"] = argument[0]
        # Each choice also folds the panel away.
        b["components"][1]["onClick"].append({"target": {"ref": more_path}, "method": "DisableMySelf",
                                              "component": "EditorHelper"})
        more_kids.append(b)
    more_kids.append(button("Close", "Close", "roomClose", (160, -188), (300, 72), more_path, "DisableMySelf",
                            "EditorHelper", "room.secondary", fs=26))
    place_kids.append(rect("MorePanel", (340, 0), (680, 500), amin=(0, 1), pivot=(0, 1), active=False,
                           comps=[{"type": "Image", "color": ui.colour("room.panel")},
                                  {"type": "EditorHelper"}], kids=more_kids))
    main_menu_kids.append(rect("Places", (30, -230), (320, 476), amin=(0, 1), pivot=(0, 1), kids=place_kids))
    # During a benchmark battle the room works on the battle kit: whatever moves money or parts
    # between the kit and the player's own things (orders, shops, trading, the games, the
    # income rooms and the further windows) is hidden until the battle ends.
    battle_locked = {"OrdersButton", "ShopButton", "TradingButton", "BattleButton", "Games", "MiningRoomButton",
                     "QuantumRoomButton", "InventoryButton", "RoomsButton", "MoreButton"}

    def lock(nodes):
        for n in nodes:
            if n.get("name") in battle_locked:
                n.setdefault("components", []).append({"type": "BattleLock", "Active": False})
            lock(n.get("children", []))
    lock(main_menu_kids)
    main_menu_kids.append(text("MonitorTip", "Tap the table to change the monitor", (0, 60), (900, 60), 30,
                               "room.tip", key="roomMonitorTip", amin=(0.5, 0), pivot=(0.5, 0)))
    stars = [rect("Star%d" % i, (-120 + i * 60, 0), (52, 52), comps=[
        {"type": "Image", "color": ui.colour("room.star"), "imageType": 3, "fillMethod": 0,
         "fillAmount": 0}]) for i in range(5)]
    # Between the HUD counters above and the computer's action buttons below.
    info = rect("Info", (-30, -5), (560, 720), amin=(1, 0.5), pivot=(1, 0.5), active=False,
                comps=[{"type": "Image", "color": ui.colour("room.infoPanel")}], kids=[
        text("Title", "Parts", (0, 320), (500, 60), 38, key="roomParts"),
        rect("HWList", (0, 20), (520, 500), comps=[
            {"type": "VerticalLayoutGroup", "spacing": 4, "childControlWidth": True, "childControlHeight": False,
             "childForceExpandWidth": True, "childForceExpandHeight": False, "childAlignment": 1,
             "padding": {"left": 10, "right": 10, "top": 6, "bottom": 6}}]),
        rect("Rating", (0, -270), (320, 60), comps=[{"type": "CanvasGroup"}, {"type": "SimpleAnimations", "animationSpeed": 4}],
             kids=[rect("StarBacks", (0, 0), (320, 60), kids=[
                 rect("Back%d" % i, (-120 + i * 60, 0), (52, 52),
                      comps=[{"type": "Image", "color": ui.colour("room.track")}])
                 for i in range(5)])] + stars),
        rect("WearIndicator", (0, -330), (440, 28), comps=[{"type": "CanvasGroup"}, {"type": "SimpleAnimations", "animationSpeed": 4},
                                                            {"type": "Image", "color": ui.colour("room.track")}],
             kids=[rect("WearIndicatorValue", (0, 0), (0, 0), amin=(0, 0), amax=(1, 1), comps=[
                 {"type": "Image", "color": ui.colour("room.wear"), "imageType": 3, "fillMethod": 0,
                  "fillAmount": 1}])]),
    ])
    ctx = rect("PCContextMenu", (0, 0), (0, 0), amin=(0, 0), amax=(1, 1), comps=[
        dict({"type": "PCContextMenuController",
              "MBLinePrefab": ctx_lines["MB"], "CPULinePrefab": ctx_lines["CPU"], "RAMLinePrefab": ctx_lines["RAM"],
              "GPULinePrefab": ctx_lines["GPU"], "DiskLinePrefab": ctx_lines["Disk"], "PSLinePrefab": ctx_lines["PS"],
              "CoolerLinePrefab": ctx_lines["Cooler"], "SpacePrefab": {"prefab": "Prefabs/Room/LineSpace"},
              "OtherPrefab": {"prefab": "Prefabs/Room/LineOther"}, "OSPanel": {"prefab": "Prefabs/Room/OSNone"},
              "HWList": {"ref": "Canvas/PCContextMenu/Info/HWList"}, "Rating": {"ref": "Canvas/PCContextMenu/Info/Rating"},
              "Stars": [{"ref": "Canvas/PCContextMenu/Info/Rating/Star%d" % i} for i in range(5)],
              "WearIndicator": {"ref": "Canvas/PCContextMenu/Info/WearIndicator"}},
             **{k: {"prefab": "Prefabs/Room/OS%s" % k.replace("OSPanel", "")} for k in os_panels})], kids=[info])
    actions = [("EditButton", "Edit", "roomEdit", "EditActivePC", "accent"),
               ("RunButton", "Start", "roomStart", "RunActivePC", "room.confirm"),
               ("SellButton", "Sell", "roomSell", "SellActivePC", "room.sellButton"),
               ("DisassembleButton", "Take apart", "roomDisassemble", "DisassembleActivePC", "room.disassembleButton"),
               ("PartsButton", "Parts", "roomParts", "OverviewActivePC", "accent"),
               ("MineButton", "Mine", "roomMine", "ShowFX", "room.mineButton"),
               ("OverclockButton", "Overclock", "roomOverclock", "OverclockActivePC", "room.overclockButton"),
               ("BackButton", "Back", "roomBack", "CloseContextMenu", "room.secondary")]
    action_bar = rect("PCActions", (0, 40), (1800, 110), amin=(0.5, 0), pivot=(0.5, 0), active=False,
                      comps=[{"type": "HorizontalLayoutGroup", "spacing": 16, "childControlWidth": True,
                              "childControlHeight": True, "childForceExpandWidth": True,
                              "childForceExpandHeight": True}],
                      kids=[button(n, l, k, (0, 0), (210, 100), sc, m, "MainController", c, fs=28)
                            for n, l, k, m, c in actions])
    for b in action_bar["children"]:
        if b["name"] in tour_tags:
            ui.tutorial_tag(b, tour_tags[b["name"]])
    canvas = full("Canvas", comps=[
        {"type": "Canvas"},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
        {"type": "MainCanvasController"},
        {"type": "Animation", "clips": ["ShowPCContextMenu", "HidePCContextMenu"]},
        {"type": "UserInfoView", "UserNameText": {"ref": "Canvas/Room/UserName"},
         "BalancesText": {"ref": "Canvas/Room/Balances"}}],
        kids=[full("SaveActiveMonitorsPanel"),
              rect("MainMenu", (0, 0), (0, 0), amin=(0, 0), amax=(1, 1), comps=[{"type": "CanvasGroup"}],
                   kids=main_menu_kids),
              player_card, ctx, action_bar])
    camera_target = {"name": "Camera Target", "transform": {"position": [0, 0, 0]}, "components": [
        {"type": "MainCameraController", "MainStateVector": [0, 0, 0], "SettingsStateVector": [0, 0, 6],
         "PCContextMenuStateVector": [-11, 0, -16], "transitionCameraSpeed": 3,
         "MainStateObjects": [{"ref": "Canvas/MainMenu"}], "PCContextMenuObject": [{"ref": "Canvas/PCActions"}]}],
        "children": [{"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 27, 44], "rotation": [24, 180, 0]},
                      "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 1, "farClipPlane": 400,
                                      "backgroundColor": ui.colour("room.cameraBackground")}]}]}
    colours = {"type": "GameController",
               "rarityColors": [ui.colour("room.rarity0"), ui.colour("room.rarity1"), ui.colour("room.rarity2"), ui.colour("room.rarity3"), ui.colour("room.rarity4"), ui.colour("room.rarity5"), ui.colour("room.rarity6"), ui.colour("room.rarity7")],
               "pcCaseColors": [ui.colour("room.caseColour0"), ui.colour("room.caseColour1"), ui.colour("room.caseColour2"), ui.colour("room.caseColour3"), ui.colour("room.caseColour4"), ui.colour("room.caseColour5"), ui.colour("room.caseColour6"),
                                ui.colour("room.caseColour7"), ui.colour("room.caseColour8")],
               "gradientMaterial": {"bottom": ui.colour("room.gradientBottom"), "top": ui.colour("room.gradientTop")},
               "roomPresets": [{"id": i, "pcCapacity": r[1], "minimumRequiredLevel": [0, 3, 6, 10][i],
                                "price": [0, 1500, 4000, 9000][i], "prefab": {"prefab": "Prefabs/Room/%s" % r[0]}}
                               for i, r in enumerate(ROOMS)],
               "userLevelColors": [ui.colour("room.userLevel0"), ui.colour("room.userLevel1"),
                                   ui.colour("room.userLevel2"), ui.colour("room.userLevel3")]}
    pc_cases = [{"prefab": {"prefab": "Prefabs/Room/PCCase%d" % n}, "colorIndex": 0} for n in range(6)]
    controller = {"name": sc, "components": [colours, {
        "type": "MainController", "rooms": room_eps, "pcCases": pc_cases,
        "monitors": [{"prefab": "Prefabs/Room/Monitor0"}],
        "personImage": {"ref": "Canvas/Room/Person"},
        "AvatarImage": {"ref": "Canvas/Room/Avatar"},
        "UserName": {"ref": "Canvas/Room/UserName"},
        "WheelButton": {"ref": "Canvas/MainMenu/Games/WheelButton"},
        "SantaButton": {"ref": "Canvas/MainMenu/Games/SantaButton"},
        "MonitorTipBlinking": {"ref": "Canvas/MainMenu/MonitorTip"},
        "comingLaterPrefab": {"prefab": "Prefabs/Room/ComingLater"},
        "contractsPanelPrefab": {"prefab": "Prefabs/Career/ContractsPanel"},
        "tradingPanelPrefab": {"prefab": "Prefabs/Trading/TradingPanel"},
        "pcSelectPanelPrefab": {"prefab": "Prefabs/Room/PCSelectPanel"}}]}
    # The room and monitor shops, the head-up counters and the player panel.
    h = upgrade_panels.helpers(globals())
    upgrade_panels.room_sprites(colours["roomPresets"])
    upgrade_panels.card_opener(player_card)["children"].append(upgrade_panels.card_hint(h))
    canvas["children"] += upgrade_panels.canvas_parts(h, colours["roomPresets"])
    controller["components"][1].update({"monitors": upgrade_panels.monitor_refs(),
                                        "roomUpgradePanel": {"ref": upgrade_panels.ROOMS_PANEL}})
    # Order arrival: one object for the whole run (a second one, by tag, removes itself).
    order_system = {"name": "OrderSystem", "tag": "OrderSystem", "components": [
        {"type": "OrderSystemController", "firstOrderInterval": 15, "minOrderInterval": 45,
         "maxOrderInterval": 120, "OrderEventPanel": {"prefab": "Prefabs/Orders/OrderEventPanel"}}]}
    # The own shop's buyers: one loop for the whole run, in every scene.
    buyers = {"name": "OwnShopProcess", "tag": "OwnShopProcess", "components": [
        {"type": "OwnShopProcessController", "RequestTimeDelay": 20}]}
    # The dark-net market's state, loaded and topped up when the room starts.
    dark_net = {"name": "DarkNetHandler", "components": [{"type": "DarkNetHandler"}]}
    # The tutorial's object first, so that a newcomer's start state is in place before the
    # room is built from the inventory.
    return {"name": "Main", "objects": [ui.tutorial_system(), controller, camera_target, canvas, order_system,
                                        buyers, dark_net, ui.tutorial_scene_event("Main")]}


def line(name, color, label=""):
    return rect(name, (0, 0), (500, 38), comps=[{"type": "CanvasGroup"}, {"type": "SimpleAnimations", "animationSpeed": 6},
                                                 {"type": "Image", "color": ui.colour("room.line")}],
                kids=[rect("Mark", (10, 0), (10, 30), amin=(0, 0.5), pivot=(0, 0.5),
                           comps=[{"type": "Image", "color": ui.colour(color)}]),
                      text("Text", label, (32, 0), (460, 38), 24, align="MiddleLeft", amin=(0, 0.5), pivot=(0, 0.5))])


def main():
    eps = [room(r) for r in ROOMS]
    for n in range(6):
        emit("Prefabs/Room/PCCase%d.json" % n, room_case(n))
    emit("Prefabs/Room/Monitor0.json", {
        "name": "Monitor0", "tag": "Monitor", "transform": {"position": [1.6, TABLE_TOP_Y + 0.3, -1.8]},
        "children": [box("Stand", (0, 0.15, 0), (3, 0.3, 1.8), "room.monitorStand"),
                     box("Neck", (0, 2, -0.2), (0.6, 3.6, 0.5), "room.monitorStand"),
                     box("Bezel", (0, 6.4, 0), (11.5, 6.8, 0.5), "room.monitorBezel"),
                     box("Screen", (0, 6.4, 0.3), (10.8, 6.1, 0.1), "room.monitorScreen")]})
    emit("Prefabs/Room/WorkingBadge.json", rect("WorkingBadge", (0, 0), (150, 44), amin=(0, 0), pivot=(0.5, 0), comps=[
        {"type": "Image", "color": ui.colour("room.workingBadge")}],
        kids=[text("Text", "Working", (0, 0), (150, 44), 24, key="roomWorking")]))
    emit("Prefabs/Room/PartTile.json", tile_prefab())
    for k, col in [("MB", "room.lineMB"), ("CPU", "room.lineCPU"), ("RAM", "room.lineRAM"), ("GPU", "room.lineGPU"),
                   ("Disk", "room.lineDisk"), ("PS", "room.linePS"), ("Cooler", "room.lineCooler")]:
        emit("Prefabs/Room/Line%s.json" % k, line("Line%s" % k, col))
    emit("Prefabs/Room/LineSpace.json", rect("LineSpace", (0, 0), (500, 16), comps=[{"type": "CanvasGroup"}]))
    emit("Prefabs/Room/LineOther.json", line("LineOther", "room.lineOther", "..."))
    for k, label, col in [("", "No system", "room.osNone"), ("Windows10", "WINDOWS 10", "room.osWindows10"),
                          ("Windows7", "WINDOWS 7", "room.osWindows7"), ("Windows11", "WINDOWS 11", "room.osWindows11"),
                          ("WindowsXP", "WINDOWS XP", "room.osWindowsXP"), ("Mac", "MACOS", "room.osMac"),
                          ("Linux", "LINUX", "room.osLinux")]:
        name = "OS%s" % (k or "None")
        t = text("Text", label, (0, 0), (0, 0), 26, amin=(0, 0), amax=(1, 1), key="roomNoSystem" if not k else None)
        emit("Prefabs/Room/%s.json" % name, rect(name, (0, 0), (500, 50), comps=[
            {"type": "CanvasGroup"}, {"type": "SimpleAnimations", "animationSpeed": 6},
            {"type": "Image", "color": ui.colour(col)}], kids=[t]))
    emit("Prefabs/Room/SellPCPanel.json", pc_window("SellPCPanel", "SellPCController", "Sell for", "roomSellFor",
                                                    "Sell this computer", "roomSellTitle", True))
    emit("Prefabs/Room/DisassemblePanel.json", pc_window("DisassemblePanel", "DisassembleController", "Take apart",
                                                         "roomDisassemble", "Take this computer apart",
                                                         "roomDisassembleTitle", False))
    emit("Prefabs/Room/PCSelectPanel.json", pc_select_panel())
    emit("Prefabs/Room/PCButton.json", pc_button())
    emit("Prefabs/Room/ComingLater.json", rect("ComingLater", (0, 160), (760, 96), amin=(0.5, 0), pivot=(0.5, 0), comps=[
        {"type": "Image", "color": ui.colour("room.panel")}, {"type": "CanvasGroup"}, {"type": "EditorHelper"},
        {"type": "Animation", "clips": ["LinearNotificationLifetime"], "clip": "LinearNotificationLifetime",
         "playAutomatically": True}], kids=[text("Text", "Coming later", (0, 0), (720, 80), 34, key="roomComingLater")]))
    emit("Prefabs/Room/LevelUpPanel.json", full("LevelUpPanel", comps=[
        {"type": "Image", "color": ui.colour("room.backdrop")},
        {"type": "LevelUpController", "OldLevel": {"ref": "Window/Old/Text"}, "NewLevel": {"ref": "Window/New/Text"},
         "OldLevelBadge": {"ref": "Window/Old"}, "NewLevelBadge": {"ref": "Window/New"},
         "Reputation": {"ref": "Window/Reputation"}, "Dollars": {"ref": "Window/Dollars"}, "Bitcoin": {"ref": "Window/Bitcoin"}}],
        kids=[rect("Window", (0, 0), (900, 620), comps=[{"type": "Image", "color": ui.colour("room.window")}], kids=[
            text("Title", "Level up!", (0, 240), (800, 80), 54, key="roomLevelUp"),
            rect("Old", (-200, 80), (140, 140), comps=[{"type": "Image", "color": ui.colour("room.oldLevel")}],
                 kids=[text("Text", "1", (0, 0), (140, 140), 60)]),
            rect("New", (200, 80), (140, 140), comps=[{"type": "Image", "color": ui.colour("room.newLevel")}],
                 kids=[text("Text", "2", (0, 0), (140, 140), 60)]),
            text("Reputation", "0", (-260, -90), (240, 60), 34),
            text("Dollars", "0.00", (0, -90), (240, 60), 34, "room.money"),
            text("Bitcoin", "0.00000", (260, -90), (240, 60), 34, "room.bitcoin"),
            button("Close", "OK", "roomOk", (0, -230), (300, 96), "", "Close", "LevelUpController")])]))
    emit("Animations/ShowPCContextMenu.json", clip(0.3, [
        {"path": "MainMenu", "property": "active", "keys": [[0, 0]]},
        {"path": "PCContextMenu", "property": "alpha", "keys": [[0, 0], [0.3, 1]]}]))
    emit("Animations/HidePCContextMenu.json", clip(0.2, [
        {"path": "MainMenu", "property": "active", "keys": [[0, 1]]},
        {"path": "MainMenu", "property": "alpha", "keys": [[0, 0], [0.2, 1]]}]))
    emit("Animations/DisassemblePanelHide.json", clip(0.2, [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                                                   [{"time": 0.2, "function": "DestroyMySelf"}]))
    emit("Animations/PCSelectPanelHide.json", clip(0.2, [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                                                [{"time": 0.2, "function": "DestroyMySelf"}]))
    emit("Animations/WheelBouncing.json", clip(1.2, [{"property": "scale", "keys": [
        [0, [1, 1, 1]], [0.3, [1.08, 1.08, 1]], [0.6, [1, 1, 1]], [1.2, [1, 1, 1]]]}]))
    emit("Animations/SantaButtonSliding.json", clip(1.6, [{"property": "rotation", "keys": [
        [0, [0, 0, 0]], [0.2, [0, 0, 6]], [0.4, [0, 0, -6]], [0.6, [0, 0, 0]], [1.6, [0, 0, 0]]]}]))
    emit("Scenes/Main.json", scene(eps))
    h = upgrade_panels.helpers(globals())
    for path, doc in upgrade_panels.templates(h).items():
        emit(path, doc)

    sys.exit(ui.write_outputs(ASSETS, OUT, "--check" in sys.argv, "python3 tools/room/make_room_assets.py"))


main()
