"""The road map window: one milestone element per level 1..20 on a scrolling road, the line's
filled part up to the player's level, the experience panel between the current milestone and
the next, and the milestone asset (what each level unlocks). Written by make_career_assets.py:

  assets/Prefabs/Career/RoadMapPanel.json     the window with its twenty elements
  assets/Prefabs/Career/RoadMapElement.json   one milestone element (its ContentMask gives
                                              the elements' width)
  assets/Animations/RoadMapShow.json          the window fades in, then its road scrolls
  assets/Animations/ElementSelection.json     a reached milestone swells once
  assets/Animations/LvlToLvlShow.json         the experience panel fades in
"""
from uiassets import STRETCH, T, at, image, label, node, rect

ELEMENT_W = 360
ELEMENT_H = 600
START_W = 120   # the road's start before the first milestone
SPACE_W = 260   # the gap the experience panel takes behind the current milestone
RIGHT_W = 200   # the margin at the end of a completed road

# level, what it unlocks, icon. Names and descriptions are the keys roadMap<level>Name and
# roadMap<level>Description. The Other milestones open: 6 contracts, 10 the own shop, 13 the
# mining room, 15 the dark-net market, 20 the quantum room.
MILESTONES = [
    (1, "Order", "Sprites/Stats/Experience"),
    (2, "Monitor", "Sprites/Monitors/Monitor1"),
    (3, "RoomUpgrade", "Sprites/Rooms/Room1"),
    (4, "Skills", "Sprites/Stats/Reputation"),
    (5, "Item", "Sprites/Glyphs/CPU"),
    (6, "Other", "Sprites/Stats/Dollar"),
    (7, "Monitor", "Sprites/Monitors/Monitor3"),
    (8, "Item", "Sprites/Glyphs/VideoCard"),
    (9, "Item", "Sprites/Glyphs/MotherBoard"),
    (10, "Other", "Sprites/Glyphs/PCCase"),
    (11, "Item", "Sprites/Glyphs/RAM"),
    (12, "Gems", "Sprites/Rewards/rep"),
    (13, "Other", "Sprites/Stats/Bitcoin"),
    (14, "Item", "Sprites/Glyphs/SSD"),
    (15, "Other", "Sprites/Glyphs/OS"),
    (16, "Item", "Sprites/Glyphs/Cooler"),
    (17, "Item", "Sprites/Glyphs/PowerSupply"),
    (18, "Gems", "Sprites/Rewards/rep"),
    (19, "Item", "Sprites/Glyphs/VideoCard"),
    (20, "Other", "Sprites/Glyphs/CPU"),
]
TYPES = ["Order", "Item", "Monitor", "RoomUpgrade", "Skills", "Other", "Gems"]

PANEL = "career.window"
CARD = "card"
ACCENT = "accentLight"
GOLD = "career.points"
MUTED = "muted"


def call(method, component, target=""):
    return {"target": {"ref": target}, "method": method, "component": component}


