"""The main room's shops and head-up display, for make_room_assets.py: the room browser, the
head-up counters with their flying icons, the player panel and their openers (all in the scene
"Main"), the window "UpgradeMonitorPanel", the monitor models of the work table and the clips
these play. The pictures they show are drawn by make_upgrade_pictures.py.

make_room_assets.py hands over its UI helpers (rect, text, button, full, box, clip) as `h`."""
import uiassets as ui  # the style's colours (make_room_assets.py puts tools/common on the path)

SC = "Canvas"
ROOMS_PANEL = "Canvas/UpgradeRoomPanel"
INFO_PANEL = "Canvas/InformationPanel"
KINDS = ["Reputation", "Experience", "Dollar", "Bitcoin"]
KIND_COLOURS = {"Reputation": "room.reputation", "Experience": "room.experience", "Dollar": "room.dollars",
                "Bitcoin": "room.bitcoin"}
# The counters' extra panel (the amount just earned) in its kind's colour, half see-through.
KIND_EXTRA_COLOURS = {"Reputation": "room.reputationExtra", "Experience": "room.experienceExtra",
                      "Dollar": "room.dollarsExtra", "Bitcoin": "room.bitcoinExtra"}

# The monitor presets of the shop: index = prefabId = the model on the work table. The first is
# the monitor every player starts with.
MONITORS = [
    # model, Hz (0: no limit), resolution, inches, panel, level, price in bitcoin
    ("FIRST MONITOR", 60, "1366x768", 23, "TN + Film", 0, 0.0),
    ("CLEARVIEW 24", 75, "1920x1080", 24, "IPS", 2, 0.002),
    ("SWIFTLINE 27", 144, "2560x1440", 27, "IPS", 4, 0.006),
    ("ARCWIDE 34", 165, "3440x1440", 34, "VA", 7, 0.015),
    ("HORIZON PRO 32", 0, "3840x2160", 32, "OLED", 10, 0.04),
]
# The 3D models for the work table after the first (Monitor0 is the room's own):
# (bezel colour, screen colour, stand colour, width, height, x).
MONITOR_MODELS = [
    ("room.monitor1Bezel", "room.monitor1Screen", "room.monitor1Stand", 12.0, 7.0, 1.8),
    ("room.monitor2Bezel", "room.monitor2Screen", "room.monitor2Stand", 13.0, 7.5, 2.0),
    ("room.monitor3Bezel", "room.monitor3Screen", "room.monitor3Stand", 15.0, 6.6, 2.6),
    ("room.monitor4Bezel", "room.monitor4Screen", "room.monitor4Stand", 14.5, 8.3, 2.4),
]
TABLE_TOP_Y = 7.5


def helpers(names):
    """make_room_assets.py's UI and model helpers, from its globals."""
    h = type("UI", (), {})()
    for n in ("rect", "text", "button", "full", "box", "clip"):
        setattr(h, n, names[n])
    return h


def hide(h, end_function, length, window):
    tracks = [{"property": "alpha", "keys": [[0, 1], [length, 0]]}]
    if window:
        tracks.append({"path": "Window", "property": "scale", "keys": [[0, [1, 1, 1]], [length, [0.94, 0.94, 1]]]})
    return h.clip(length, tracks, [{"time": length, "function": end_function}])


