#!/usr/bin/env python3
"""Writes the orders' window templates and clips:

  assets/Prefabs/Orders/OrdersPanel.json            the orders window: the customer list, the
                                                    order's details, the computer picker, the
                                                    quantum order's panel, the actions
  assets/Prefabs/Orders/CustomerButton.json         one customer in the list
  assets/Prefabs/Orders/CustomerButtonQuantum.json  the quantum customer in the list
  assets/Prefabs/Orders/Requirement.json            one requirement line
  assets/Prefabs/Orders/OrderEventPanel.json        the incoming-order popup
  assets/Animations/OrdersPanelHide.json            the window fades out and goes
  assets/Animations/OrderEventPanelLifetime.json    the popup shows, waits and goes

Run it after editing it; with --check it only compares (the test order_assets_match_source).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import STRETCH, at, colour, image, label, node, rect, tutorial_tag, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

PANEL = "orders.window"
CARD = "card"
CARD_ACTIVE = "orders.cardActive"
ACCENT = "accentLight"
GREEN = "orders.accept"
RED = "orders.penalty"
MUTED = "muted"
C = "OrdersSystemHandler"


def call(method):
    return {"target": {"ref": ""}, "method": method, "component": C}


def button(name, r, caption, key, on_click=None, color="button", size=30, loading=False, active=True):
    comps = [image(color), {"type": "Button", "onClick": on_click or []}]
    kids = [label("Label", caption, size, key=key)]
    if loading:
        comps.append({"type": "ButtonLoading"})
        kids.append(node("LoadingCircle", at(0, 0, 48, 48), [image("orders.loading", raycast=False)], active=False))
    return node(name, r, comps, kids, active=active)


def scroll(name, r, content_layout, active=True, bg="orders.list"):
    return node(name, r,
                [image(bg), {"type": "ScrollRect", "content": {"ref": None}, "viewport": {"ref": None},
                             "horizontal": False, "movementType": 2}],
                [node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("orders.viewport")],
                      [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 800)),
                            [content_layout])])], active=active)


def vertical(spacing=10, pad=10):
    return {"type": "VerticalLayoutGroup", "padding": {"left": pad, "right": pad, "top": pad, "bottom": pad},
            "spacing": spacing, "childControlWidth": True, "childControlHeight": False,
            "childForceExpandWidth": True, "childForceExpandHeight": False}


def grid():
    return {"type": "GridLayoutGroup", "cellSize": [200, 170], "spacing": [16, 16],
            "padding": {"left": 20, "right": 20, "top": 20, "bottom": 20}, "constraint": 1, "constraintCount": 5}


def fix_scroll_refs(n, path):
    """Points a scroll view's content and viewport at its own children (paths from the window root)."""
    for c in n["components"]:
        if c["type"] == "ScrollRect":
            c["content"] = {"ref": path + "/Viewport/Content"}
            c["viewport"] = {"ref": path + "/Viewport"}
    return n


W = "Window"
M = W + "/MainOrderPanel"
Q = W + "/QuantumPanel"


