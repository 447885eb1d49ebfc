#!/usr/bin/env python3
"""Writes the window templates of the part views and the 3D stage of the detail card.

    python3 tools/views/make_view_templates.py           write them
    python3 tools/views/make_view_templates.py --check   fail if a file differs

Writes under assets/: Prefabs/HWButton, HWItem, FlexOverview, OverviewPanel,
HWContextMenu, HWFiltersPanel, HWFilterRow, HWItemRenderer, GameController, the clips
OverviewPanelHide, HWContextMenuHide, CanvasAlpha1, FlexTradeMark, FlexTradeUnmark, and
the gallery scene Scenes/HWGallery. The stage copies the part models (Prefabs/BodyTypes,
Prefabs/HWProducts) in model-index order, processors by "<iconIndex>_<maker>", so run this
after the part models change. Canvas units: 1920 x 1080.
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import T, button, colour, image, label, node, tutorial_tag, write_outputs  # noqa: E402
from uiassets import full_fill as fill, full_rect as rect  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

BG = colour("pageBackground")
PANEL = colour("cardFace")
ROW = colour("row")
TEXT = colour("textBright")
DIM = colour("dim")
ACCENT = colour("accent")
GOLD = colour("gold")

# Rarity colours in Rarity order: Ancient, Normal, Rare, UnReal, Exclusive, Santa,
# Innovation, Quantum.
RARITY = [colour("views.rarity" + r) for r in ("Ancient", "Normal", "Rare", "UnReal", "Exclusive", "Santa",
                                                "Innovation", "Quantum")]
# The colours of the player's level bands, lowest first, and of the cases' paints in paint order.
LEVELS = [colour("views.levelBand%d" % i) for i in range(1, 8)]
CASES = [colour("views.caseColour%d" % i) for i in range(1, 10)]


def call(method, target="", component=None, argument=None):
    c = {"target": {"ref": target}, "method": method}
    if component:
        c["component"] = component
    if argument is not None:
        c["argument"] = argument
    return c


# Flat card "HWButton": border (the root, rarity colour), dark face, icon, short name.
def card_face(name, size, extra=None, root_components=None):
    w, h = size
    children = [
        node("Face", rect((w - 8, h - 8)), [image(PANEL, raycastTarget=False)]),
        node("Icon", rect((w - 40, w - 40), (0, 18)), [image("views.untinted", preserveAspect=True,
                                                            raycastTarget=False)]),
        label("ShortName", "", 18, rect((w - 16, 44), (0, 8), (0.5, 0), pivot=(0.5, 0)), color=TEXT, wrap=True),
        node("Blicks", rect((w - 8, h - 8)), [image("views.shine", raycastTarget=False)],
            [node("Star%d" % i, rect((14, 14), p), [image("views.shineStar", raycastTarget=False)])
             for i, p in enumerate([(-w / 2 + 22, h / 2 - 22), (w / 2 - 22, h / 2 - 36),
                                    (-w / 2 + 34, -10)])], active=False),
    ] + (extra or [])
    return node(name, rect(size), [image("views.untinted")] + (root_components or []), children)


def hw_button():
    return card_face("HWButton", (160, 200))


def hw_item():
    inner = card_face("HWButton", (160, 200), [
        node("Mark", rect((28, 28), (-64, 84)), [image("views.untinted", raycastTarget=False)]),
        node("TradeMark", rect((40, 40), (60, 80)), [image("views.clear", raycastTarget=False)],
            [node("Mark", rect((24, 24)), [image("views.untinted", raycastTarget=False)])]),
    ])
    return node("HWItem", rect((170, 210)), [image("views.clear")], [inner])


# Overview tile: border and glow in the rarity colour, icon, model line with the glyph.
def flex_overview():
    w, h = 180, 220
    return node("FlexOverview", rect((w, h)), [
        image("views.clear"),
        {"type": "Button", "transition": 0},
        {"type": "OverviewFlex", "borderImg": {"ref": "Border"}, "blurImg": {"ref": "Blur"},
         "itemImg": {"ref": "Icon"}, "itemBtn": {"ref": ""}, "modelTxt": {"ref": "Model"},
         "manufacturerImg": {"ref": "Maker"}},
    ], [
        node("Border", fill(), [image("views.untinted", raycastTarget=False)]),
        node("Face", rect((-8, -8), (0, 0), (0, 0), (1, 1)), [image(PANEL, raycastTarget=False)]),
        # The glow takes the rarity colour; its group keeps it faint.
        node("Blur", rect((150, 150), (0, 22)), [image("views.untinted", raycastTarget=False),
                                                {"type": "CanvasGroup", "alpha": 0.3}]),
        node("Icon", rect((140, 140), (0, 22)), [image("views.untinted", preserveAspect=True,
                                                      raycastTarget=False)]),
        node("Maker", rect((1, 1), (0, 0)), [image("views.clear", raycastTarget=False)],
            active=False),
        label("Model", "", 20, rect((-12, 46), (0, 8), (0, 0), (1, 0), pivot=(0.5, 0)), color=TEXT, richText=True, wrap=False),
    ])


def overview_panel():
    return node("OverviewPanel", fill(), [
        image("views.overlayBackdrop"),
        {"type": "CanvasGroup"},
        {"type": "EditorHelper"},
        {"type": "Animation", "clips": ["CanvasGroupShow", "OverviewPanelHide"],
         "clip": "CanvasGroupShow", "playAutomatically": True},
        {"type": "OverviewController", "Content": {"ref": "Window/Scroll/Viewport/Content"},
         "overviewFlexPrefab": {"prefab": "Prefabs/FlexOverview"}},
    ], [
        node("Window", rect((1480, 960), (60, 0)), [image(BG)], [
            node("Scroll", rect((-40, -130), (0, -45), (0, 0), (1, 1)), [
                {"type": "ScrollRect", "content": {"ref": "Window/Scroll/Viewport/Content"},
                 "viewport": {"ref": "Window/Scroll/Viewport"}, "horizontal": False,
                 "vertical": True, "movementType": 2},
            ], [
                node("Viewport", fill(), [image("views.catchTaps"), {"type": "RectMask2D"}], [
                    node("Content", rect((0, 0), (0, 0), (0, 1), (1, 1), pivot=(0.5, 1)), [
                        {"type": "GridLayoutGroup", "cellSize": [180, 220], "spacing": [16, 16],
                         "padding": {"left": 16, "right": 16, "top": 16, "bottom": 16},
                         "childAlignment": "UpperCenter"},
                    ]),
                ]),
            ]),
            button("Close", rect((80, 80), (-45, -45), (1, 1)), "X", [call("Close", component="OverviewController")], color="views.close", size=32, label_name="Text", label_color="textBright"),
        ]),
        node("Header", rect((1300, 90), (0, 435)), [],
            [label("Text", T("overviewTitle"), 44, fill(), color="textBright", key="overviewTitle")]),
    ])


# The card's buttons and the keys of their captions (the buy button shows the price).
CONTROLS = [("SellButton", "hwSell"), ("SelectButton", "hwSelect"), ("DeselectButton", "hwDeselect"),
            ("OKButton", "hwOk"), ("BuyButton", None), ("WheelButton", "hwFortuneWheel"),
            ("SantaButton", "hwSantaGame"), ("Deposit", "hwDeposit"), ("Withdraw", "hwWithdraw")]


def context_menu():
    act = [call("SubmitButton", component="HWContextMenuController"),
           call("Close", component="HWContextMenuController")]
    controls = []
    for name, key in CONTROLS:
        pos = (180, 0) if name == "BuyButton" else (0, 0)
        color = "views.confirm" if name in ("BuyButton", "SellButton", "OKButton") else ACCENT
        controls.append(button(name, rect((340, 84), pos), T(key) if key else "$0.00", act, color=color, size=32, label_name="Text", label_color="textBright", key=key))
        if name == "OKButton":  # the select of the workshop's cards
            tutorial_tag(controls[-1], "HWContextMenuSelect")
    controls.append(node("Quantity", rect((330, 84), (-200, 0)), [
        {"type": "MenuQuantityController", "inputField": {"ref": "HWContextMenuPanel/Quantity/Input"},
         "PriceText": {"ref": "HWContextMenuPanel/BuyButton/Text"}},
    ], [
        button("Minus", rect((84, 84), (-123, 0)), "-", [call("Decrement", "HWContextMenuPanel/Quantity", "MenuQuantityController")], color=ROW, size=32, label_name="Text", label_color="textBright"),
        node("Input", rect((140, 84)), [image(ROW), {"type": "InputField", "contentType": 2,
                                                   "characterLimit": 3,
                                                   "textComponent": {"ref": "HWContextMenuPanel/Quantity/Input/Text"}}],
            [label("Text", "1", 36, fill(), color="textBright")]),
        button("Plus", rect((84, 84), (123, 0)), "+", [call("Increment", "HWContextMenuPanel/Quantity", "MenuQuantityController")], color=ROW, size=32, label_name="Text", label_color="textBright"),
    ]))
    stars = []
    for i in range(5):
        stars.append(node("Star%d" % i, rect((40, 40), (-96 + 48 * i, 0)), [image("views.track")], [
            node("Fill", fill(), [image(GOLD, imageType=3, fillMethod=0, fillAmount=1,
                                       raycastTarget=False)])]))
    purpose_kids = [label("Key", T("hwPurpose"), 26, rect((-10, 0), (10, 0), (0, 0), (0.5, 1),
                                                 pivot=(0, 0.5)), color=DIM, align="MiddleLeft")]
    for name, color in (("Games", "views.purposeGames"), ("Work", "views.purposeWork"), ("Mining", "views.purposeMining")):
        purpose_kids.append(node(name, rect((0, 0), (-10, 0), (0.5, 0), (1, 1)), [], [
            label("Text", T("hwPurpose" + name), 26, fill(), color=color, align="MiddleRight", key="hwPurpose" + name)], active=False))
    row_components = [image(ROW, raycastTarget=False), {"type": "CanvasGroup"},
                      {"type": "Animation", "clips": ["CanvasAlpha1"]},
                      {"type": "LayoutElement", "preferredHeight": 40, "minHeight": 40}]
    return node("HWContextMenu", fill(), [
        image("views.overlayBackdrop"),
        {"type": "CanvasGroup"},
        {"type": "Animation", "clips": ["CanvasGroupShow", "HWContextMenuHide"],
         "clip": "CanvasGroupShow", "playAutomatically": True},
        {"type": "HWContextMenuController",
         "specificationLinesStartAnimationDelay": 0.15, "specificationLinesAnimationDelay": 0.04,
         "HWIcon": {"ref": "Window/IconArea/HWIcon"},
         "RawIcon": {"ref": "Window/IconArea/RawIcon"},
         "FadePanel": {"ref": "FadePanel"}, "HeaderPanel": {"ref": "Window/HeaderPanel"},
         "HeaderText": {"ref": "Window/HeaderPanel/HeaderText"},
         "WearScale": {"ref": "Window/Wear/Back/Fill"},
         "Stars": [{"ref": "Window/Stars/Star%d/Fill" % i} for i in range(5)],
         "HWSpecifications": {"ref": "Window/HWSpecifications"},
         "HWSpecification": {"ref": "Window/Templates/HWSpecification"},
         "HWPurpose": {"ref": "Window/Templates/HWPurpose"},
         "HWItemRenderer": {"prefab": "Prefabs/HWItemRenderer"},
         "rendererTextureSize": 512},
    ], [
        node("FadePanel", rect((1316, 836), (0, 0)), [image("views.flash", raycastTarget=False)]),
        node("Window", rect((1300, 820)), [image(BG)], [
            node("HeaderPanel", rect((0, 96), (0, 0), (0, 1), (1, 1), pivot=(0.5, 1)),
                [image("views.untinted")],
                [label("HeaderText", "", 46, rect((-200, 0), (0, 0), (0, 0), (1, 1)), color="views.headerText")]),
            node("IconArea", rect((500, 500), (-360, 80)), [image(PANEL)], [
                node("HWIcon", rect((420, 420)), [image("views.untinted", preserveAspect=True)]),
                node("RawIcon", rect((500, 500)), [{"type": "RawImage", "color": colour("views.untinted")}],
                    active=False),
            ]),
            node("Stars", rect((240, 40), (-360, -200)), [], stars),
            node("Wear", rect((540, 40), (-360, -245)), [], [
                label("Label", T("hwCondition"), 24, rect((180, 40), (-180, 0)), color=DIM, align="MiddleLeft", key="hwCondition"),
                node("Back", rect((340, 18), (90, 0)), [image("views.track")], [
                    node("Fill", fill(), [image("views.wear", imageType=3, fillMethod=0,
                                               fillAmount=1, raycastTarget=False)])]),
            ]),
            node("HWSpecifications", rect((640, 540), (290, 50)), [
                {"type": "VerticalLayoutGroup", "spacing": 4, "childControlWidth": True,
                 "childControlHeight": True, "childForceExpandWidth": True,
                 "childForceExpandHeight": False, "childAlignment": "UpperCenter"}]),
            node("Templates", rect((10, 10)), [], [
                node("HWSpecification", rect((640, 40)), row_components, [
                    label("Key", "", 24, rect((-10, 0), (10, 0), (0, 0), (0.5, 1), pivot=(0, 0.5)), color=DIM, align="MiddleLeft", wrap=False),
                    label("Value", "", 24, rect((-10, 0), (-10, 0), (0.4, 0), (1, 1), pivot=(1, 0.5)), color=TEXT, align="MiddleRight", wrap=False),
                ], active=False),
                node("HWPurpose", rect((640, 40)), row_components, purpose_kids, active=False),
            ], active=True),
            button("CloseButton", rect((80, 80), (-48, -48), (1, 1)), "X", [call("Close", component="HWContextMenuController")], color="views.close", size=32, label_name="Text", label_color="textBright"),
        ]),
        node("HWContextMenuPanel", rect((1300, 100), (0, -340)), [], controls),
    ])


def filters_panel():
    return node("HWFiltersPanel", fill(), [
        {"type": "HWFiltersController", "Filters": {"ref": "Filters"},
         "FilterElementPrefab": {"prefab": "Prefabs/HWFilterRow"},
         "FilterPanel": {"ref": "Filters/Window/Rows"},
         "CloseButton": {"ref": "Filters/Window/CloseButton"},
         "ApplyButton": {"ref": "Filters/Window/ApplyButton"},
         "Reset": {"ref": "Filters/Window/ResetButton"}},
    ], [
        node("Filters", fill(), [image("views.overlayBackdrop")], [
            node("Window", rect((900, 900)), [image(BG)], [
                label("Title", T("filtersTitle"), 44, rect((0, 90), (0, 0), (0, 1), (1, 1), pivot=(0.5, 1)), color="textBright", key="filtersTitle"),
                node("Rows", rect((-60, -260), (0, 10), (0, 0), (1, 1)), [
                    {"type": "VerticalLayoutGroup", "spacing": 12, "childControlWidth": True,
                     "childControlHeight": True, "childForceExpandWidth": True,
                     "childForceExpandHeight": False, "childAlignment": "UpperCenter"}]),
                button("ResetButton", rect((240, 84), (-270, 70), (0.5, 0)), T("filtersReset"), [], color=ROW, size=32, label_name="Text", label_color="textBright", key="filtersReset"),
                button("CloseButton", rect((240, 84), (0, 70), (0.5, 0)), T("filtersClose"), [], color=ROW, size=32, label_name="Text", label_color="textBright", key="filtersClose"),
                button("ApplyButton", rect((240, 84), (270, 70), (0.5, 0)), T("filtersApply"), [], color=ACCENT, size=32, label_name="Text", label_color="textBright", key="filtersApply"),
            ]),
        ]),
    ])


def filter_row():
    return node("HWFilterRow", rect((840, 72)), [
        image(PANEL, raycastTarget=False),
        {"type": "LayoutElement", "preferredHeight": 72, "minHeight": 72}], [
        label("Label", "", 28, rect((-20, 0), (20, 0), (0, 0), (0.45, 1), pivot=(0, 0.5)), color=DIM, align="MiddleLeft"),
        node("Dropdown", rect((-20, -12), (-10, 0), (0.45, 0), (1, 1), pivot=(1, 0.5)), [
            image(ROW), {"type": "Dropdown", "captionText": {"ref": "Dropdown/Caption"},
                         "options": [{"text": T("filtersAll")}], "itemHeight": 56}],
            [label("Caption", T("filtersAll"), 28, rect((-24, 0), (0, 0), (0, 0), (1, 1)), color=TEXT, align="MiddleLeft")]),
    ])


def game_controller():
    return {"name": "GameController", "tag": "GameController", "components": [
        {"type": "GameController", "rarityColors": RARITY, "userLevelColors": LEVELS,
         "pcCaseColors": CASES, "WorldShopDiscount": 1.1, "OnlineShopDiscount": 1.0,
         "gradientMaterial": {"bottom": colour("views.gradientBottom"), "top": colour("views.gradientTop")},
         "defaultMaterial": {"bottom": colour("views.plainMaterial"), "top": colour("views.plainMaterial")},
         "roomPresets": [
             {"id": 0, "pcCapacity": 2, "minimumRequiredLevel": 1, "price": 0},
             {"id": 1, "pcCapacity": 4, "minimumRequiredLevel": 5, "price": 25000},
             {"id": 2, "pcCapacity": 6, "minimumRequiredLevel": 10, "price": 100000},
             {"id": 3, "pcCapacity": 10, "minimumRequiredLevel": 20, "price": 500000}]}]}


# The stage: one category per part type, its models in model-index order, processors by
# name; the camera places per type look at the stage's centre from the front-left above.
STAGE = [("PCCase", "BodyTypes", None), ("MotherBoard", "HWProducts/MB", None),
         ("CPU", "HWProducts/CPU", "cpuList"), ("VideoCard", "HWProducts/VC", None),
         ("RAM", "HWProducts/RAM", None), ("HDD", "HWProducts/HDD", None),
         ("SSD", "HWProducts/SSD", None), ("PowerSupply", "HWProducts/PS", None),
         ("Cooler", "HWProducts/COOL", None)]
VIEWS = {"PCCase": [2.0, 1.2, 2.3], "MotherBoard": [2.9, 0.7, 0.9],
         "CPU": [0.7, 2.7, 1.4], "VideoCard": [0.8, 1.2, -2.7], "RAM": [0.8, 1.1, 2.7],
         "HDD": [1.0, 2.4, -1.5], "SSD": [1.0, 2.4, -1.5], "PowerSupply": [1.6, 1.8, -2.1],
         "Cooler": [1.8, 1.8, 2.2]}


WORKSHOP_ONLY = ("DragNDrop3D", "RemovingController")


def load_model(folder, n):
    """A part model as the stage shows it: without the workshop's drag and removal."""
    with open(os.path.join(ASSETS, "Prefabs", folder, "%d.json" % n)) as f:
        model = json.load(f)
    model["components"] = [c for c in model.get("components", [])
                           if c["type"] not in WORKSHOP_ONLY
                           and not (c["type"] == "Animation" and "RemovingHWItemPC" in c.get("clips", []))]
    return model