def clips(h):
    out = {}
    show = [{"property": "alpha", "keys": [[0, 0], [0.2, 1]]},
            {"path": "Window", "property": "scale", "keys": [[0, [0.94, 0.94, 1]], [0.2, [1, 1, 1]]]}]
    out["UpgradeRoomPanelShow"] = h.clip(0.2, show)
    out["InformationPanelShow"] = h.clip(0.2, show)
    out["UpgradeRoomPanelHide"] = hide(h, "DisableMySelf", 0.2, True)
    out["InformationPanelHide"] = hide(h, "DisableMySelf", 0.2, True)
    out["UpgradeMonitorPanelHide"] = hide(h, "DestroyMySelf", 0.2, True)
    out["CanvasGroupHideDisable"] = hide(h, "DisableMySelf", 0.3, False)
    out["RoomImageBounce"] = h.clip(0.3, [{"property": "scale", "keys": [
        [0, [0.9, 0.9, 1]], [0.18, [1.03, 1.03, 1]], [0.3, [1, 1, 1]]]}])
    out["HudExtraPanelShow"] = h.clip(0.15, [{"property": "alpha", "keys": [[0, 0], [0.15, 1]]}])
    # A flying icon pops up, then flies (StartAnimation); at the counter it fades out.
    out["VisualStatsElementAppear"] = h.clip(0.12, [{"property": "scale", "keys": [[0, [0.2, 0.2, 1]], [0.12, [1, 1, 1]]]}],
                                             [{"time": 0.12, "function": "StartAnimation"}])
    out["VisualStatsElementHide"] = h.clip(0.15, [{"property": "alpha", "keys": [[0, 1], [0.15, 0]]},
                                                  {"property": "scale", "keys": [[0, [1, 1, 1]], [0.15, [1.4, 1.4, 1]]]}],
                                           [{"time": 0.15, "function": "DestroyMySelf"}])
    return out


def call(target, method, component, argument=None):
    c = {"target": {"ref": target}, "method": method, "component": component}
    if argument is not None:
        c["argument"] = argument
    return c


def panel_frame(h, name, controller, clips_, kids, active=False):
    comps = [{"type": "Image", "color": ui.colour("room.shopBackdrop")}, {"type": "CanvasGroup"},
             {"type": "EditorHelper"},
             {"type": "Animation", "clips": clips_, "clip": clips_[0], "playAutomatically": True}]
    if controller:
        comps.append(controller)
    return h.full(name, comps=comps, kids=kids, active=active)


def level_badge(h, name, pos, size, value_name="Value", fs=40, value=""):
    return h.rect(name, pos, (size, size), comps=[{"type": "Image", "sprite": "Sprites/Stats/LevelBadge",
                                                   "color": ui.colour("room.levelBadge"), "preserveAspect": True}],
                  kids=[h.text(value_name, value, (0, 0), (size, size), fs)])

# ---------------------------------------------------------------- the room browser


