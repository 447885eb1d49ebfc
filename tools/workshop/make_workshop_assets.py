#!/usr/bin/env python3
"""Writes the workshop's scene, window templates and clips:

  assets/Scenes/3DBuilding.json            the workshop scene
  assets/Prefabs/Workshop/*.json           the building-exception panel (a page per exception),
                                           the list card, the progress lines, the summary entry
  assets/Animations/<clip>.json            the card marks, the panel's hide, the cover and screws

Run it after editing it; with --check it only compares (the test assets_match_source runs it so).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import STRETCH, T, button, colour, image, label, node, rect, write_outputs  # noqa: E402
from uiassets import tutorial_scene_event, tutorial_tag  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# ---- helpers

def call(target, method, component="BuildingController", argument=None):
    c = {"target": {"ref": target}, "method": method}
    if component:
        c["component"] = component
    if argument is not None:
        c["argument"] = argument
    return c

PANEL = colour("backdrop")
CARD = colour("card")
ACCENT = colour("accentLight")
CONTROLLER = "Scene Controller"

# ---- the scene

CATEGORIES = ["MotherBoard", "CPU", "RAM", "VideoCard", "HDD", "SSD", "PowerSupply", "Cooler"]

# The tutorial's tags of the category buttons.
CATEGORY_TAGS = {"MotherBoard": "MBBuildCategory", "CPU": "CPUBuildCategory", "RAM": "RAMBuildCategory",
                 "VideoCard": "GPUBuildCategory", "HDD": "HDDBuildCategory", "SSD": "SSDBuildCategory",
                 "PowerSupply": "PSBuildCategory", "Cooler": "COOLERBuildCategory"}
# The buttons the tutorial keeps unclickable in the workshop: leaving it, painting, the
# shop, the AR view and taking a part out.
TUTORIAL_BLOCKED = ["Canvas/LeftPanel/Exit", "Canvas/LeftPanel/ColorButton", "Canvas/LeftPanel/PaintButton",
                    "Canvas/LeftPanel/ShopButton", "Canvas/LeftPanel/ARButton", "Canvas/RemoveItemButton"]


def category_card(i, name):
    # A CategoryCardController fills it from the installed parts: the rarity bar in the
    # lowest rarity's colour (grey for none), the model ("NONE", a model or "MULTIPLE") and,
    # for more than one part, the counter.
    path = "Canvas/CategoriesPanel/" + name
    return tutorial_tag(node(name, rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                           pos=(0, -20 - i * 112), size=(-40, 100)),
                [image(CARD), {"type": "Button", "onClick": [
                    call(CONTROLLER, "ChangeActiveCategory", argument=i + 1)]},
                 {"type": "CategoryCardController",
                  "background": {"ref": path + "/Rarity"},
                  "categoryName": {"ref": path + "/Header"},
                  "model": {"ref": path + "/Model"},
                  "counterTxt": {"ref": path + "/Counter/Count"},
                  "counterObj": {"ref": path + "/Counter"}}],
                [node("Rarity", rect(anchor_min=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5),
                                     size=(12, 0)), [image("workshop.rarityStripe", raycast=False)]),
                 label("Header", T("kind" + name), 30, rect(anchor_min=(0, 0), anchor_max=(1, 1),
                                                            pos=(24, 14), size=(-48, -28)),
                       align="UpperLeft", key="kind" + name),
                 label("Model", T("partNone"), 24,
                       rect(anchor_min=(0, 0), anchor_max=(1, 0.5), pos=(-12, 0), size=(-120, 0)),
                       color="workshop.model", align="MiddleLeft"),
                 node("Counter", rect(anchor_min=(1, 0.5), pivot=(1, 0.5), pos=(-20, 0),
                                      size=(64, 64)), [image(ACCENT, raycast=False)],
                      [label("Count", "0", 30)], active=False)]), CATEGORY_TAGS[name])

def scene():
    canvas_children = [
        # The category cards, on the right.
        node("CategoriesPanel", rect(anchor_min=(1, 0), anchor_max=(1, 1), pivot=(1, 0.5),
                                     pos=(-20, 0), size=(440, -140)),
             [image(PANEL)],
             [category_card(i, n) for i, n in enumerate(CATEGORIES)], active=False),
        # The part list, in the same place.
        node("HWPanel", rect(anchor_min=(1, 0), anchor_max=(1, 1), pivot=(1, 0.5),
                             pos=(-20, 0), size=(480, -140)),
             [image(PANEL)],
             [
                 tutorial_tag(button("Back", rect(anchor_min=(0, 1), pivot=(0, 1), pos=(20, -20),
                                                  size=(200, 70)), T("workshopBack"),
                                     [call(CONTROLLER, "ReturnToMainMenu")], key="workshopBack"),
                              "BuildingBackCategory"),
                 button("HideIncompatible", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-20, -20),
                                                 size=(200, 70)), T("workshopFitOnly"), [], active=False,
                        size=24, key="workshopFitOnly"),
                 node("Scroll", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -50),
                                     size=(-20, -120)),
                      [{"type": "ScrollRect", "content": {"ref": "Canvas/HWPanel/Scroll/Viewport/Content"},
                        "viewport": {"ref": "Canvas/HWPanel/Scroll/Viewport"},
                        "horizontal": False, "movementType": 2}],
                      [node("Viewport", rect(**STRETCH),
                            [{"type": "RectMask2D"}, image("workshop.viewport")],
                            [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                  pivot=(0.5, 1), size=(0, 1000)),
                                  [{"type": "VerticalLayoutGroup",
                                    "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10},
                                    "spacing": 12, "childControlWidth": True,
                                    "childControlHeight": False,
                                    "childForceExpandWidth": True,
                                    "childForceExpandHeight": False}])])]),
                 node("Loading", rect(size=(120, 120)), [image(ACCENT)], active=False),
                 # An empty list says so, and offers the shop on its category.
                 node("NoItemPanel", rect(anchor_min=(0, 0.5), anchor_max=(1, 0.5),
                                          size=(-40, 300)),
                      [image(CARD)],
                      [label("NoItemMain", "", 30, rect(anchor_min=(0, 0.4), anchor_max=(1, 1), size=(0, 0)),
                             color="hint"),
                       node("ShopButton", rect(anchor_min=(0.5, 0), anchor_max=(0.5, 0), pivot=(0.5, 0),
                                               pos=(0, 24), size=(360, 90)),
                            [image("workshop.shopButton"),
                             {"type": "Button", "onClick": [
                                 {"target": {"ref": "Scene Controller"},
                                  "method": "OpenShopForCategory",
                                  "component": "BuildingController"}]}],
                            [label("Label", "BUY IN THE SHOP", 30, key="buildingBuyInShop")])],
                      active=False),
             ], tag="HWPanel"),  # a part dragged back over the list is given up
        # The left column: leaving, the workbench's size and turn.
        node("LeftPanel", rect(anchor_min=(0, 1), pivot=(0, 1), pos=(20, -20), size=(420, 470)),
             [image(PANEL)],
             [
                 button("Exit", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                     pos=(0, -20), size=(-40, 80)), T("workshopLeave"),
                        [call(CONTROLLER, "Close")], key="workshopLeave"),
                 label("SizeLabel", T("workshopSize"), 24, rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                                 pivot=(0.5, 1), pos=(0, -120),
                                                                 size=(-40, 30)),
                       align="MiddleLeft", key="workshopSize"),
                 slider("SizeSlider", -160, 0.6, 1.4, 1, "SizeValueChangeCheck"),
                 label("TurnLabel", T("workshopTurn"), 24, rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                                 pivot=(0.5, 1), pos=(0, -220),
                                                                 size=(-40, 30)),
                       align="MiddleLeft", key="workshopTurn"),
                 slider("TurnSlider", -260, -180, 180, 0, "RotateValueChangeCheck"),
             ] + left_panel_extras()),
        # The step-by-step progress list, under the left column.
        node("BuildingProgressPanel", rect(anchor_min=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5),
                                           pos=(20, -240), size=(420, -520)),
             [image(PANEL)],
             [node("Scroll", rect(**STRETCH),
                   [{"type": "ScrollRect",
                     "content": {"ref": "Canvas/BuildingProgressPanel/Scroll/Content"},
                     "horizontal": False, "movementType": 2},
                    {"type": "ScrollViewMagnitude", "magnitudeDirection": [0, 1]}],
                   [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                         size=(0, 700)),
                         [{"type": "VerticalLayoutGroup",
                           "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10},
                           "spacing": 8, "childControlWidth": True, "childControlHeight": False,
                           "childForceExpandWidth": True, "childForceExpandHeight": False}])])],
             active=False),
        # The cover button, its arrow first.
        node("CupControl", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(-420, 30),
                                size=(420, 100)),
             [image("button"), {"type": "Button"}, {"type": "TutorialTag", "tag": "BuildingReturnCup"}],
             active=False, children=
             [node("Arrow", rect(anchor_min=(0, 0.5), pos=(50, 0), size=(40, 40)),
                   [image(ACCENT, raycast=False)]),
              label("Label", T("workshopOpenCover"), 30, rect(anchor_min=(0, 0), anchor_max=(1, 1),
                                                      pos=(30, 0), size=(-60, 0)))]),
        tutorial_tag(button("FinishButton", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(60, 30),
                                                 size=(420, 100)), T("workshopFinish"),
                            [call(CONTROLLER, "Construct")], color="success", active=False,
                            key="workshopFinish"), "BuildingFinish"),
        button("RemoveItemButton", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(60, 150),
                                        size=(300, 80)), T("workshopRemove"), [], color="danger",
               active=False, key="workshopRemove"),
        node("PCConstructingLoading", rect(**STRETCH), [image("workshop.loadingShade")],
             [label("Text", T("workshopSaving"), 40, key="workshopSaving")], active=False),
        node("NotFinishBuildingPanel", rect(**STRETCH), [image("workshop.backdrop")],
             [node("Window", rect(size=(900, 420)), [image("workshop.window")],
                   [label("Message", T("workshopLeaveUnfinished"), 34,
                          rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                               pos=(0, -40), size=(-80, 180)), key="workshopLeaveUnfinished"),
                    button("Leave", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(-200, 40),
                                         size=(340, 100)), T("workshopLeave"),
                           [call(CONTROLLER, "BruteClose")], color="danger",
                           key="workshopLeave"),
                    button("Stay", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(200, 40),
                                        size=(340, 100)), T("workshopKeepBuilding"),
                           [call(CONTROLLER, "ContinueBuilding")], color="success",
                           key="workshopKeepBuilding")])],
             active=False),
    ] + canvas_extras()
    canvas = node("Canvas", rect(**STRETCH),
                  [{"type": "Canvas"},
                   {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
                    "matchWidthOrHeight": 0.5}],
                  canvas_children)

    wood = colour("workshop.table")
    platform = node("Platform", transform={"position": [0, 0, 0]}, children=[
        node("Table", transform={"position": [0, -0.15, 0], "scale": [14, 0.3, 10]},
             components=[{"type": "MeshRenderer", "colors": [wood]}]),
        node("Mat", transform={"position": [0, 0.005, 0.2], "scale": [5.4, 0.01, 7.4]},
             components=[{"type": "MeshRenderer", "colors": [colour("workshop.mat")]}]),
    ])
    lighting = node("PCCaseLighting", transform={"position": [0, 2.4, 0]}, children=[
        node("Glow", transform={"position": [0, -2.38, 0], "scale": [2.4, 0.02, 5.4]},
             components=[{"type": "MeshRenderer", "colors": [colour("workshop.caseGlow")]},
                         {"type": "ObjectTransparency", "Value": 0.5}]),
        node("Light", transform={"position": [0, 1.5, 0]},
             components=[{"type": "Light", "lightType": 1, "color": colour("workshop.caseLight"),
                          "intensity": 0.8, "range": 8}]),
    ])

    def cp(x, y, scale, sx=0, sy=0):
        return {"x": x, "y": y, "scale": scale, "cameraScaller": [sx, sy, 0]}

    presets = [
        ("MB", cp(-90, 12, 9.5, -0.5, 0.3)),
        ("CPU", cp(-90, 18, 5.0, -1.2, 1.1)),
        ("RAM", cp(-90, 18, 5.0, -0.5, 1.0)),
        ("VC", cp(-95, 25, 6.5, -0.6, -0.2)),
        ("HDD", cp(-105, 25, 6.5, 1.1, -1.0)),
        ("SSD", cp(-105, 25, 6.5, 1.2, -0.2)),
        ("PC", cp(-80, 30, 6.5, -1.4, -1.6)),
        ("COOLER", cp(-90, 20, 6.0, -1.2, 1.1)),
    ]
    default = cp(-118, 16, 13.5, 1.6, 0)
    camera = node("Main Camera", tag="MainCamera", transform={"position": [8, 5, 8]},
                  components=[
                      {"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.1,
                       "farClipPlane": 200, "backgroundColor": colour("workshop.cameraBackground")},
                      {"type": "CameraMovement", "cam": {"ref": "Main Camera"},
                       "target": {"ref": "PCCaseLighting"}, "TransitionSpeed": 2.5,
                       "CameraCheckpointPresets": [{"type": t, "checkpoint": c}
                                                   for t, c in presets],
                       "DefaultCameraDistance": 13.5, "DefaultCameraScaller": [1.6, 0, 0],
                       "ActiveCheckpoint": default, "TargetCheckpoint": default}])
    key = node("Key Light", transform={"rotation": [50, -150, 0]},
               components=[{"type": "Light", "intensity": 1.05, "color": colour("workshop.keyLight")}])
    fill = node("Fill Light", transform={"rotation": [20, 60, 0]},
                components=[{"type": "Light", "intensity": 0.55, "color": colour("workshop.fillLight")}])

    line_names = ["mb", "cpu", "ram", "gpu", "disk", "ps", "fan"]
    controller = node(CONTROLLER, components=[{
        "type": "BuildingController",
        "categories": [{"ref": "Canvas/CategoriesPanel/" + n} for n in CATEGORIES],
        "platform": {"ref": "Platform"},
        "pcCaseLighting": {"ref": "PCCaseLighting"},
        "categoriesScroll": {"ref": "Canvas/CategoriesPanel"},
        "itemsPanel": {"ref": "Canvas/HWPanel"},
        "leftPanel": {"ref": "Canvas/LeftPanel"},
        "cupControl": {"ref": "Canvas/CupControl"},
        "finishBtn": {"ref": "Canvas/FinishButton"},
        "removeItemBtn": {"ref": "Canvas/RemoveItemButton"},
        "HideIncompatibleButton": {"ref": "Canvas/HWPanel/HideIncompatible"},
        "HWScrollContent": {"ref": "Canvas/HWPanel/Scroll/Viewport/Content"},
        "HWLoadingCircle": {"ref": "Canvas/HWPanel/Loading"},
        "NoItemPanel": {"ref": "Canvas/HWPanel/NoItemPanel"},
        "returnToMainMenuButton": {"ref": "Canvas/HWPanel/Back"},
        "flexHWItemPrefab": {"prefab": "Prefabs/Workshop/BuildingFlex"},
        "BuildingProgressPanel": {"ref": "Canvas/BuildingProgressPanel"},
        "BuildingProgressLinesContent": {"ref": "Canvas/BuildingProgressPanel/Scroll/Content"},
        "BuildingProgressScrollViewMagnitude": {"ref": "Canvas/BuildingProgressPanel/Scroll"},
        **{n + "LinePrefab": {"prefab": "Prefabs/Workshop/ProgressLine_" + n} for n in line_names},
        "HWItemPrefab": {"prefab": "Prefabs/Workshop/SummaryEntry"},
        "noneNameColor": colour("workshop.noneName"),
        "indicatorNone": colour("workshop.indicatorNone"),
        "PCConstructingLoading": {"ref": "Canvas/PCConstructingLoading"},
        "NotFinishBuildingPanel": {"ref": "Canvas/NotFinishBuildingPanel"},
        "PCSizeSlider": {"ref": "Canvas/LeftPanel/SizeSlider"},
        "PCRotateSlider": {"ref": "Canvas/LeftPanel/TurnSlider"},
    }])
    registry = node("PrefabsController", components=[{
        "type": "PrefabsController",
        "prefabs": [{"alias": "BuildingExceptionPanel",
                     "prefab": {"prefab": "Prefabs/Workshop/BuildingExceptionPanel"}},
                    {"alias": "HWContextMenu", "prefab": {"prefab": "Prefabs/HWContextMenu"}},
                    {"alias": "OnlineShopPanel", "prefab": {"prefab": "Prefabs/Shops/OnlineShopPanel"}}]}])
    languages = node("LanguagesService", components=[{
        "type": "LanguagesService",
        "languages": [{"nativeLanguageName": "English", "shortName": "en", "language": 10},
                      {"nativeLanguageName": "Français", "shortName": "fr", "language": 14}]}])
    return {"name": "3DBuilding",
            "objects": [languages, registry, colours_controller(), canvas, platform, lighting,
                        camera, key, fill, controller] + session_objects() + [
                            tutorial_scene_event("3DBuilding"),
                            node("TutorialBlockButtons", components=[{
                                "type": "TutorialBlockButtonsController",
                                "building3DButtons": [{"ref": p} for p in TUTORIAL_BLOCKED]}])]}

def slider(name, y, lo, hi, value, method):
    return node(name, rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, y),
                           size=(-40, 40)),
                [image("button"),
                 {"type": "Slider", "minValue": lo, "maxValue": hi, "value": value,
                  "handleRect": {"ref": "Canvas/LeftPanel/" + name + "/Handle"},
                  "onValueChanged": [call(CONTROLLER, method)]}],
                [node("Handle", rect(anchor_min=(0.5, 0.5), size=(36, 48)),
                      [image(ACCENT)])])

# ---- templates

def building_flex():
    # The model line carries the type's glyph: a rich-text label.
    name = label("Name", "", 28, rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(70, 0),
                                      size=(-160, -16)), align="MiddleLeft")
    name["components"][0]["richText"] = True
    return node("BuildingFlex", rect(size=(440, 130)),
                [{"type": "TutorialTag", "tag": "HWItem"},
                 {"type": "LayoutElement", "preferredHeight": 130},
                 {"type": "DragNDropItem"},
                 {"type": "BuildingFlex", "mark": {"ref": "Mark"},
                  "dragNDropItem": {"ref": ""}, "shadow": {"ref": "HWButton"},
                  "borderImg": {"ref": "Border"}, "itemImg": {"ref": "HWButton/Icon"},
                  "itemBtn": {"ref": "HWButton"}, "modelTxt": {"ref": "HWButton/Name"}},
                 {"type": "Animation", "clips": ["FlexMarkHW", "FlexUnMarkHW", "MarkHW",
                                                 "UnMarkHW"]}],
                [node("Border", rect(**STRETCH), [image("workshop.tinted", raycast=False)]),
                 node("HWButton", rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(-8, -8)),
                      [image(CARD), {"type": "Button"},
                       {"type": "Shadow", "effectColor": colour("workshop.shadow"),
                        "effectDistance": [4, -4]}],
                      [node("Icon", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(12, 0),
                                         size=(104, 104)),
                            [image("workshop.picture", raycast=False)]),
                       name,
                       node("Selected", rect(anchor_min=(1, 0.5), pivot=(1, 0.5), pos=(-14, 0),
                                             size=(30, 30)),
                            [image("workshop.chosen", raycast=False)], active=False)]),
                 node("Mark", rect(anchor_min=(0, 1), pivot=(0, 1), pos=(8, -8), size=(26, 26)),
                      [image("workshop.mark", raycast=False)], active=False)])

def progress_line(kind, key):
    return node("ProgressLine_" + kind, rect(size=(400, 64)),
                [image("workshop.progressLine"), {"type": "LayoutElement", "preferredHeight": 64}],
                [node("Indicator", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(10, 0),
                                        size=(16, 44)), [image("workshop.tinted", raycast=False)]),
                 label("Kind", T(key), 18, rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                 pivot=(0.5, 1), pos=(20, -4), size=(-60, 22)),
                       color="muted", align="UpperLeft", key=key),
                 label("Name", "", 24, rect(anchor_min=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0),
                                            pos=(20, 6), size=(-60, 34)), align="LowerLeft")])

def summary_entry():
    return node("SummaryEntry", rect(size=(440, 110)),
                [{"type": "LayoutElement", "preferredHeight": 110}],
                [node("HWButton", rect(**STRETCH), [image(CARD), {"type": "Button"}],
                      [node("Icon", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(10, 0),
                                         size=(90, 90)), [image("workshop.picture", raycast=False)]),
                       label("ShortName", "", 26, rect(anchor_min=(0, 0), anchor_max=(1, 1),
                                                       pos=(60, 0), size=(-140, 0)),
                             align="MiddleLeft")])])

EXCEPTIONS = [
    ("None", 0),
    ("MotherBoardFormFactor", 2),
    ("WrongSocket", 12),
    ("MBCPUSupportedRAMConflict", 0),
    ("MBRAMType", 12),
    ("RAMCountLimit", 2),
    ("MBRAMSizeLimit", 2),
    ("MBRAMFrequencyLimit", 2),
    ("CPURAMSizeLimit", 2),
    ("CPURAMFrequencyLimit", 2),
    ("RAMModelDifference", 0),
    ("PCIESlotsLimit", 2),
    ("VideoCardModelDifference", 0),
    ("HDDSATALimit", 2),
    ("SSDSATALimit", 2),
    ("SSDM2Limit", 2),
    ("PSMBPowerError", 2),
    ("PSCPUPowerError", 2),
    ("PSVCPowerError", 0),
    ("PSSATAPowerError", 0),
    ("CoolerNotSupportedSocket", 1),
    ("InstallComponentBeforeContinuing", 0),
    ("GPUMissing", 0),
]

def exception_page(name, values):
    key = "buildingException" + name
    children = [label("Message", T(key), 30, rect(anchor_min=(0, 0.45), anchor_max=(1, 1),
                                                 size=(-60, 0)), key=key)]
    if values == 12:
        children += [label("Value1", "", 30, rect(anchor_min=(0, 0.2), anchor_max=(0.5, 0.45),
                                                  size=(-40, 0)), color="workshop.mark"),
                     label("Value2", "", 30, rect(anchor_min=(0.5, 0.2), anchor_max=(1, 0.45),
                                                  size=(-40, 0)), color="workshop.mark")]
    elif values in (1, 2):
        children.append(label("Value%d" % values, "", 30,
                              rect(anchor_min=(0, 0.2), anchor_max=(1, 0.45), size=(-60, 0)),
                              color="workshop.mark"))
    return node(name, rect(**STRETCH), children=children, active=False)

def exception_panel():
    return node("BuildingExceptionPanel", rect(**STRETCH),
                [image("workshop.errorBackdrop"), {"type": "CanvasGroup"},
                 {"type": "BuildingExceptionPanelController",
                  "ExceptionsPanel": {"ref": "Window/Pages"},
                  "ErrorIndicator": {"ref": "Window/ErrorIndicator"},
                  "ErrorMainText": {"ref": "Window/ErrorMainText"},
                  "WarningIndicator": {"ref": "Window/WarningIndicator"},
                  "WarningMainText": {"ref": "Window/WarningMainText"}},
                 {"type": "Animation", "clips": ["BuildingExceptionPanelHide"]},
                 {"type": "EditorHelper"}],
                [node("Window", rect(size=(1000, 520)), [image("workshop.window")], [
                    node("ErrorIndicator", rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                pivot=(0.5, 1), size=(0, 16)),
                         [image("workshop.errorIcon", raycast=False)], active=False),
                    node("WarningIndicator", rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                  pivot=(0.5, 1), size=(0, 16)),
                         [image("workshop.warningIcon", raycast=False)], active=False),
                    label("ErrorMainText", T("buildingErrorTitle"), 44, rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                             pivot=(0.5, 1), pos=(0, -40),
                                                             size=(-60, 60)),
                          color="workshop.errorTitle", key="buildingErrorTitle"),
                    label("WarningMainText", T("buildingWarningTitle"), 44,
                          rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                               pos=(0, -40), size=(-60, 60)), color="workshop.warningText",
                          key="buildingWarningTitle"),
                    node("Pages", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, 10),
                                       size=(-40, -260)),
                         children=[exception_page(*e) for e in EXCEPTIONS]),
                    button("Close", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(0, 30),
                                         size=(300, 90)), T("workshopOk"),
                           [call("", "Close", "BuildingExceptionPanelController")],
                           key="workshopOk"),
                ])])

# ---- clips

def clip(length, tracks, events=None):
    c = {"length": length, "tracks": tracks}
    if events:
        c["events"] = events
    return c

def ftrack(component, field, keys):
    return {"path": "", "property": "float", "component": component, "field": field, "keys": keys}

def clips():
    slide = 0.6
    return {
        "FlexMarkHW": clip(0.15, [{"path": "Border", "property": "anchoredPosition",
                                   "keys": [[0, [0, 0]], [0.15, [8, 0]]]}]),
        "FlexUnMarkHW": clip(0.15, [{"path": "Border", "property": "anchoredPosition",
                                     "keys": [[0, [8, 0]], [0.15, [0, 0]]]}]),
        "MarkHW": clip(0.15, [{"path": "HWButton", "property": "anchoredPosition",
                               "keys": [[0, [0, 0]], [0.15, [20, 0]]]},
                              {"path": "HWButton/Selected", "property": "active",
                               "keys": [[0, 1]]}]),
        "UnMarkHW": clip(0.15, [{"path": "HWButton", "property": "anchoredPosition",
                                 "keys": [[0, [20, 0]], [0.15, [0, 0]]]},
                                {"path": "HWButton/Selected", "property": "active",
                                 "keys": [[0, 0]]}]),
        "BuildingExceptionPanelHide": clip(0.2, [{"property": "alpha",
                                                  "keys": [[0, 1], [0.2, 0]]}],
                                           [{"time": 0.2, "function": "DestroyMySelf"}]),
        "Cup": clip(slide, [ftrack("CupController", "open", [[0, 0], [slide, 1]])],
                    [{"time": slide, "function": "HideCup"}]),
        "CupAPPLE": clip(slide, [ftrack("CupController", "open", [[0, 0], [slide, 1]])],
                         [{"time": slide, "function": "HideCup"}]),
        "CupReverse": clip(slide, [ftrack("CupController", "open", [[0, 1], [slide, 0]])]),
        "CupReverseAPPLE": clip(slide, [ftrack("CupController", "open", [[0, 1], [slide, 0]])]),
        "OpenQuantum": clip(slide, [ftrack("CupController", "open", [[0, 0], [slide, 1]])]),
        "QuantumReverse": clip(slide, [ftrack("CupController", "open", [[0, 1], [slide, 0]])]),
        "ScrewDriving": clip(0.6, [ftrack("ScrewController", "turn", [[0, 0], [0.6, 1]])]),
        "ScrewDrivingReverse": clip(0.6, [ftrack("ScrewController", "turn", [[0, 1], [0.6, 0]])]),
    }

# ---- thermal paste, case colour and paint, session modes, side panels

# The main room's colour tables (the style's "room" roles, tools/room/make_room_assets.py): the
# workshop shows the same case colours and rarity colours.
RARITY_COLORS = [colour("room.rarity%d" % i) for i in range(8)]
CASE_COLORS = [colour("room.caseColour%d" % i) for i in range(9)]
GRADIENT = {"bottom": colour("room.gradientBottom"), "top": colour("room.gradientTop")}
CASE_COLOR_NAMES = ["Red", "Yellow", "Green", "Blue", "Cyan", "Purple", "Pink", "Violet",
                    "Gradient"]
PAINTS = [("Black", "workshop.paintBlack"), ("White", "workshop.paintWhite"), ("Red", "workshop.paintRed"),
          ("Yellow", "workshop.paintYellow"), ("Blue", "workshop.paintBlue"), ("Green", "workshop.paintGreen")]
PIECES = 10  # the paste grid is PIECES x PIECES
PIECE = 52   # one piece with its gap, in canvas units
SESSION = "Session Controller"


def colours_controller():
    return node("GameController", components=[{
        "type": "GameController", "rarityColors": RARITY_COLORS, "pcCaseColors": CASE_COLORS,
        "gradientMaterial": GRADIENT}])


def half_button(name, y, right, caption, on_click, key, active=True, color="button",
                extra=None, after=()):
    b = button(name, rect(anchor_min=(0.5 if right else 0, 1), anchor_max=(1 if right else 0.5, 1),
                          pivot=(0.5, 1), pos=(0, y), size=(-30, 60)), caption, on_click,
               color=color, size=28, active=active, key=key, after=after)
    if extra:
        b["components"].extend(extra)
    return b


def left_panel_extras():
    palette = "Canvas/LeftPanel/ColorPalletePanel"
    return [
        half_button("ColorButton", -320, False, T("workshopColour"),
                    [call("Canvas/LeftPanel/ColorButton", "TogglePalette", "BuildingHelper")],
                    "workshopColour",
                    after=[node("LoadingCircle", rect(size=(44, 44)), [image(ACCENT, raycast=False)],
                                   active=False),
                              dict(label("Free", T("roomsFree"), 18,
                                         rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-6, -4), size=(90, 24)),
                                         color="workshop.chosen", key="roomsFree"), active=False)],
                    extra=[{"type": "BuildingHelper",
                            "ColorPalletePanel": {"ref": palette},
                            "GradientButton": {"ref": palette + "/Gradient"}}]),
        half_button("PaintButton", -320, True, T("workshopPaint"),
                    [call("Canvas/PaintPanel", "OpenPaintMode", "PaintController")], "workshopPaint"),
        half_button("ShopButton", -395, False, T("workshopShop"),
                    [call("Canvas/LeftPanel/ShopButton", "OpenShopFor3DBuilding", "OSSelection")],
                    "workshopShop",
                    extra=[{"type": "BuildingSceneShopController",
                            "onlineShopPanel": {"prefab": "Prefabs/Shops/OnlineShopPanel"}},
                           {"type": "OSSelection"}]),
        half_button("ARButton", -395, True, T("workshopAR"),
                    [call(SESSION, "ChangeARState", "SessionController")], "workshopAR", active=False),
        color_palette(),
    ]


def color_palette():
    buttons = []
    for i, name in enumerate(CASE_COLOR_NAMES):
        col, row = i % 3, i // 3
        children = []
        if name == "Gradient":
            children.append(node("Top", rect(anchor_min=(0, 0.5), anchor_max=(1, 1), size=(0, 0)),
                                 [image(GRADIENT["top"] + "FF", raycast=False)]))
            children.append(node("Bottom", rect(anchor_min=(0, 0), anchor_max=(1, 0.5), size=(0, 0)),
                                 [image(GRADIENT["bottom"] + "FF", raycast=False)]))
        children.append(node("Selected", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-6, -6),
                                              size=(22, 22)),
                             [image("workshop.selected", raycast=False)], active=False))
        buttons.append(node(name, rect(anchor_min=(0, 1), pivot=(0, 1),
                                       pos=(20 + col * 130, -70 - row * 80), size=(120, 70)),
                            [image(CASE_COLORS[i] + "FF"),
                             {"type": "Button", "onClick": [
                                 call("Canvas/LeftPanel/ColorPalletePanel/" + name, "ChangeColor",
                                      "ColorPCController")]},
                             {"type": "ColorPCController", "pcCaseColor": i,
                              "DefaultMaterial": {"bottom": colour("workshop.plainMaterial"),
                                                  "top": colour("workshop.plainMaterial")},
                              "GradientMaterial": GRADIENT}],
                            children))
    return node("ColorPalletePanel", rect(anchor_min=(1, 1), pivot=(0, 1), pos=(10, -120),
                                          size=(420, 330)),
                [image(PANEL)],
                [label("Title", "CASE COLOUR", 26, rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                        pivot=(0.5, 1), pos=(0, -14), size=(-40, 40)),
                       key="workshopCaseColour")] + buttons, active=False)


def paint_panel():
    root = "Canvas/PaintPanel"
    tools = []
    brushes = []
    for i, (name, col) in enumerate(PAINTS):
        c, r = i % 3, i // 3
        tools.append(node(name, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(25 + c * 135, -20 - r * 90),
                                     size=(120, 78)),
                          [image("muted"), {"type": "CanvasGroup", "alpha": 0.5},
                           {"type": "Button", "onClick": [
                               call(root + "/Tools/" + name, "Choose", "PaintToolButton")]},
                           {"type": "PaintToolButton", "brush": {"ref": root + "/PaintItemsHandler/" + name},
                            "paintController": {"ref": root}}],
                          [node("Swatch", rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(-10, -10)),
                                [image(col, raycast=False)])]))
        brushes.append(node(name, rect(size=(0, 0)),
                            [{"type": "CasePaintBrush", "color": colour(col), "radius": 12}], active=False))
    return node("PaintPanel", rect(anchor_min=(1, 0), anchor_max=(1, 1), pivot=(1, 0.5),
                                   pos=(-20, 0), size=(440, -140)),
                [image("workshop.paintPanel"),
                 {"type": "PaintController",
                  "switchRotationButton": {"ref": root + "/Switch"},
                  "onImage": "Sprites/Workshop/Brush", "offImage": "Sprites/Workshop/Turn",
                  "PaintItemsHandler": {"ref": root + "/PaintItemsHandler"},
                  "buildingPhase": {"ref": "Canvas/LeftPanel"},
                  "paintingPhase": {"ref": root},
                  "brushSize": {"ref": root + "/BrushSize"},
                  "applyColorButton": {"ref": root + "/Apply"},
                  "toolButtons": {"ref": root + "/Tools"}}],
                [label("Title", "PAINT THE CASE", 30, rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                           pivot=(0.5, 1), pos=(0, -20), size=(-40, 44)),
                       key="workshopPaintTitle"),
                 label("Hint", "Choose a colour, then drag over the case.", 22,
                       rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -70),
                            size=(-40, 60)), color="hint", key="workshopPaintHint"),
                 node("Tools", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                    pos=(0, -140), size=(0, 200)), children=tools),
                 label("BrushLabel", "BRUSH SIZE", 22, rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                            pivot=(0.5, 1), pos=(0, -350), size=(-40, 30)),
                       align="MiddleLeft", key="workshopBrushSize"),
                 node("BrushSize", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                        pos=(0, -390), size=(-40, 40)),
                      [image("button"),
                       {"type": "Slider", "minValue": 3, "maxValue": 40, "value": 12,
                        "handleRect": {"ref": root + "/BrushSize/Handle"},
                        "onValueChanged": [call(root, "ApplyBrushSize", "PaintController")]}],
                      [node("Handle", rect(anchor_min=(0.5, 0.5), size=(36, 48)), [image(ACCENT)])]),
                 node("Switch", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                     pos=(0, -460), size=(-40, 90)),
                      [image("button"), {"type": "Button", "onClick": [
                          call(root, "isPainting", "PaintController")]}],
                      [node("Icon", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(64, 64)),
                            [image("workshop.picture", raycast=False, sprite="Sprites/Workshop/Turn")]),
                       label("Label", "PAINT / TURN", 26, rect(anchor_min=(0, 0), anchor_max=(1, 1),
                                                               pos=(40, 0), size=(-100, 0)),
                             key="workshopPaintOrTurn")]),
                 button("Apply", rect(anchor_min=(0, 0), anchor_max=(0.5, 0), pivot=(0.5, 0),
                                      pos=(0, 20), size=(-30, 90)), "APPLY",
                        [call(root, "applyPainting", "PaintController")], color="success",
                        key="workshopApply"),
                 button("Close", rect(anchor_min=(0.5, 0), anchor_max=(1, 0), pivot=(0.5, 0),
                                      pos=(0, 20), size=(-30, 90)), "DONE",
                        [call(root, "ClosePaintMode", "PaintController")], key="workshopDone"),
                 node("PaintItemsHandler", rect(size=(0, 0)), children=brushes)],
                active=False)


def paste_panel():
    root = "Canvas/TGSpreadPanel"
    pieces = []
    for r in range(PIECES):
        for c in range(PIECES):
            pieces.append(node("Piece%d_%d" % (r, c),
                               rect(anchor_min=(0, 1), pivot=(0, 1),
                                    pos=(c * PIECE + 1, -r * PIECE - 1), size=(PIECE - 2, PIECE - 2)),
                               [image("workshop.pasteIdle"), {"type": "Animation", "clips": ["TGCellShow"]},
                                {"type": "TGSpreadDrawer", "tgSpredController": {"ref": root}}]))
    grid = PIECES * PIECE

    def picture(name, plate, inner, maker):
        return node(name, rect(**STRETCH), [image(plate, raycast=False)],
                    [node("Spreader", rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(-60, -60)),
                          [image(inner, raycast=False)]),
                     label("Maker", maker, 26, rect(anchor_min=(0, 0), anchor_max=(1, 0), pivot=(0.5, 1),
                                                    pos=(0, -6), size=(0, 30)), color="hint")],
                    active=False)

    def figure(name, caption, key, y):
        return [label(name + "Caption", caption, 24, rect(anchor_min=(0, 0), pivot=(0, 0), pos=(760, y),
                                                           size=(300, 40)),
                      color="muted", align="MiddleLeft", key=key),
                label(name, "0%", 40, rect(anchor_min=(0, 0), pivot=(0, 0), pos=(1060, y), size=(180, 40)),
                      align="MiddleRight")]

    window = [
        label("Title", "THERMAL PASTE", 40, rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                                 pos=(0, -24), size=(-60, 56)), key="tgSpreadTitle"),
        label("Hint", "Choose a paste, then spread it over the processor with your finger.", 24,
              rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -84), size=(-60, 40)),
              color="hint", key="tgSpreadHint"),
        node("CPU", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(60, -40), size=(grid + 40, grid + 40)),
             [image("workshop.well", raycast=False)],
             [picture("INTOLImage", "workshop.intolPlate", "workshop.intolSpreader", "INTOL"),
              picture("RMDImage", "workshop.rmdPlate", "workshop.rmdSpreader", "RMD"),
              node("TGPieces", rect(size=(grid, grid)), children=pieces)]),
        label("ListCaption", "YOUR PASTES", 24, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(760, -140),
                                                     size=(480, 36)),
              color="muted", align="MiddleLeft", key="tgYourPastes"),
        node("List", rect(anchor_min=(0, 1), pivot=(0, 1), pos=(760, -180), size=(480, 200)),
             [image("workshop.well"),
              {"type": "ScrollRect", "content": {"ref": root + "/Window/List/Viewport/Content"},
               "viewport": {"ref": root + "/Window/List/Viewport"}, "horizontal": False,
               "movementType": 2}],
             [node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("workshop.viewport")],
                   [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                         size=(0, 300)),
                         [{"type": "VerticalLayoutGroup",
                           "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10},
                           "spacing": 10, "childControlWidth": True, "childControlHeight": False,
                           "childForceExpandWidth": True, "childForceExpandHeight": False}])]),
              node("NoItemPanel", rect(**STRETCH), [image(CARD)],
                   [label("Text", "You have no thermal paste. The shop sells it.", 26,
                          rect(**STRETCH), color="hint", key="tgNoPaste")], active=False)]),
        node("TGInfoPanel", rect(anchor_min=(0, 1), pivot=(0, 1), pos=(760, -395), size=(480, 140)),
             children=[label("Caption", "ON THE PROCESSOR", 20, rect(anchor_min=(0, 1), anchor_max=(1, 1),
                                                                     pivot=(0.5, 1), size=(0, 24)),
                             color="muted", align="MiddleLeft", key="tgSelected"),
                       node("PlatePanel", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -14),
                                               size=(0, -28)),
                            [{"type": "VerticalLayoutGroup", "childControlWidth": True,
                              "childControlHeight": True, "childForceExpandWidth": True,
                              "childForceExpandHeight": True}])],
             active=False),
    ] + figure("UsedText", "PASTE LEFT", "tgPasteLeft", 150) + figure("CPUAreaText", "COVERAGE", "tgCoverage", 105) + [
        tutorial_tag(button("Confirm", rect(anchor_min=(0, 0), pivot=(0, 0), pos=(760, 20), size=(480, 70)),
                            "CONFIRM", [call(root, "Confirm", "TGSpreadController")], color="success",
                            key="tgConfirm"), "TGApply"),
    ]
    return node("TGSpreadPanel", rect(**STRETCH),
                [image("workshop.backdrop"), {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["TGSpreadPanelHide"]}, {"type": "EditorHelper"},
                 {"type": "TGSpreadController", "IdleColor": colour("workshop.pasteIdle"),
                  "ActiveColor": colour("workshop.pasteActive"),
                  "flexHWItemPrefab": {"prefab": "Prefabs/Workshop/BuildingFlex"},
                  "buildingController": {"ref": CONTROLLER},
                  "TGListContent": {"ref": root + "/Window/List/Viewport/Content"},
                  "TGInfoPanel": {"ref": root + "/Window/TGInfoPanel"},
                  "INTOLImage": {"ref": root + "/Window/CPU/INTOLImage"},
                  "RMDImage": {"ref": root + "/Window/CPU/RMDImage"},
                  "NoItemPanel": {"ref": root + "/Window/List/NoItemPanel"},
                  "UsedText": {"ref": root + "/Window/UsedText"},
                  "CPUAreaText": {"ref": root + "/Window/CPUAreaText"}}],
                [node("Window", rect(size=(1300, 760)), [image("workshop.window")], window)], active=False)


def canvas_extras():
    return [
        node("BuildingReward", rect(anchor_min=(0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(360, 96)),
             [image(PANEL, raycast=False),
              {"type": "BuildingRewardController", "buildingController": {"ref": CONTROLLER},
               "expText": {"ref": "Canvas/BuildingReward/Value"}, "animationSpeed": 120}],
             [label("Caption", "BUILD REWARD", 22, rect(anchor_min=(0, 0.55), anchor_max=(1, 1),
                                                        size=(-20, 0)),
                    color="muted", key="workshopBuildReward"),
              label("Value", "0 EXP", 34, rect(anchor_min=(0, 0), anchor_max=(1, 0.6), size=(-20, 0)),
                    color="workshop.mark")]),
        paint_panel(),
        node("ARTexts", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(0, 260), size=(900, 60)), children=[
            dict(label("FindSurface", "Point the camera at a floor or a desk.", 30, key="arFindSurface"),
                 active=False),
            dict(label("Placement", "Tap to put the workbench there.", 30, key="arPlacement"),
                 active=False)]),
        paste_panel(),
    ]


def session_objects():
    origin = "AR Session Origin"
    return [
        node("BuildingSession3D", components=[{
            "type": "BuildingSession3D", "plane3D": {"ref": "Platform/Table"},
            "cameraBuilding3D": {"ref": "Main Camera"}, "platform": {"ref": "Platform"},
            "platformPosition": [0, 0, 0], "platformScale": [1, 1, 1],
            "Day": colour("workshop.cameraBackground"), "Night": colour("workshop.nightBackground"),
            "Day_plane": colour("workshop.table"), "Night_plane": colour("workshop.nightTable")}]),
        node("AR Session", components=[{"type": "ARSession"}], active=False),
        # The AR session's parts (stand-ins that find no device here) and its controller.
        node(origin, components=[
            {"type": "ARSessionOrigin"}, {"type": "ARRaycastManager"}, {"type": "ARPlaneManager"},
            {"type": "ARAnchorManager"},
            {"type": "ARSessionController", "placementIndicator": {"ref": origin + "/PlacementIndicator"},
             "plane": {"ref": "Platform/Table"}, "platform": {"ref": "Platform"},
             "currentCamera": {"ref": origin + "/AR Camera"},
             "findSurfaceText": {"ref": "Canvas/ARTexts/FindSurface"},
             "placementText": {"ref": "Canvas/ARTexts/Placement"},
             "arrow": {"ref": origin + "/Arrow"}, "scale": [0.1, 0.1, 0.1]},
            {"type": "Rotator"}, {"type": "ReferencePointManager"}],
             children=[
                 node("AR Camera", components=[{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05,
                                                "farClipPlane": 50}], active=False),
                 node("Arrow", transform={"scale": [0.4, 0.02, 0.6]},
                      components=[{"type": "MeshRenderer", "colors": [colour("workshop.arArrow")]}], active=False),
                 node("PlacementIndicator", active=False)],
             active=False),
        node(SESSION, components=[{
            "type": "SessionController", "arSession": {"ref": "AR Session"},
            "arSessionOrigin": {"ref": origin}, "buildingSession3D": {"ref": "BuildingSession3D"},
            "arButton": {"ref": "Canvas/LeftPanel/ARButton"},
            "building3DCamera": {"ref": "Main Camera"}, "AR3DCamera": {"ref": origin + "/AR Camera"},
            "placementIndicator": {"ref": origin + "/PlacementIndicator"},
            "planeObject": {"ref": "Platform"}}]),
    ]


def periphery_clips():
    return {
        "TGSpreadPanelHide": clip(0.25, [{"property": "alpha", "keys": [[0, 1], [0.25, 0]]}],
                                  [{"time": 0.25, "function": "DisableMySelf"}]),
        "TGCellShow": clip(0.12, [{"property": "scale", "keys": [[0, [0.6, 0.6, 1]], [0.12, [1, 1, 1]]]}]),
    }


def periphery_sprites():
    """The paint switch's two pictures, white on transparent: a brush (painting) and a
    turning arrow (the camera turns)."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "partmodels"))
    import make_sprites as sp  # noqa: E402
    white = (1, 1, 1, 1)
    brush = sp.Canvas(64)
    brush.draw(sp.segment(0.80, 0.12, 0.46, 0.50, 0.09), white)
    brush.draw(sp.polygon([(0.40, 0.44), (0.56, 0.60), (0.34, 0.86), (0.12, 0.90), (0.18, 0.66)]), white)
    turn = sp.Canvas(64)
    turn.draw(sp.ring(0.5, 0.5, 0.32, 0.09, 40, 320), white)
    turn.draw(sp.polygon([(0.70, 0.14), (0.92, 0.34), (0.64, 0.42)]), white)
    return {"Sprites/Workshop/Brush.png": brush.encode(), "Sprites/Workshop/Turn.png": turn.encode()}


def outputs():
    files = {
        "Scenes/3DBuilding.json": scene(),
        "Prefabs/Workshop/BuildingExceptionPanel.json": exception_panel(),
        "Prefabs/Workshop/BuildingFlex.json": building_flex(),
        "Prefabs/Workshop/SummaryEntry.json": summary_entry(),
    }
    for kind, key in [("mb", "kindMotherBoard"), ("cpu", "kindCPU"), ("ram", "kindRAM"),
                      ("gpu", "kindVideoCard"), ("disk", "kindDrive"), ("ps", "kindPowerSupply"),
                      ("fan", "kindCooler")]:
        files["Prefabs/Workshop/ProgressLine_%s.json" % kind] = progress_line(kind, key)
    for name, c in clips().items():
        files["Animations/%s.json" % name] = c
    for name, c in periphery_clips().items():
        files["Animations/%s.json" % name] = c
    out = {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}
    out.update(periphery_sprites())
    return out

def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:],
                         "tools/workshop/make_workshop_assets.py")


if __name__ == "__main__":
    sys.exit(main())