def main_order_panel():
    reward = node("Reward", at(400, 300, 380, 190), [image(CARD)], [
        label("Header", "Reward", 26, at(0, 66, 340, 40), color=MUTED, key="ordersReward"),
        label("USD", "$", 34, at(-85, 20, 50, 44), color="orders.money", align="MiddleRight"),
        label("USDValue", "0", 34, at(80, 20, 200, 44), color="orders.money", align="MiddleLeft"),
        label("EXPLabel", "XP", 26, at(-80, -26, 100, 40), color="orders.experience", align="MiddleRight",
              key="ordersEXP"),
        label("EXPValue", "0", 30, at(80, -26, 200, 40), color="orders.experience", align="MiddleLeft"),
        label("REPLabel", "REP", 26, at(-80, -68, 100, 40), color=ACCENT, align="MiddleRight", key="ordersREP"),
        label("REPValue", "0", 30, at(80, -68, 200, 40), color=ACCENT, align="MiddleLeft"),
    ])
    preview = node("PCPreview", at(470, -70, 240, 250), [image(CARD), {"type": "Button",
                                                                       "onClick": [call("OpenPCSelectionPanel")]}], [
        # The colour dot goes with the icon: neither shows without a computer.
        node("Icon", at(0, 24, 150, 150), [image("orders.picture", raycast=False)],
             [node("ColorIndicator", at(86, 72, 30, 30), [image("orders.picture", raycast=False)])], active=False),
        label("SelectButton", "Choose a computer", 22, at(0, -96, 230, 44), color=ACCENT, key="ordersChooseComputer"),
    ])
    pick = fix_scroll_refs(scroll("PCSelectScrollView", at(0, -70, 1160, 430), grid(), active=False),
                           M + "/PCSelectScrollView")
    return node("MainOrderPanel", at(230, -20, 1240, 820), [image("orders.clear", raycast=False)], [
        node("Avatar", at(-520, 310, 150, 150), [image("orders.picture", raycast=False)]),
        label("UserName", "", 40, at(-180, 340, 500, 56), align="MiddleLeft"),
        label("ShortDescription", "", 28, at(-180, 286, 500, 44), color=ACCENT, align="MiddleLeft"),
        label("Description", "", 26, at(-200, 170, 800, 120), color="orders.description", align="UpperLeft"),
        reward,
        label("RequirementsText", "What I need", 30, at(-330, 80, 560, 48), color=MUTED, align="MiddleLeft",
              key="ordersRequirements"),
        node("RequirementsPanel", at(-140, -110, 940, 330), [vertical(8, 4)]),
        preview,
        pick,
        button("SelectButton", at(0, -340, 300, 80), "Done", "ordersDone", [call("GenerateMainOrderPanel")],
               color=ACCENT, active=False),
        label("PenaltyLabel", "Declining costs", 26, at(-470, -340, 300, 60), color=MUTED, align="MiddleRight",
              key="ordersPenalty"),
        label("PenaltyValue", "-0", 30, at(-235, -340, 140, 60), color=RED, align="MiddleLeft"),
        button("DeclineButton", at(90, -340, 260, 84), "Decline", "ordersDecline", [call("DeclineOrder")],
               color=RED, loading=True),
        tutorial_tag(button("AcceptButton", at(420, -340, 320, 84), "Accept", "ordersAccept", [call("AcceptOrder")],
                            color=GREEN, loading=True), "OrdersPanelAccept"),
        tutorial_tag(button("VerifyButton", at(420, -340, 320, 84), "Deliver", "ordersVerify", [call("VerifyOrder")],
                            color=GREEN, loading=True, active=False), "OrdersPanelConfirm"),
    ])


def quantum_panel():
    line = node("Line", at(0, 0, 900, 60), [image("orders.requirement"), {"type": "ButtonStatesHandler", "elements": [
        {"image": {"ref": Q + "/RequirementsPanel/Line"}, "activeColor": colour("orders.requirementMet"),
         "idleColor": colour("orders.requirementMissing")}]}],
        [label("Text", "Every part of quantum grade, and no hard disk", 26, at(0, 0, 860, 56),
               align="MiddleLeft", key="orderRequirementQuantum")])
    pick = fix_scroll_refs(scroll("SelectScrollView", at(0, -60, 1160, 430), grid(), active=False),
                           Q + "/SelectScrollView")
    return node("QuantumPanel", at(230, -20, 1240, 820), [image("orders.clear", raycast=False)], [
        node("Avatar", at(-520, 310, 150, 150), [image("orders.picture", raycast=False,
                                                       sprite="Sprites/Avatars/25")]),
        label("UserName", "", 40, at(-180, 340, 500, 56), align="MiddleLeft"),
        label("Text", "", 26, at(-200, 190, 800, 120), color="orders.description", align="UpperLeft",
              key="orderDescriptionQuantum"),
        label("RequirementsText", "What I need", 30, at(-330, 80, 560, 48), color=MUTED, align="MiddleLeft",
              key="ordersRequirements"),
        node("RequirementsPanel", at(-140, 10, 940, 70), [], [line]),
        node("PCPreview", at(470, -70, 240, 250), [image(CARD)], [
            node("Icon", at(0, 24, 150, 150), [image("orders.picture", raycast=False)],
                 [node("ColorIndicator", at(86, 72, 30, 30), [image("orders.picture", raycast=False)])], active=False),
            button("PreviewButton", at(0, -96, 230, 44), "Choose a computer", "ordersChooseComputer",
                   color="orders.clear", size=22)]),
        pick,
        button("SelectButton", at(0, -340, 300, 80), "Done", "ordersDone", color=ACCENT, active=False),
        button("PlayCartoon", at(90, -340, 260, 84), "Watch", "ordersWatch", color="orders.cartoon"),
        button("VerifyButton", at(420, -340, 320, 84), "Deliver", "ordersVerify", color=GREEN, loading=True),
    ], active=False)