def model_count(folder):
    n = 0
    while os.path.exists(os.path.join(ASSETS, "Prefabs", folder, "%d.json" % n)):
        n += 1
    return n


def holder(name, model):
    return {"name": name, "active": False, "transform": {}, "children": [model]}


def stage():
    with open(os.path.join(ASSETS, "HardWareController.json")) as f:
        catalogue = json.load(f)
    cats = []
    for cat, folder, by_name in STAGE:
        kids = []
        if by_name:
            seen = []
            for e in catalogue[by_name]:
                o = e["obj"]
                key = "%d_%s" % (o["iconIndex"], o["manufacturer"])
                if key not in seen:
                    seen.append(key)
                    kids.append(holder(key, load_model(folder, o["prefabIndex"])))
        else:
            for n in range(model_count(folder)):
                kids.append(holder(str(n), load_model(folder, n)))
        cats.append({"name": cat, "active": False, "transform": {}, "children": kids})
    return {
        "name": "HWItemRenderer", "transform": {"position": [0, -500, 0]},
        "components": [{"type": "HWItemRendererHandler", "Plane": {"ref": "Plane"},
                        "Camera": {"ref": "Camera"},
                        "cameraOptions": [{"category": c, "cameraPosition": VIEWS[c]}
                                          for c, _, _ in STAGE]}],
        "children": [
            {"name": "Plane", "transform": {}, "children": cats},
            {"name": "Camera", "transform": {"position": [0, 0.5, 2.5]},
             "components": [{"type": "Camera", "fieldOfView": 30, "nearClipPlane": 0.05,
                             "farClipPlane": 20, "backgroundColor": colour("views.stageBackground")}]},
            {"name": "Key Light", "transform": {"position": [1.5, 2.5, 2.0]},
             "components": [{"type": "Light", "lightType": 1, "color": colour("views.keyLight"),
                             "intensity": 1.3, "range": 8}]},
            {"name": "Fill Light", "transform": {"position": [-2.0, 0.5, -1.5]},
             "components": [{"type": "Light", "lightType": 1, "color": colour("views.fillLight"),
                             "intensity": 0.7, "range": 8}]},
        ],
    }