def element(level, kind, sprite, base=""):
    """One milestone; base is the element's path inside the window ("" for the template)."""
    p = (base + "/") if base else ""
    m = p + "ContentMask/"
    controller = {"type": "RoadMapElementController",
                  "lvlTxt": {"ref": m + "LvlHolder/Lvl"}, "nameTxt": {"ref": m + "Name"},
                  "descriptionTxt": {"ref": m + "Description"},
                  "requiredExpTxt": {"ref": p + "RequiredExp/Value"},
                  "requiredExpContainer": {"ref": p + "RequiredExp"},
                  "lockedPanel": {"ref": m + "Locked"}, "displayIconImg": {"ref": m + "Icon"},
                  "detailsBtn": {"ref": m + "DetailsButton"}, "animation": {"ref": base},
                  "descriptionLT": {"ref": m + "Description"}, "nameLT": {"ref": m + "Name"},
                  "lvlLT": {"ref": p + "RequiredExp/Caption"},
                  "roadMapElement": {"name": "roadMap%dName" % level,
                                     "description": "roadMap%dDescription" % level,
                                     "requiredLevel": level, "sprite": sprite, "type": kind}}
    if base:
        controller["roadMapController"] = {"ref": ""}
    name_key, desc_key = "roadMap%dName" % level, "roadMap%dDescription" % level
    card = node("ContentMask", at(0, 0, ELEMENT_W, ELEMENT_H, anchor=(0, 0.5), pivot=(0, 0.5)), [image("career.clear", raycast=False)], [
        node("Card", at(0, 40, ELEMENT_W - 40, 380), [image(CARD, raycast=False)]),
        # The milestone sits on the road: its dot on the line.
        node("Dot", at(0, -190, 36, 36), [image("career.picture", raycast=False)]),
        node("Icon", at(0, 160, 120, 120),
             [image("career.picture", raycast=False, sprite=sprite, preserveAspect=True)]),
        node("LvlHolder", at(0, 235, 150, 44), [image(ACCENT, raycast=False)],
             [label("Lvl", "", 26, rect(**STRETCH))]),
        label("Name", T(name_key), 30, at(0, 60, ELEMENT_W - 70, 80), key=name_key),
        label("Description", T(desc_key), 22, at(0, -40, ELEMENT_W - 70, 120), color="career.description",
              key=desc_key),
        node("DetailsButton", at(0, -125, 200, 56), [image(ACCENT), {"type": "Button"}],
             [label("Label", T("roadMapDetails"), 24, key="roadMapDetails")]),
        node("Locked", at(120, 170, 120, 44), [image("career.lockedTag", raycast=False)],
             [label("Label", T("roadMapLocked"), 22, color=MUTED, key="roadMapLocked")], active=False),
    ])
    exp = node("RequiredExp", at(0, -250, 220, 70), [image("career.lockedTag", raycast=False)], [
        label("Value", "", 28, at(0, 10, 220, 40), color=GOLD),
        label("Caption", T("roadMapExpNeeded"), 20, at(0, -18, 220, 30), color=MUTED, key="roadMapExpNeeded"),
    ], active=False)
    return node("Element%d" % level if base else "RoadMapElement",
                at(0, 0, ELEMENT_W, ELEMENT_H, anchor=(0, 0.5), pivot=(0, 0.5)),
                [{"type": "LayoutElement", "preferredWidth": ELEMENT_W}, {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["ElementSelection", "CanvasGroupShow"]}, controller],
                [card, exp])