def panel():
    customers = fix_scroll_refs(scroll("CustomersList", at(-640, -20, 440, 820), vertical(10, 10)),
                                W + "/CustomersList")
    window = [
        label("Title", "ORDERS", 44, at(-560, 430, 600, 64), align="MiddleLeft", key="ordersTitle"),
        tutorial_tag(button("Close", at(760, 430, 200, 64), "Close", "ordersClose", [call("Close")]),
                     "OrdersPanelClose"),
        # The requirement help, blinking until it has been used once.
        node("FAQOrder", at(540, 430, 200, 64), [image("accent"), {"type": "Button"},
                                                  {"type": "HelpBtnBlink", "blinkButton": {"ref": W + "/FAQOrder/Blink"}}],
             [label("Label", "Help", 28, key="helpButton"),
              node("Blink", at(90, 22, 22, 22, (0.5, 0.5)), [image("gold", raycast=False)])]),
        customers,
        main_order_panel(),
        quantum_panel(),
        label("NoOrdersPanel", "No customers right now.", 34, at(0, -20, 1200, 200), color=MUTED,
              key="ordersNoOrders"),
    ]
    handler = {
        "type": C,
        "CustomerButton": {"prefab": "Prefabs/Orders/CustomerButton"},
        "customerBtnQuantum": {"prefab": "Prefabs/Orders/CustomerButtonQuantum"},
        "Requirement": {"prefab": "Prefabs/Orders/Requirement"},
        "PCButton": {"prefab": "Prefabs/Room/PCButton"},
        "CustomersList": {"ref": W + "/CustomersList"},
        "CustomersContent": {"ref": W + "/CustomersList/Viewport/Content"},
        "MainOrderPanel": {"ref": M},
        "FAQOrder": {"ref": W + "/FAQOrder"},
        "NoOrdersPanel": {"ref": W + "/NoOrdersPanel"},
        "Avatar": {"ref": M + "/Avatar"},
        "UserName": {"ref": M + "/UserName"},
        "ShortDescription": {"ref": M + "/ShortDescription"},
        "Description": {"ref": M + "/Description"},
        "RewardUSDValue": {"ref": M + "/Reward/USDValue"},
        "RewardEXPValue": {"ref": M + "/Reward/EXPValue"},
        "RewardREPValue": {"ref": M + "/Reward/REPValue"},
        "PCPreview": {"ref": M + "/PCPreview"},
        "PCPreviewIcon": {"ref": M + "/PCPreview/Icon"},
        "PCPreviewColorIndicator": {"ref": M + "/PCPreview/Icon/ColorIndicator"},
        "PCPreviewSelectButton": {"ref": M + "/PCPreview/SelectButton"},
        "PCSelectScrollView": {"ref": M + "/PCSelectScrollView"},
        "PCSelectContent": {"ref": M + "/PCSelectScrollView/Viewport/Content"},
        "RequirementsText": {"ref": M + "/RequirementsText"},
        "RequirementsPanel": {"ref": M + "/RequirementsPanel"},
        "DeclineButton": {"ref": M + "/DeclineButton"},
        "AcceptButton": {"ref": M + "/AcceptButton"},
        "VerifyButton": {"ref": M + "/VerifyButton"},
        "SelectButton": {"ref": M + "/SelectButton"},
        "PenaltyValue": {"ref": M + "/PenaltyValue"},
        "quantumPanel": {"ref": Q},
        "quantumText": {"ref": Q + "/Text"},
        "quantumRequirementsText": {"ref": Q + "/RequirementsText"},
        "quantumRequirementsPanel": {"ref": Q + "/RequirementsPanel"},
        "quantumRequirementLine": {"ref": Q + "/RequirementsPanel/Line"},
        "quantumPCPreview": {"ref": Q + "/PCPreview"},
        "quantumPCPreviewIcon": {"ref": Q + "/PCPreview/Icon"},
        "quantumPCPreviewColorIndicator": {"ref": Q + "/PCPreview/Icon/ColorIndicator"},
        "quantumPCPreviewBtn": {"ref": Q + "/PCPreview/PreviewButton"},
        "quantumPCSelectScrollView": {"ref": Q + "/SelectScrollView"},
        "quantumPCSelectContent": {"ref": Q + "/SelectScrollView/Viewport/Content"},
        "quantumSelectButton": {"ref": Q + "/SelectButton"},
        "quantumVerifyButton": {"ref": Q + "/VerifyButton"},
        "quantumPlayCartoon": {"ref": Q + "/PlayCartoon"},
    }
    return node("OrdersPanel", rect(**STRETCH),
                [image("orders.backdrop"), {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["CanvasGroupShow", "OrdersPanelHide"], "clip": "CanvasGroupShow",
                  "playAutomatically": True},
                 {"type": "EditorHelper"}, handler],
                [node(W, at(0, 0, 1780, 980), [image(PANEL)], window)])


