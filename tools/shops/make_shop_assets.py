#!/usr/bin/env python3
"""Writes the online shop's window templates and clips:

  assets/Prefabs/Shops/OnlineShopPanel.json   the shop window: category tabs, the card list,
                                              the empty notice, the balance, close
  assets/Prefabs/Shops/ShopFlex.json          one shop card: icon, name, buy button
  assets/Animations/OnlineShopHide.json       the window fades out and goes
  assets/Animations/ScreenTransitionUp.json   the list slides in at the first category

Run it after editing it; with --check it only compares (the test assets_match_source runs it so).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import T, STRETCH, button, colour, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

PANEL = colour("window")
CARD = colour("card")
ACCENT = colour("accentLight")
WINDOW = "OnlineShopPanel"

# The tabs: the category names the shop lists; each tab's caption is the text of
# "shopTab" + its name.
TABS = ["PCCase", "MotherBoard", "CPU", "RAM", "VideoCard", "Drive", "PowerSupply", "Cooler",
        "ThermalGrease", "Software"]


def call(method, argument=None):
    c = {"target": {"ref": ""}, "method": method, "component": "OnlineShopController"}
    if argument is not None:
        c["argument"] = argument
    return c


def panel():
    tabs = [button(name, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(30 + i * 144, -110), size=(138, 64)),
                   T("shopTab" + name), [call("SelectCategory", name)], size=18, key="shopTab" + name)
            for i, name in enumerate(TABS)]
    window = [
        label("Title", T("shopOnlineTitle"), 40, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(30, -24), size=(600, 60)),
              align="MiddleLeft", key="shopOnlineTitle"),
        label("Balance", "$0.00", 36, rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-260, -24), size=(360, 60)),
              color="#7CD992FF", align="MiddleRight"),
        button("Close", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-30, -24), size=(200, 64)), T("shopClose"),
               [call("Close")], size=26, key="shopClose"),
        node("Tabs", rect(**STRETCH), children=tabs),
        node("Screen", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -100), size=(-60, -260)),
             [image("#0E1116FF"), {"type": "Animation", "clips": ["ScreenTransitionUp"]},
              {"type": "ScrollRect", "content": {"ref": "Window/Screen/Viewport/Content"},
               "viewport": {"ref": "Window/Screen/Viewport"}, "horizontal": False, "movementType": 2}],
             [node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("#00000001")],
                   [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 600)),
                         [{"type": "VerticalLayoutGroup",
                           "padding": {"left": 12, "right": 12, "top": 12, "bottom": 12},
                           "spacing": 10, "childControlWidth": True, "childControlHeight": False,
                           "childForceExpandWidth": True, "childForceExpandHeight": False}])]),
              node("Loader", rect(size=(100, 100)), [image(ACCENT)], active=False),
              node("NoItemPanel", rect(size=(900, 240)), [image(CARD)],
                   [label("MainText", "", 34, rect(anchor_min=(0, 0.55), anchor_max=(1, 1), size=(-40, 0))),
                    label("Text", "", 24, rect(anchor_min=(0, 0), anchor_max=(1, 0.55), size=(-40, 0)),
                          color="#C8D2E0FF")], active=False),
              label("Hint", "Choose a category above.", 30, rect(size=(900, 80)), color="#8A96A6FF",
                    key="shopChooseCategory")]),
        node("Filters", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-30, -110), size=(10, 10)), active=False),
    ]
    return node(WINDOW, rect(**STRETCH),
                [image("#000000A0"), {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["OnlineShopHide"]}, {"type": "EditorHelper"},
                 {"type": "OnlineShopController",
                  "HWListContent": {"ref": "Window/Screen/Viewport/Content"},
                  "ScreenPanel": {"ref": "Window/Screen"},
                  "NoItemPanel": {"ref": "Window/Screen/NoItemPanel"},
                  "FiltersButton": {"ref": "Window/Filters"},
                  "HWListLoader": {"ref": "Window/Screen/Loader"},
                  "balanceText": {"ref": "Window/Balance"},
                  "hintPanel": {"ref": "Window/Screen/Hint"},
                  "cardPrefab": {"prefab": "Prefabs/Shops/ShopFlex"}}],
                [node("Window", rect(size=(1500, 920)), [image(PANEL)], window)])


def card():
    return node("ShopFlex", rect(size=(1400, 96)),
                [{"type": "LayoutElement", "preferredHeight": 96},
                 {"type": "ShopFlex", "itemBtn": {"ref": "Body"}, "buyBtn": {"ref": "Buy"},
                  "buyBtnText": {"ref": "Buy/Label"}}],
                [node("Border", rect(**STRETCH), [image("#FFFFFFFF", raycast=False)]),
                 node("Body", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(3, 0), size=(-6, -6)),
                      [image(CARD), {"type": "Button"}]),
                 node("Icon", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(80, 80)),
                      [image("#FFFFFFFF", raycast=False)]),
                 label("Name", "", 28, rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(-40, 0), size=(-400, 0)),
                       align="MiddleLeft"),
                 button("Buy", rect(anchor_min=(1, 0.5), pivot=(1, 0.5), pos=(-14, 0), size=(240, 70)), "",
                        [], color="success", size=26)])


def clips():
    return {
        "OnlineShopHide": {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                           "events": [{"time": 0.2, "function": "DestroyMySelf"}]},
        "ScreenTransitionUp": {"length": 0.25, "tracks": [
            {"property": "anchoredPosition", "keys": [[0, [0, -160]], [0.25, [0, -100]]]}]},
    }


def outputs():
    files = {"Prefabs/Shops/OnlineShopPanel.json": panel(), "Prefabs/Shops/ShopFlex.json": card()}
    for name, c in clips().items():
        files["Animations/%s.json" % name] = c
    return {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/shops/make_shop_assets.py")


if __name__ == "__main__":
    sys.exit(main())