def clip(length, tracks, events=None):
    c = {"length": length, "tracks": tracks}
    if events:
        c["events"] = events
    return c


CLIPS = {
    "OverviewPanelHide": clip(0.2, [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                              [{"time": 0.2, "function": "DestroyMySelf"}]),
    "HWContextMenuHide": clip(0.2, [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                              [{"time": 0.2, "function": "DestroyCard"}]),
    "CanvasAlpha1": clip(0.25, [{"property": "alpha", "keys": [[0, 0], [0.25, 1]]}]),
    "FlexTradeMark": clip(0.15, [{"property": "scale",
                                  "keys": [[0, [1, 1, 1]], [0.15, [0.92, 0.92, 1]]]}]),
    "FlexTradeUnmark": clip(0.15, [{"property": "scale",
                                    "keys": [[0, [0.92, 0.92, 1]], [0.15, [1, 1, 1]]]}]),
}

KINDS = ["PCCase", "MotherBoard", "CPU", "VideoCard", "RAM", "HDD", "SSD", "PowerSupply",
         "Cooler", "ThermalGrease", "OS", "OSProgram"]


def gallery_scene():
    buttons = []
    for i, k in enumerate(KINDS):
        buttons.append(button(k, rect((220, 64), (130, -70 - 76 * i), (0, 1)), T("kind" + k), [call("ShowKind", "Gallery", "HWGallery", k)], color=ROW, size=32, label_name="Text", label_color="textBright", key="kind" + k))
    buttons.append(button("Filters", rect((220, 64), (130, -70 - 76 * len(KINDS) - 20),
                                                     (0, 1)), T("filtersButton"), [call("OpenFilters", "Gallery", "HWGallery")], color=ACCENT, size=32, label_name="Text", label_color="textBright", key="filtersButton"))
    # Back to the main room, where the More panel opened the gallery.
    back = button("Back", rect((220, 64), (-130, 70), (1, 0)), T("galleryBack"),
                  [call("LoadScene", "Kinds/Back", "EditorHelper", 1)], color=ACCENT, size=32,
                  label_name="Text", label_color="textBright", key="galleryBack")
    back["components"].append({"type": "EditorHelper"})
    buttons.append(back)
    with open(os.path.join(ASSETS, "Prefabs", "PrefabsController.json")) as f:
        registry = json.load(f)
    registry["name"] = "PrefabsController"
    with open(os.path.join(ASSETS, "Scenes", "GameLoading.json")) as f:
        languages = [o for o in json.load(f)["objects"] if o["name"] == "LanguagesService"]
    return {"name": "HWGallery", "objects": [
        registry,
        *languages,
        game_controller(),
        {"name": "Canvas", "rect": fill(), "components": [
            {"type": "Canvas"},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
             "matchWidthOrHeight": 0.5}],
         "children": [node("Background", fill(), [image("views.galleryBackground")])]},
        # The kind buttons stay above the windows the gallery opens.
        {"name": "Kinds", "rect": fill(), "components": [
            {"type": "Canvas", "sortingOrder": 1},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
             "matchWidthOrHeight": 0.5}],
         "children": buttons},
        {"name": "Gallery", "components": [
            {"type": "HWGallery", "firstKind": "PCCase",
             "filtersPanel": {"prefab": "Prefabs/HWFiltersPanel"}}]},
    ]}


def outputs():
    return {
        "Prefabs/HWButton.json": hw_button(),
        "Prefabs/HWItem.json": hw_item(),
        "Prefabs/FlexOverview.json": flex_overview(),
        "Prefabs/OverviewPanel.json": overview_panel(),
        "Prefabs/HWContextMenu.json": context_menu(),
        "Prefabs/HWFiltersPanel.json": filters_panel(),
        "Prefabs/HWFilterRow.json": filter_row(),
        "Prefabs/HWItemRenderer.json": stage(),
        "Prefabs/GameController.json": game_controller(),
        **{"Animations/%s.json" % k: v for k, v in CLIPS.items()},
        "Scenes/HWGallery.json": gallery_scene(),
    }


def main(argv):
    files = {}
    for rel, doc in outputs().items():
        # The stage is large: written compact, one model per line.
        if rel == "Prefabs/HWItemRenderer.json":
            files[rel] = json.dumps(doc, separators=(",", ":")) + "\n"
        else:
            files[rel] = json.dumps(doc, indent=1) + "\n"
    return write_outputs(ASSETS, files, "--check" in argv, "python3 tools/views/make_view_templates.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
