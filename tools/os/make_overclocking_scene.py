#!/usr/bin/env python3
"""Writes the overclocking scene (assets/Scenes/Overclocking.json, build index 7): a lit
workbench in a small workshop corner, built from primitive meshes, on which the scene's
controller places the player's monitor and the computer's case (the room's models, listed
from assets/Scenes/Main.json so both scenes show the same ones); a panel with the three
clock sliders, their values, and the reset, apply and back buttons. Also the clip the case
plays when it is placed, and the scene's texts, in English and French, into
assets/Languages.json.

    make_overclocking_scene.py          write what differs
    make_overclocking_scene.py --check  write nothing; exit 1 naming what is out of date
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from uiassets import colour, write_outputs  # noqa: E402
from uiassets import scene_image as image, scene_node as ui, scene_text as text  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
TABLE_TOP_Y = 7.5
CASE_SCALE = 1.2
CLIP = "OverclockingCaseShow"

TEXTS = {
    "ocTitle": ("Overclocking", "Overclocking"),
    "ocHint": ("Move a slider, then apply. Your Overclocking skill widens the ranges.",
               "Déplacez un curseur, puis appliquez. Votre compétence d'overclocking élargit les plages."),
    "ocCPU": ("CPU frequency", "Fréquence du processeur"),
    "ocGPUCore": ("GPU core frequency", "Fréquence du cœur graphique"),
    "ocGPUMemory": ("GPU memory frequency", "Fréquence de la mémoire graphique"),
    "ocMHz": ("MHz", "MHz"),
    "ocReset": ("Reset", "Réinitialiser"),
    "ocApply": ("Apply", "Appliquer"),
    "ocBack": ("Back", "Retour"),
}


# ---- 3D
def obj(name, pos=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0), comps=(), children=(), tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["transform"] = {"position": list(pos), "rotation": list(rot), "scale": list(scale)}
    o["components"] = list(comps)
    o["children"] = list(children)
    return o


def box(name, pos, scale, color, mesh=0, rot=(0, 0, 0)):
    return obj(name, pos, scale, rot, [{"type": "MeshRenderer", "mesh": mesh, "colors": [colour(color)]}])


def bench():
    legs = [box("Leg%d" % i, (lx, TABLE_TOP_Y / 2, lz), (0.8, TABLE_TOP_Y, 0.8), "os.benchLeg")
            for i, (lx, lz) in enumerate([(-8.5, -3.3), (8.5, -3.3), (-8.5, 3.3), (8.5, 3.3)])]
    furniture = obj("Bench", children=[
        box("Top", (0, TABLE_TOP_Y - 0.3, 0), (19, 0.6, 8), "os.benchTop"),
        box("Mat", (-4.6, TABLE_TOP_Y + 0.02, 0.4), (7, 0.05, 5), "os.benchMat"),
        box("Keyboard", (2.2, TABLE_TOP_Y + 0.15, 2.2), (4.4, 0.3, 1.4), "os.benchKeyboard"),
        box("Screwdriver", (6.4, TABLE_TOP_Y + 0.15, 2.6), (2.6, 0.2, 0.2), "os.benchScrewdriver", mesh=1,
            rot=(0, 0, 90)),
        box("Paste", (7.4, TABLE_TOP_Y + 0.3, 1.2), (0.5, 0.6, 0.5), "os.benchPaste", mesh=1),
        box("Fan", (6.8, TABLE_TOP_Y + 0.1, -2.0), (2.0, 0.2, 2.0), "os.benchFan", mesh=1),
        box("FanHub", (6.8, TABLE_TOP_Y + 0.25, -2.0), (0.6, 0.1, 0.6), "os.benchFanHub", mesh=1),
    ] + legs)
    # The table the controller fills: its origin is the floor under the bench, as the room's.
    table = obj("WorkshopTable", tag="PCTable")
    room = obj("Workshop", children=[
        box("Floor", (0, -0.05, 0), (70, 0.1, 50), "os.workshopFloor"),
        box("BackWall", (0, 15, -9), (70, 30, 0.3), "os.workshopWall"),
        box("Shelf", (-9, 19, -8.6), (12, 0.4, 1.4), "os.workshopShelf"),
        box("Box0", (-12, 20.4, -8.6), (2.4, 2.4, 1.2), "os.workshopBox1"),
        box("Box1", (-8.6, 20.0, -8.6), (3.0, 1.6, 1.2), "os.workshopBox2"),
        box("Box2", (-5.6, 20.6, -8.6), (1.6, 2.8, 1.2), "os.workshopBox3"),
        box("Pegboard", (6, 17, -8.7), (12, 7, 0.2), "os.workshopPegboard"),
        furniture, table])
    return room


def lights():
    return [obj("Sun", rot=(45, 200, 0), comps=[{"type": "Light", "lightType": 0, "color": colour("os.benchSun"),
                                                 "intensity": 0.9}]),
            obj("Lamp", pos=(-3, 20, 6), comps=[{"type": "Light", "lightType": 1, "color": colour("os.benchLamp"),
                                                 "intensity": 1.3, "range": 30}]),
            obj("Glow", pos=(-5, 10, 4), comps=[{"type": "Light", "lightType": 1, "color": colour("os.benchGlow"),
                                                 "intensity": 0.6, "range": 10}])]


def camera():
    return {"name": "Main Camera", "tag": "MainCamera",
            "transform": {"position": [-7.5, 17, 33], "rotation": [15, 180, 0]},
            "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.5,
                            "farClipPlane": 200, "backgroundColor": colour("os.benchBackdrop")}]}


# ---- UI
def fill(name, comps=(), children=()):
    return ui(name, (0, 0), (0, 0), comps, children, ((0, 0), (1, 1)))


def call(target, method):
    return {"target": {"ref": target}, "method": method, "component": "OverclockingController"}


C = "Scene Controller"
PANEL = "Canvas/Panel"


def clock_row(name, key, y, method):
    path = PANEL + "/" + name
    slider = ui("Slider", (0, -40), (600, 34), [
        image("os.clockTrack", raycast=True),
        {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5, "interactable": True,
         "fillRect": {"ref": path + "/Slider/Fill Area/Fill"},
         "handleRect": {"ref": path + "/Slider/Handle Area/Handle"},
         "onValueChanged": [call(C, method)]}], [
        ui("Fill Area", (0, 0), (0, 0), [], [
            ui("Fill", (0, 0), (0, 0), [image("os.clockFill")], anchor=((0, 0), (0.5, 1)))],
           anchor=((0, 0), (1, 1))),
        ui("Handle Area", (0, 0), (-30, 0), [], [
            ui("Handle", (0, 0), (30, 50), [image("os.clockHandle")], anchor=((0.5, 0), (0.5, 1)))],
           anchor=((0, 0), (1, 1)))])
    return ui(name, (0, y), (640, 150), [image("os.clear")], [
        text("Caption", TEXTS[key][0], (-320, 40), (380, 50), 30, "os.clockCaption", "MiddleLeft", key),
        text("Value", "0", (270, 40), (220, 60), 44, "textWhite", "MiddleRight"),
        text("Unit", "MHz", (280, 36), (60, 50), 28, "os.clockCaption", "MiddleLeft", "ocMHz"),
        slider])


def fix_pivots(row):
    # The caption and value sit by their left and right edges.
    for k in row["children"]:
        if k["name"] == "Caption":
            k["rect"]["pivot"] = [0, 0.5]
        if k["name"] == "Value":
            k["rect"]["pivot"] = [1, 0.5]
        if k["name"] == "Unit":
            k["rect"]["pivot"] = [0, 0.5]
    return row


def button(name, key, pos, size, method, color, content=False):
    kids = [text("Text", TEXTS[key][0], (0, 0), size, 32, "textWhite", key=key)]
    if content:
        kids = [ui("Content", (0, 0), size, [], kids),
                ui("LoadingCircle", (0, 0), (56, 56), [
                    image("os.clockSpinner", "Sprites/OS/Spinner"),
                    {"type": "Animation", "clips": ["OSSpinner"], "clip": "OSSpinner",
                     "playAutomatically": True}], active=False)]
    return ui(name, pos, size, [image(color, raycast=True),
                                {"type": "Button", "onClick": [call(C, method)]}], kids)


def canvas():
    rows = [fix_pivots(clock_row("CPUFrequencyPanel", "ocCPU", 170, "SetValueCPUFreq")),
            fix_pivots(clock_row("GPUCoreFrequencyPanel", "ocGPUCore", 10, "SetValueGPUCoreFreq")),
            fix_pivots(clock_row("GPUMemoryFrequencyPanel", "ocGPUMemory", -150, "SetValueGPUMemFreq"))]
    panel = ui("Panel", (-40, 0), (720, 820), [image("os.overlayPanel")], rows + [
        text("Title", TEXTS["ocTitle"][0], (0, 350), (660, 70), 48, "textWhite", key="ocTitle"),
        text("Hint", TEXTS["ocHint"][0], (0, 280), (660, 80), 24, "os.clockCaption", key="ocHint"),
        button("ResetButton", "ocReset", (-170, -330), (300, 90), "ResetOverclocking", "os.clockReset"),
        button("ApplyButton", "ocApply", (170, -330), (300, 90), "ApplyOverclocking", "os.clockApply",
               content=True),
    ], anchor=((1, 0.5), (1, 0.5)), pivot=(1, 0.5))
    back = button("CloseButton", "ocBack", (40, -40), (200, 90), "Close", "os.clockBack")
    back["rect"].update({"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1]})
    return fill("Canvas", [{"type": "Canvas"},
                           {"type": "CanvasScaler", "uiScaleMode": 1,
                            "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
                [panel, back])


def room_models():
    """The room's monitor and case models, and its colours, from the room's scene."""
    with open(os.path.join(ASSETS, "Scenes", "Main.json"), encoding="utf-8") as f:
        main = json.load(f)
    for o in main["objects"]:
        comps = {c["type"]: c for c in o.get("components", [])}
        if "MainController" in comps:
            m = comps["MainController"]
            return m["monitors"], m["pcCases"], comps["GameController"]
    raise SystemExit("assets/Scenes/Main.json has no MainController")


def scene():
    monitors, cases, colours = room_models()
    controller = {"name": C, "components": [colours, {
        "type": "OverclockingController",
        "cpuFrequencySlider": {"ref": PANEL + "/CPUFrequencyPanel/Slider"},
        "gpuCoreFrequencySlider": {"ref": PANEL + "/GPUCoreFrequencyPanel/Slider"},
        "gpuMemoryFrequencySlider": {"ref": PANEL + "/GPUMemoryFrequencyPanel/Slider"},
        "cpuFrequencyValueText": {"ref": PANEL + "/CPUFrequencyPanel/Value"},
        "gpuCoreFrequencyValueText": {"ref": PANEL + "/GPUCoreFrequencyPanel/Value"},
        "gpuMemoryFrequencyValueText": {"ref": PANEL + "/GPUMemoryFrequencyPanel/Value"},
        "GPUCoreFrequencyPanel": {"ref": PANEL + "/GPUCoreFrequencyPanel"},
        "GPUMemoryFrequencyPanel": {"ref": PANEL + "/GPUMemoryFrequencyPanel"},
        "ResetButton": {"ref": PANEL + "/ResetButton"},
        "ApplyButton": {"ref": PANEL + "/ApplyButton"},
        "WorkshopTable": {"ref": "Workshop/WorkshopTable"},
        "caseModels": cases, "Monitors": monitors, "pcAnimationClip": CLIP,
        "casePosition": [-5.2, TABLE_TOP_Y, 0.4], "caseScale": CASE_SCALE}]}
    return {"name": "Overclocking", "objects": [camera(), *lights(), bench(), canvas(), controller]}


def case_clip():
    # The case rises onto the mat as it is put down.
    s = CASE_SCALE
    return {"length": 0.5, "tracks": [{"property": "scale", "keys": [
        [0, [s * 0.6, s * 0.6, s * 0.6]], [0.35, [s * 1.05, s * 1.05, s * 1.05]], [0.5, [s, s, s]]]}]}


def languages():
    p = os.path.join(ASSETS, "Languages.json")
    with open(p, encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    return {"Scenes/Overclocking.json": json.dumps(scene(), indent=1) + "\n",
            "Animations/%s.json" % CLIP: json.dumps(case_clip(), indent=2) + "\n",
            "Languages.json": languages()}


if __name__ == "__main__":
    sys.exit(write_outputs(ASSETS, outputs(), "--check" in sys.argv[1:],
                           "tools/os/make_overclocking_scene.py"))