def customer(quantum=False):
    name = "CustomerButtonQuantum" if quantum else "CustomerButton"
    idle = "orders.quantumCard" if quantum else CARD
    kids = [node("Avatar", at(-140, 0, 90, 90), [image("orders.picture", raycast=False)]),
            label("UserName", "", 28, at(50, 20, 260, 40), align="MiddleLeft"),
            label("ShortDescription", "", 22, at(50, -22, 260, 36), color=MUTED, align="MiddleLeft")]
    if not quantum:
        kids.append(node("TakenIcon", at(160, 34, 80, 30), [image(GREEN, raycast=False)],
                         [label("Text", "Taken", 18, key="ordersTaken")], active=False))
    return node(name, at(0, 0, 400, 110),
                [image(idle), {"type": "Button"}, {"type": "LayoutElement", "preferredHeight": 110},
                 {"type": "ButtonStatesHandler", "elements": [
                     {"image": {"ref": ""}, "activeColor": colour(CARD_ACTIVE), "idleColor": colour(idle)}]}], kids)


def requirement():
    return node("Requirement", at(0, 0, 930, 56),
                [image("orders.requirement"), {"type": "LayoutElement", "preferredHeight": 56},
                 {"type": "ButtonStatesHandler", "elements": [
                     {"image": {"ref": ""}, "activeColor": colour("orders.requirementMet"),
                      "idleColor": colour("orders.requirementMissing")}]}],
                [label("Text", "", 26, at(0, 0, 900, 52), align="MiddleLeft")])


def popup():
    return node("OrderEventPanel", rect(anchor_min=(0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(900, 150)),
                [image("orders.popup"), {"type": "Button"}, {"type": "CanvasGroup"}, {"type": "EditorHelper"},
                 {"type": "Animation", "clips": ["OrderEventPanelLifetime"], "clip": "OrderEventPanelLifetime",
                  "playAutomatically": True}],
                [node("Avatar", at(-370, 0, 120, 120), [image("orders.picture", raycast=False)]),
                 label("Header", "New order!", 26, at(40, 46, 700, 40), color=ACCENT, align="MiddleLeft",
                       key="ordersNewOrder"),
                 label("UserName", "", 34, at(40, 6, 700, 46), align="MiddleLeft"),
                 label("ShortDescription", "", 26, at(40, -38, 700, 40), color="orders.description",
                       align="MiddleLeft"),
                 label("TapToOpenText", "Tap to open", 22, at(330, -52, 200, 34), color=MUTED,
                       align="MiddleRight", key="ordersTapToOpen")])


def clips():
    return {
        "OrdersPanelHide": {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                            "events": [{"time": 0.2, "function": "DestroyMySelf"}]},
        "OrderEventPanelLifetime": {"length": 6.0, "tracks": [
            {"property": "alpha", "keys": [[0, 0], [0.25, 1], [5.6, 1], [6.0, 0]]}],
            "events": [{"time": 6.0, "function": "DestroyMySelf"}]},
    }


def outputs():
    files = {"Prefabs/Orders/OrdersPanel.json": panel(),
             "Prefabs/Orders/CustomerButton.json": customer(),
             "Prefabs/Orders/CustomerButtonQuantum.json": customer(quantum=True),
             "Prefabs/Orders/Requirement.json": requirement(),
             "Prefabs/Orders/OrderEventPanel.json": popup()}
    for name, c in clips().items():
        files["Animations/%s.json" % name] = c
    return {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/orders/make_order_assets.py")


if __name__ == "__main__":
    sys.exit(main())