def room_browser(h, presets):
    p = ROOMS_PANEL + "/Window"
    ctrl = {"type": "UpgradeRoomController",
            "roomImage": {"ref": p + "/RoomImage"}, "buyButton": {"ref": p + "/Actions/BuyButton"},
            "LockedPanel": {"ref": p + "/Actions/LockedPanel"}, "selectBtn": {"ref": p + "/Actions/SelectButton"},
            "selectedRoom": {"ref": p + "/Actions/SelectedRoom"}, "lockedLvl": {"ref": p + "/Actions/LevelLock"},
            "lockedLvlValue": {"ref": p + "/Actions/LevelLock/Badge/Value"}}
    descriptions = []
    for i, preset in enumerate(presets):
        descriptions.append(h.rect(str(i), (0, 0), (0, 0), amin=(0, 0), amax=(1, 1), kids=[
            h.text("Name", "", (0, 110), (520, 70), 46, key="upgradeRoomName%d" % i, align="MiddleLeft"),
            h.text("About", "", (0, 10), (520, 120), 28, "room.about", key="upgradeRoomAbout%d" % i,
                   align="UpperLeft"),
            h.text("Capacity", "", (0, -90), (520, 50), 30, "room.money", key="upgradeRoomCapacity%d" % i,
                   align="MiddleLeft")]))
    actions = h.rect("Actions", (330, -250), (520, 120), kids=[
        h.rect("BuyButton", (0, 0), (440, 104), comps=[
            {"type": "Image", "color": ui.colour("room.confirm")},
            {"type": "Button", "onClick": [call(ROOMS_PANEL, "Buy", "UpgradeRoomController")]}], kids=[
            h.text("Text", "$0.00", (0, 0), (420, 100), 40),
            h.text("Done", "Owned", (0, 0), (420, 100), 36, key="upgradeRoomOwned", active=False),
            h.rect("LoadingCircle", (170, 0), (44, 44), comps=[{"type": "Image", "color": ui.colour("room.loading")}],
                   active=False)]),
        h.button("SelectButton", "Select", "buildingSelect", (0, 0), (440, 104), ROOMS_PANEL, "SelectRoom",
                 "UpgradeRoomController", "accent", 36),
        h.rect("SelectedRoom", (0, 0), (440, 104), comps=[{"type": "Image", "color": ui.colour("room.selected")}],
               kids=[
            h.text("Text", "Your room", (0, 0), (420, 100), 36, "room.owned", key="upgradeRoomCurrent")]),
        h.rect("LockedPanel", (0, 0), (520, 110), comps=[{"type": "Image", "color": ui.colour("room.locked")}], kids=[
            h.text("Text", "Buy the room before this one first", (0, 0), (500, 100), 28, "room.lockedText",
                   key="upgradeRoomLockedBefore")]),
        h.rect("LevelLock", (0, 0), (520, 110), comps=[{"type": "Image", "color": ui.colour("room.locked")}], kids=[
            h.text("Text", "Unlocks at level", (-60, 0), (360, 100), 30, key="upgradeUnlocksAtLevel", align="MiddleRight"),
            level_badge(h, "Badge", (180, 0), 92)]),
    ])
    window = h.rect("Window", (0, 0), (1400, 860), comps=[{"type": "Image", "color": ui.colour("room.window")}], kids=[
        h.text("Title", "Rooms", (0, 370), (1000, 80), 50, key="upgradeRoomsTitle"),
        h.rect("Frame", (-280, 10), (744, 474), comps=[{"type": "Image", "color": ui.colour("room.stage")}]),
        h.rect("RoomImage", (-280, 10), (720, 450), comps=[
            {"type": "Image", "preserveAspect": True, "raycastTarget": False},
            {"type": "Animation", "clips": ["RoomImageBounce"]}]),
        h.button("Previous", "<", None, (-600, 10), (90, 140), ROOMS_PANEL, "PreviousRoom", "UpgradeRoomController",
                 "room.arrow", 60),
        h.button("Next", ">", None, (40, 10), (90, 140), ROOMS_PANEL, "NextRoom", "UpgradeRoomController",
                 "room.arrow", 60),
        h.rect("RoomDescriptions", (360, 60), (540, 340), kids=descriptions),
        actions,
        h.button("Close", "Close", "upgradeClose", (560, 370), (220, 80), ROOMS_PANEL, "Close",
                 "UpgradeRoomController", "room.secondary", 30),
    ])
    return panel_frame(h, "UpgradeRoomPanel", ctrl, ["UpgradeRoomPanelShow", "UpgradeRoomPanelHide"], [window])

# ---------------------------------------------------------------- the head-up display