def panel():
    n = len(MILESTONES)
    content_path = "Road/Viewport/Content"
    width = START_W + n * ELEMENT_W + SPACE_W + RIGHT_W
    elements = [element(lvl, kind, sprite, content_path + "/Element%d" % lvl) for lvl, kind, sprite in MILESTONES]
    line = node("Line", at(0, -190, 0, 10, anchor=(0, 0.5), pivot=(0, 0.5)),
                [{"type": "LayoutElement", "ignoreLayout": True}, image("career.road", raycast=False)], [
                    node("Fill", rect(**STRETCH), [image(ACCENT, raycast=False, imageType=3, fillMethod=0,
                                                         fillAmount=0)])])
    line["rect"]["anchorMax"] = [1, 0.5]
    lvl_panel = node("LvlToLvlPanel", at(0, -190, 300, 90, anchor=(0, 0.5), pivot=(0, 0.5)), [
        {"type": "LayoutElement", "ignoreLayout": True}, {"type": "CanvasGroup"},
        {"type": "Animation", "clips": ["LvlToLvlShow"], "clip": "LvlToLvlShow"}], [
        node("Bar", at(0, 0, 0, 22, anchor=(0, 0.5), pivot=(0, 0.5)), [image("career.bar", raycast=False)], [
            node("Filler", rect(**STRETCH), [image(GOLD, raycast=False, imageType=3, fillMethod=0, fillAmount=0)])]),
        node("CurrentExpContainer", at(0, -42, 120, 44, anchor=(0, 0.5), pivot=(0, 0.5)),
             [image("career.points", raycast=False)],
             [label("Value", "", 24, rect(**STRETCH), color="career.pointsText")]),
    ])
    lvl_panel["children"][0]["rect"]["anchorMax"] = [1, 0.5]
    children = ([line, node("Start", at(0, 0, START_W, 10), [{"type": "LayoutElement", "preferredWidth": START_W}])]
                + elements
                + [node("Space", at(0, 0, SPACE_W, 10), [{"type": "LayoutElement", "preferredWidth": SPACE_W}]),
                   node("RightOffset", at(0, 0, RIGHT_W, 10), [{"type": "LayoutElement", "preferredWidth": RIGHT_W}],
                        active=False),
                   lvl_panel])
    road = node("Road", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -40), size=(0, -200)), [
        image("career.viewport"),
        {"type": "ScrollRect", "content": {"ref": content_path}, "viewport": {"ref": "Road/Viewport"},
         "horizontal": True, "vertical": False, "movementType": 1}], [
        node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("career.viewport")], [
            node("Content", at(0, 0, width, ELEMENT_H, anchor=(0, 0.5), pivot=(0, 0.5)), [
                {"type": "HorizontalLayoutGroup", "spacing": 0, "childControlWidth": False,
                 "childControlHeight": False, "childForceExpandWidth": False, "childForceExpandHeight": False,
                 "childAlignment": "MiddleLeft"}], children)])])
    controller = {"type": "RoadMapController", "magnetizeSpeed": 12,
                  "roadMapElementPrefab": {"prefab": "Prefabs/Career/RoadMapElement"},
                  "content": {"ref": content_path},
                  "roadMap": {"roadMapElements": [
                      {"name": "roadMap%dName" % lvl, "description": "roadMap%dDescription" % lvl,
                       "requiredLevel": lvl, "sprite": sprite, "type": kind}
                      for lvl, kind, sprite in MILESTONES]},
                  "fillAmountImg": {"ref": content_path + "/Line/Fill"},
                  "bluredBGImg": {"ref": "Glow"},
                  "spaceElement": {"ref": content_path + "/Space"},
                  "rightOffset": {"ref": content_path + "/RightOffset"},
                  "lvlToLvlPanel": {"ref": content_path + "/LvlToLvlPanel"},
                  "currentExpContainer": {"ref": content_path + "/LvlToLvlPanel/CurrentExpContainer"},
                  "currentExp": {"ref": content_path + "/LvlToLvlPanel/CurrentExpContainer/Value"},
                  "filler": {"ref": content_path + "/LvlToLvlPanel/Bar/Filler"},
                  "roadMapElements": {"pairs": [{"key": lvl, "value": {"ref": content_path + "/Element%d" % lvl}}
                                                for lvl, _, _ in MILESTONES]}}
    # The window darkens the room; a band in the level's colour glows behind the road.
    glow = node("Glow", rect(anchor_min=(0, 0.5), anchor_max=(1, 0.5), pos=(0, -230), size=(0, 56)),
                [image("career.glow", raycast=False)])
    return node("RoadMapPanel", rect(**STRETCH), [
        image("career.roadMapBackdrop"), {"type": "CanvasGroup"},
        {"type": "Animation", "clips": ["RoadMapShow"], "clip": "RoadMapShow", "playAutomatically": True},
        controller], [
        label("Title", T("roadMapTitle"), 48, at(80, -70, 700, 70, anchor=(0, 1), pivot=(0, 0.5)),
              align="MiddleLeft", key="roadMapTitle"),
        glow,
        node("Close", at(-80, -70, 220, 70, anchor=(1, 1), pivot=(1, 0.5)),
             [image("button"), {"type": "Button", "onClick": [call("Close", "RoadMapController")]}],
             [label("Label", T("roadMapClose"), 30, key="roadMapClose")]),
        road,
    ])


def clips():
    return {
        "RoadMapShow": {"length": 0.3, "tracks": [{"property": "alpha", "keys": [[0, 0], [0.3, 1]]}],
                        "events": [{"time": 0.3, "function": "Run"}]},
        "ElementSelection": {"length": 0.6, "tracks": [
            {"property": "scale", "keys": [[0, [1, 1, 1]], [0.3, [1.12, 1.12, 1]], [0.6, [1, 1, 1]]]}],
            "events": [{"time": 0.6, "function": "OnAnimationEnd"}]},
        "LvlToLvlShow": {"length": 0.3, "tracks": [{"property": "alpha", "keys": [[0, 0], [0.3, 1]]}]},
    }


def files():
    out = {"Prefabs/Career/RoadMapPanel.json": panel(),
           "Prefabs/Career/RoadMapElement.json": element(*MILESTONES[0])}
    for name, c in clips().items():
        out["Animations/%s.json" % name] = c
    return out