def hud(h):
    """The four counters, top middle-right, left of the room's menu: two rows of two."""
    pills = []
    values = {}
    captions = {"Reputation": ("Reputation", "hudReputation"), "Experience": ("Experience", "hudExperience"),
                "Dollar": ("Dollars", "hudDollars"), "Bitcoin": ("Bitcoin", "hudBitcoin")}
    # Dollars at the top right, where the flying icons land (stats_icon).
    for i, kind in enumerate(["Reputation", "Dollar", "Experience", "Bitcoin"]):
        x, y = (i % 2) * 256, -(i // 2) * 76
        label, key = captions[kind]
        col = KIND_COLOURS[kind]
        pills.append(h.rect(kind, (x, y), (244, 66), amin=(0, 1), pivot=(0, 1), kids=[
            h.rect("Extra", (0, 0), (256, 78), comps=[
                {"type": "Image", "color": ui.colour(KIND_EXTRA_COLOURS[kind]),
                 "raycastTarget": False}, {"type": "CanvasGroup"},
                {"type": "EditorHelper"},
                {"type": "Animation", "clips": ["HudExtraPanelShow", "CanvasGroupHideDisable"],
                 "clip": "HudExtraPanelShow", "playAutomatically": True}], active=False),
            h.rect("Back", (0, 0), (244, 66), comps=[{"type": "Image", "color": ui.colour("room.infoPanel"),
                                                      "raycastTarget": False}]),
            h.rect("Icon", (-90, 0), (50, 50), comps=[{"type": "Image", "sprite": "Sprites/Stats/" + kind,
                                                       "preserveAspect": True, "raycastTarget": False}]),
            h.text("Caption", label, (30, 17), (170, 26), 18, "room.caption", key=key, align="MiddleLeft"),
            h.text("Value", "0", (30, -9), (170, 40), 30, col, align="MiddleLeft")]))
        values[kind] = "Canvas/Stats/%s/Value" % kind
    ctrl = {"type": "VisualStatsController", "visualStatsElement": {"prefab": "Prefabs/Room/VisualStatsElement"},
            "userStatsLayer": {"ref": "Canvas/StatsLayer"},
            "ReputationExtraPanel": {"ref": "Canvas/Stats/Reputation/Extra"},
            "ExperienceExtraPanel": {"ref": "Canvas/Stats/Experience/Extra"},
            "DollarsExtraPanel": {"ref": "Canvas/Stats/Dollar/Extra"},
            "BitcoinExtraPanel": {"ref": "Canvas/Stats/Bitcoin/Extra"},
            "ReputationValue": {"ref": values["Reputation"]}, "ExperienceValue": {"ref": values["Experience"]},
            "DollarsValue": {"ref": values["Dollar"]}, "BitcoinValue": {"ref": values["Bitcoin"]},
            "ReputationTransitionSpeed": 50, "ExperienceTransitionSpeed": 200, "DollarsTransitionSpeed": 1000,
            "BitcoinTransitionSpeed": 0.1}
    stats = h.rect("Stats", (10, -24), (500, 142), amin=(0.5, 1), pivot=(0, 1), comps=[ctrl], kids=pills)
    # The flying icons' layer: the whole screen, taking no taps.
    layer = h.full("StatsLayer")
    return [stats, layer]


def stats_icon(h):
    """The flying icon: lands on the dollar counter's figures, top right of the counters (the
    anchors' box there, in fractions of the screen). It must land to the right of where icons
    start (0.3 .. 0.7)."""
    return h.rect("VisualStatsElement", (0, 0), (0, 0), amin=(0.5, 0.5), amax=(0.52, 0.537), comps=[
        {"type": "Image", "preserveAspect": True, "raycastTarget": False}, {"type": "CanvasGroup"},
        {"type": "EditorHelper"},
        {"type": "Animation", "clips": ["VisualStatsElementAppear", "VisualStatsElementHide"],
         "clip": "VisualStatsElementAppear", "playAutomatically": True},
        {"type": "VisualStatsElement", "visualStatsElementType": 0,
         "elementTypeSprites": ["Sprites/Stats/" + k for k in KINDS], "randomizePosition": True,
         "randomizeSpeed": True, "minB": [0.738, 0.924], "maxB": [0.758, 0.96], "speed": 10}])

# ---------------------------------------------------------------- the player panel


def info_panel(h):
    p = INFO_PANEL + "/Window"
    ctrl = {"type": "InformationPanelController", "userLevelImage": {"ref": p + "/Level"},
            "userLevelName": {"ref": p + "/Level/LevelName"}, "reputationValue": {"ref": p + "/Reputation/Value"},
            "expValue": {"ref": p + "/Experience/Value"}, "expIndicator": {"ref": p + "/Experience/Bar"},
            "dollarsValue": {"ref": p + "/Dollar/Value"}, "bitcoinValue": {"ref": p + "/Bitcoin/Value"},
            "discordKey": {"ref": p + "/Code/Value"}}
    rows = []
    for i, (kind, label, key) in enumerate([("Reputation", "Reputation", "hudReputation"),
                                            ("Experience", "Experience", "hudExperience"),
                                            ("Dollar", "Dollars", "hudDollars"), ("Bitcoin", "Bitcoin", "hudBitcoin")]):
        kids = [h.rect("Icon", (-250, 0), (56, 56), comps=[{"type": "Image", "sprite": "Sprites/Stats/" + kind,
                                                            "preserveAspect": True}]),
                h.text("Caption", label, (-60, 0), (300, 50), 28, "room.caption", key=key, align="MiddleLeft"),
                h.text("Value", "", (170, 0), (260, 50), 32, KIND_COLOURS[kind], align="MiddleRight")]
        if kind == "Experience":
            kids[1] = h.text("Caption", label, (-60, 10), (300, 40), 28, "room.caption", key=key, align="MiddleLeft")
            kids[2] = h.text("Value", "", (170, 10), (260, 40), 28, KIND_COLOURS[kind], align="MiddleRight")
            kids.append(h.rect("Bar", (85, -24), (430, 12), comps=[
                {"type": "Image", "color": ui.colour("room.track"), "raycastTarget": False},
                {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
                 "fillRect": {"ref": p + "/Experience/Bar/Fill"}}],
                kids=[h.rect("Fill", (0, 0), (0, 0), amin=(0, 0), amax=(0.5, 1),
                             comps=[{"type": "Image", "color": ui.colour("room.experienceBar"),
                                     "raycastTarget": False}])]))
        rows.append(h.rect(kind, (150, 130 - i * 86), (580, 76),
                           comps=[{"type": "Image", "color": ui.colour("room.row")}],
                           kids=kids))
    window = h.rect("Window", (0, 0), (1000, 720), comps=[{"type": "Image", "color": ui.colour("room.window")}], kids=[
        h.text("Title", "Player", (0, 300), (800, 70), 46, key="hudPlayerTitle"),
        level_badge(h, "Level", (-320, 40), 230, "LevelName", 38),
        *rows,
        h.rect("Code", (0, -245), (860, 110), comps=[{"type": "Image", "color": ui.colour("room.list")}], kids=[
            h.text("Caption", "Community code", (-200, 0), (400, 90), 30, "room.caption", key="hudCommunityCode",
                   align="MiddleLeft"),
            h.text("Value", "...", (200, 0), (400, 90), 48, "textWarm", align="MiddleRight")]),
        h.button("Close", "Close", "upgradeClose", (380, 300), (200, 76), INFO_PANEL, "Play", "Animation",
                 "room.secondary",
                 30),
    ])
    # The close button's binding plays the hide clip.
    close = window["children"][-1]
    close["components"][1]["onClick"][0]["argument"] = "InformationPanelHide"
    panel = panel_frame(h, "InformationPanel", ctrl, ["InformationPanelShow", "InformationPanelHide"], [window])
    return panel


# ---------------------------------------------------------------- the player card


def card_opener(card):
    """A tap on the player card opens the player panel, filled and with the community code."""
    card["components"].append({"type": "Button", "onClick": [
        call(INFO_PANEL, "EnableMySelf", "EditorHelper"),
        call(INFO_PANEL, "GenerateInfoPanel", "InformationPanelController"),
        call(INFO_PANEL, "DisplayDiscordKey", "InformationPanelController")]})
    return card


def card_hint(h):
    return h.text("Profile", "Profile", (-16, 10), (200, 34), 22, "room.caption", key="hudProfile", align="LowerRight",
                  amin=(1, 0), pivot=(1, 0))

# ---------------------------------------------------------------- the monitor shop


def monitor_window(h):
    ctrl = {"type": "UpgradeMonitorController", "MonitorsPanel": {"ref": "Window/Monitors"},
            "MonitorModel": {"ref": "Window/Model"}, "MonitorFrequency": {"ref": "Window/Specs/Frequency/Value"},
            "MonitorResolution": {"ref": "Window/Specs/Resolution/Value"},
            "MonitorSize": {"ref": "Window/Specs/Size/Value"}, "MonitorMatrix": {"ref": "Window/Specs/Matrix/Value"},
            "lockbyLvl": {"ref": "Window/Requirement/Badge"}, "BuyButton": {"ref": "Window/BuyButton"},
            "LeftButton": {"ref": "Window/Left"}, "RightButton": {"ref": "Window/Right"},
            "BuyPrice": {"ref": "Window/BuyButton/Price"}, "RequirementPanel": {"ref": "Window/Requirement"},
            "AlreadyHavePanel": {"ref": "Window/AlreadyHave"},
            "RequirementLayoutRebuild": {"ref": "Window/Requirement"},
            "selectButton": {"ref": "Window/SelectButton"}, "activeMonitorIndex": 0,
            "monitorPresets": [{"prefabId": i, "model": m, "frequencyLimit": hz, "resolution": res, "diagonal": d,
                                "matrix": mx, "minimumRequirementUserLevel": lvl, "price": price}
                               for i, (m, hz, res, d, mx, lvl, price) in enumerate(MONITORS)]}
    pictures = [h.rect("Monitor%d" % i, (0, 0), (0, 0), amin=(0, 0), amax=(1, 1), active=i == 0, comps=[
        {"type": "Image", "sprite": "Sprites/Monitors/Monitor%d" % i, "preserveAspect": True, "raycastTarget": False}])
        for i in range(len(MONITORS))]
    specs = []
    for i, (name, label, key) in enumerate([("Frequency", "Refresh rate", "upgradeMonitorRefresh"),
                                            ("Resolution", "Resolution", "upgradeMonitorResolution"),
                                            ("Size", "Size", "upgradeMonitorSize"),
                                            ("Matrix", "Panel", "upgradeMonitorMatrix")]):
        specs.append(h.rect(name, (0, 90 - i * 62), (500, 54),
                            comps=[{"type": "Image", "color": ui.colour("room.row")}], kids=[
            h.text("Caption", label, (-110, 0), (260, 50), 28, "room.caption", key=key, align="MiddleLeft"),
            h.text("Value", "", (120, 0), (240, 50), 30, align="MiddleRight")]))
    badge = h.rect("Badge", (0, 0), (84, 84), comps=[
        {"type": "LayoutElement", "preferredWidth": 84, "preferredHeight": 84},
        {"type": "LockedByLvlHandler", "hexagonBig": {"ref": "Window/Requirement/Badge"},
         "hexagonSmall": {"ref": "Window/Requirement/Badge/Inner"},
         "requiredLvlTxt": {"ref": "Window/Requirement/Badge/Value"}},
        {"type": "Image", "sprite": "Sprites/Stats/LevelBadge", "preserveAspect": True}], kids=[
        h.rect("Inner", (0, 0), (70, 70), comps=[{"type": "Image", "sprite": "Sprites/Stats/LevelBadge",
                                                  "preserveAspect": True}]),
        h.text("Value", "0", (0, 0), (84, 84), 36)])
    lock_label = h.text("Text", "Unlocks at level", (0, 0), (300, 84), 30, key="upgradeUnlocksAtLevel",
                        align="MiddleRight")
    lock_label["components"].append({"type": "LayoutElement", "preferredWidth": 300, "preferredHeight": 84})
    window = h.rect("Window", (0, 0), (1400, 860), comps=[{"type": "Image", "color": ui.colour("room.window")}], kids=[
        h.text("Title", "Monitors", (0, 370), (1000, 80), 50, key="upgradeMonitorsTitle"),
        h.rect("Stage", (-300, 40), (700, 520), comps=[{"type": "Image", "color": ui.colour("room.stage")}]),
        h.rect("Monitors", (-300, 40), (660, 495), kids=pictures),
        h.button("Left", "<", None, (-620, 40), (90, 140), "", "GenerateUI", "UpgradeMonitorController",
                 "room.arrow", 60),
        h.button("Right", ">", None, (20, 40), (90, 140), "", "GenerateUI", "UpgradeMonitorController",
                 "room.arrow", 60),
        h.text("Model", "", (340, 230), (560, 70), 44, "room.money", align="MiddleLeft"),
        h.rect("Specs", (340, 40), (500, 260), kids=specs),
        h.rect("BuyButton", (340, -250), (440, 104), comps=[{"type": "Image", "color": ui.colour("room.confirm")},
                                                             {"type": "Button"}], kids=[
            h.text("Text", "Buy", (-120, 0), (180, 100), 36, key="upgradeBuy"),
            h.text("Price", "0.00000", (60, 0), (200, 100), 34, "room.tip", align="MiddleRight"),
            h.rect("Icon", (185, 0), (44, 44), comps=[{"type": "Image", "sprite": "Sprites/Stats/Bitcoin",
                                                      "preserveAspect": True, "raycastTarget": False}])]),
        # The shop writes the label ("Selected" or "Select"): no translator of its own.
        h.button("SelectButton", "Select", None, (340, -250), (440, 104), "", "Select",
                 "UpgradeMonitorController", "accent", 36),
        h.rect("Requirement", (340, -250), (440, 104), comps=[
            {"type": "Image", "color": ui.colour("room.locked")},
            {"type": "HorizontalLayoutGroup", "spacing": 16, "childAlignment": 4, "childControlWidth": True,
             "childControlHeight": True, "childForceExpandWidth": False, "childForceExpandHeight": False,
             "padding": {"left": 12, "right": 12, "top": 10, "bottom": 10}},
            {"type": "LayoutRebuild", "RebuildOnStart": True, "RebuildOnEnable": True}], kids=[lock_label, badge]),
        h.text("AlreadyHave", "You own this monitor", (340, -170), (440, 44), 26, "room.owned",
               key="upgradeMonitorOwned",
               active=False),
        h.button("Close", "Close", "upgradeClose", (560, 370), (220, 80), "", "Close", "UpgradeMonitorController",
                 "room.secondary", 30),
    ])
    # The arrows' steps are added by the shop itself; the scene binds nothing to them.
    for k in window["children"]:
        if k["name"] in ("Left", "Right"):
            k["components"][1]["onClick"] = []
    return panel_frame(h, "UpgradeMonitorPanel", ctrl, ["CanvasGroupShow", "UpgradeMonitorPanelHide"], [window],
                       active=True)


def monitor_models(h):
    out = {}
    for n, (bezel, screen, stand, w, ht, x) in enumerate(MONITOR_MODELS, start=1):
        out["Prefabs/Room/Monitor%d.json" % n] = {
            "name": "Monitor%d" % n, "tag": "Monitor", "transform": {"position": [x, TABLE_TOP_Y + 0.3, -1.8]},
            "children": [h.box("Stand", (0, 0.15, 0), (3.4, 0.3, 2.0), stand),
                         h.box("Neck", (0, 2.1, -0.2), (0.6, 3.8, 0.5), stand),
                         h.box("Bezel", (0, 4.2 + ht / 2, 0), (w, ht, 0.5), bezel),
                         h.box("Screen", (0, 4.2 + ht / 2, 0.3), (w - 0.5, ht - 0.5, 0.1), screen)]}
    return out


def monitor_refs():
    return [{"prefab": "Prefabs/Room/Monitor%d" % n} for n in range(len(MONITORS))]


def room_sprites(presets):
    for i, p in enumerate(presets):
        p["sprite"] = "Sprites/Rooms/Room%d" % i


def canvas_parts(h, presets):
    """What goes on the room's canvas, after everything else there: the counters, the icons'
    layer, the room browser's opener, then the two panels on top."""
    return hud(h) + [room_browser(h, presets), info_panel(h)]


def templates(h):
    out = {"Prefabs/Room/UpgradeMonitorPanel.json": monitor_window(h),
           "Prefabs/Room/VisualStatsElement.json": stats_icon(h)}
    out.update(monitor_models(h))
    out.update({"Animations/%s.json" % k: v for k, v in clips(h).items()})
    return out
