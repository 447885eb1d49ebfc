#!/usr/bin/env python3
"""Writes the shops' window templates, the inventory screen's scene, their clips and their
texts (English and French, into assets/Languages.json):

  assets/Prefabs/Shops/OnlineShopPanel.json   the shop window: category tabs, filters, the card
                                              list, the empty notice, the balance, close
  assets/Prefabs/Shops/ShopFlex.json          one shop card: icon, name, buy button
  assets/Prefabs/Shops/InventoryFlex.json     one owned item on the inventory screen
  assets/Prefabs/Shops/HWSellPanel.json       the sale panel: the item, its price, sell, cancel
  assets/Scenes/Inventory.json                the inventory screen: tabs, filters, rarity bar,
                                              the cards, the empty notice, back
  assets/Animations/OnlineShopHide.json       the window fades out and goes
  assets/Animations/ScreenTransitionUp.json   the list slides in at the first category
  assets/Animations/HWSellPanelHide.json      the sale panel fades out and goes
  assets/Animations/CanvasGroupHide.json      a card's mark fades out

Run it after editing it; with --check it only compares (the test assets_match_source runs it so).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import T as _T  # noqa: E402
from uiassets import STRETCH, binding, button, colour, hidden, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

PANEL = colour("shops.panel")  # opaque: the room is dimmed around the window, not under it
CARD = colour("card")
ACCENT = colour("accentLight")
WINDOW = "OnlineShopPanel"
TAB_IDLE = colour("button")
TAB_ACTIVE = colour("accent")

# The texts of these screens: key -> (English, French).
TEXTS = {
    "shopNoItemHeading": ("{0} IS NOT IN THE SHOP", "{0} N'EST PAS EN BOUTIQUE"),
    "shopNoItemText": ("So far there is no {0} in the store. Wait for it to appear or look in the WORLD SHOP",
                       "Pas encore de {0} en boutique. Attendez son arrivée ou cherchez dans la BOUTIQUE MONDIALE"),
    "inventoryTitle": ("INVENTORY", "INVENTAIRE"),
    "inventoryBack": ("BACK", "RETOUR"),
    "inventoryEmpty": ("Nothing of this kind yet. Parts you buy wait here.",
                       "Rien de ce type pour l'instant. Les pièces achetées vous attendent ici."),
    "inventoryAll": ("ALL", "TOUT"),
    "sellTitle": ("SELL THIS PART?", "VENDRE CETTE PIÈCE ?"),
    "sellCancel": ("CANCEL", "ANNULER"),
    "roomInventory": ("Inventory", "Inventaire"),
}
_TEXTS_EN = {k: v[0] for k, v in TEXTS.items()}


def T(key):
    """The English text of a key: this file's own, else the localization's."""
    return _TEXTS_EN[key] if key in _TEXTS_EN else _T(key)

# The tabs: the category names the shop lists; each tab's caption is the text of
# "shopTab" + its name.
TABS = ["PCCase", "MotherBoard", "CPU", "RAM", "VideoCard", "Drive", "PowerSupply", "Cooler",
        "ThermalGrease", "Software"]


def call(method, argument=None, target="", component="OnlineShopController"):
    c = {"target": {"ref": target}, "method": method, "component": component}
    if argument is not None:
        c["argument"] = argument
    return c


def tab_row(name, r, calls_for, width=138, step=144, x0=30):
    """The category tab row: each tab selects its category on its screen (calls_for) and
    highlights itself on the row; the image on its first child carries its tint."""
    tabs = [button(t, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(x0 + i * step, 0), size=(width, 64)),
                   T("shopTab" + t), calls_for(t) + [call("SetActive", t, name, "InventoryMenuController")],
                   color="shops.clear", size=18, key="shopTab" + t,
                   children=[node("Image", rect(**STRETCH), [image(TAB_IDLE, raycast=False)])])
            for i, t in enumerate(TABS)]
    return node(name.split("/")[-1], r, [{"type": "InventoryMenuController", "ActiveColor": TAB_ACTIVE,
                                          "IdleColor": TAB_IDLE}], tabs)


def panel():
    tabs = tab_row("Window/Tabs", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -110),
                                       size=(0, 64)), lambda t: [call("SelectCategory", t)])
    window = [
        label("Title", T("shopOnlineTitle"), 40, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(30, -24), size=(600, 60)),
              align="MiddleLeft", key="shopOnlineTitle"),
        label("Balance", "$0.00", 36, rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-260, -24), size=(360, 60)),
              color="shops.balance", align="MiddleRight"),
        button("Close", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-30, -24), size=(200, 64)), T("shopClose"),
               [call("Close")], size=26, key="shopClose"),
        tabs,
        button("Filters", rect(anchor_min=(0, 1), pivot=(0, 1), pos=(650, -24), size=(210, 64)), T("filtersButton"),
               [call("FilterButton")], color=ACCENT, size=24, key="filtersButton", active=False),
        node("Screen", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -100), size=(-60, -260)),
             [{"type": "Animation", "clips": ["ScreenTransitionUp"]},
              {"type": "ScrollRect", "content": {"ref": "Window/Screen/Viewport/Content"},
               "viewport": {"ref": "Window/Screen/Viewport"}, "horizontal": False, "movementType": 2}],
             [node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("shops.clear")],
                   [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 600)),
                         [{"type": "VerticalLayoutGroup",
                           "padding": {"left": 12, "right": 12, "top": 12, "bottom": 12},
                           "spacing": 10, "childControlWidth": True, "childControlHeight": False,
                           "childForceExpandWidth": True, "childForceExpandHeight": False}])]),
              node("Loader", rect(size=(100, 100)), [image(ACCENT)], active=False),
              node("NoItemPanel", rect(size=(900, 240)), [image(CARD)],
                   [label("MainText", "", 34, rect(anchor_min=(0, 0.55), anchor_max=(1, 1), size=(-40, 0))),
                    label("Text", "", 24, rect(anchor_min=(0, 0), anchor_max=(1, 0.55), size=(-40, 0)),
                          color="hint")], active=False),
              label("Hint", T("shopChooseCategory"), 30, rect(size=(900, 80)), color="muted",
                    key="shopChooseCategory")]),
    ]
    # The room is dimmed around the window only (four strips), so nothing is drawn twice
    # under it; the window's own invisible image catches the taps outside it.
    w, h = 1500, 920
    dim = "shops.dimAround"
    strips = [
        node("DimTop", rect(anchor_min=(0, 0.5), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, -h / 2)),
             [image(dim, raycast=False)]),
        node("DimBottom", rect(anchor_min=(0, 0), anchor_max=(1, 0.5), pivot=(0.5, 0), size=(0, -h / 2)),
             [image(dim, raycast=False)]),
        node("DimLeft", rect(anchor_min=(0, 0.5), anchor_max=(0.5, 0.5), pivot=(0, 0.5), size=(-w / 2, h)),
             [image(dim, raycast=False)]),
        node("DimRight", rect(anchor_min=(0.5, 0.5), anchor_max=(1, 0.5), pivot=(1, 0.5), size=(-w / 2, h)),
             [image(dim, raycast=False)]),
    ]
    return node(WINDOW, rect(**STRETCH),
                [image("shops.clear"), {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["OnlineShopHide"]}, {"type": "EditorHelper"},
                 {"type": "OnlineShopController",
                  "HWListContent": {"ref": "Window/Screen/Viewport/Content"},
                  "ScreenPanel": {"ref": "Window/Screen"},
                  "NoItemPanel": {"ref": "Window/Screen/NoItemPanel"},
                  "FiltersButton": {"ref": "Window/Filters"},
                  "HWListLoader": {"ref": "Window/Screen/Loader"},
                  "balanceText": {"ref": "Window/Balance"},
                  "hintPanel": {"ref": "Window/Screen/Hint"},
                  "cardPrefab": {"prefab": "Prefabs/Shops/ShopFlex"},
                  "Filters": {"prefab": "Prefabs/HWFiltersPanel"},
                  "comingLaterPrefab": {"prefab": "Prefabs/Room/ComingLater"}}],
                strips + [node("Window", rect(size=(w, h)), [image(PANEL)], window)])


def card():
    return node("ShopFlex", rect(size=(1400, 110)),
                [{"type": "LayoutElement", "preferredHeight": 110},
                 {"type": "ShopFlex", "itemBtn": {"ref": "Body"}, "borderImg": {"ref": "Border"},
                  "itemImg": {"ref": "Icon"}, "nameText": {"ref": "Name"}, "buyBtn": {"ref": "Buy"},
                  "buyBtnText": {"ref": "Buy/Label"}}],
                [node("Body", rect(**STRETCH), [image(CARD), {"type": "Button"}]),
                 # The rarity's colour: a stripe down the card's left edge.
                 node("Border", rect(anchor_min=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5), size=(8, 0)),
                      [image("shops.untinted", raycast=False)]),
                 node("Icon", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(80, 80)),
                      [image("shops.untinted", raycast=False)]),
                 label("Name", "", 28, rect(anchor_min=(0, 0.42), anchor_max=(1, 1), pos=(-40, -4),
                                            size=(-400, 0)),
                       align="MiddleLeft"),
                 # What a player chooses by: socket, memory type, power (the card fills it in).
                 label("Details", "", 24, rect(anchor_min=(0, 0), anchor_max=(1, 0.45), pos=(-40, 8),
                                               size=(-400, 0)),
                       color="shops.details", align="MiddleLeft"),
                 button("Buy", rect(anchor_min=(1, 0.5), pivot=(1, 0.5), pos=(-14, 0), size=(240, 70)), "",
                        [], color="success", size=26)])


# ---------------------------------------------------------------- the inventory screen

INV = "Scene Controller"
INV_PATH = "Canvas/Screen"


def inventory_card():
    """One owned item: its own image is the rarity-coloured frame; a tap opens the sale."""
    return node("InventoryFlex", rect(size=(220, 260)),
                [image("shops.untinted"),
                 {"type": "InventoryFlex", "itemBtn": {"ref": "Body"}, "itemImg": {"ref": "Icon"},
                  "modelTxt": {"ref": "Model"}, "mark": {"ref": "Mark"}}],
                [node("Body", rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(-8, -8)),
                      [image(CARD), {"type": "Button"}]),
                 node("Icon", rect(anchor_min=(0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(150, 150)),
                      [image("shops.untinted", raycast=False)]),
                 label("Model", "", 22, rect(anchor_min=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), pos=(0, 12),
                                             size=(-20, 70)), align="MiddleCenter"),
                 node("Mark", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-10, -10), size=(36, 36)),
                      [image(ACCENT, raycast=False), {"type": "CanvasGroup", "alpha": 0},
                       {"type": "Animation", "clips": ["CanvasGroupShow", "CanvasGroupHide"]}])])


def sell_panel():
    sell = "HWSellController"
    return node("HWSellPanel", rect(**STRETCH),
                [image("shops.saleBackdrop"), {"type": "CanvasGroup"}, {"type": "Animation", "clips": ["HWSellPanelHide"]},
                 {"type": "EditorHelper"},
                 {"type": sell, "HWPanel": {"ref": "Window/Item"}, "SellButton": {"ref": "Window/SellButton"},
                  "CancelButton": {"ref": "Window/CancelButton"}}],
                [node("Window", rect(size=(720, 640)), [image(PANEL)], [
                    label("Title", T("sellTitle"), 36, rect(anchor_min=(0.5, 1), pivot=(0.5, 1), pos=(0, -30),
                                                           size=(640, 60)), key="sellTitle"),
                    node("Item", rect(pos=(0, 50), size=(180, 220))),
                    button("SellButton", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(150, 40), size=(260, 80)),
                           "$0.00", [call("Sell", component=sell)], color="success", size=30, label_name="Text"),
                    button("CancelButton", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(-150, 40), size=(260, 80)),
                           T("sellCancel"), [call("Close", component=sell)], size=30, key="sellCancel",
                           label_name="Text")])])


def inventory_scene():
    inv = lambda m, a=None: call(m, a, INV, "InventoryController")  # noqa: E731
    colour_button = node("ColorButton", rect(size=(64, 64)), [image("shops.untinted"), {"type": "Button"}],
                         [node("Check", rect(size=(28, 28)), [image("shops.untinted", raycast=False)], active=False)],
                         active=False)
    rarity = node("Rarity", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -260),
                                 size=(-80, 72)),
                  [{"type": "InventoryRaritySelector", "colorButtonPrefab": {"ref": INV_PATH + "/Rarity/Templates/ColorButton"},
                    "ColorsPanel": {"ref": INV_PATH + "/Rarity/Colors"},
                    "ButtonAll": {"ref": INV_PATH + "/Rarity/All"}, "Inventory": {"ref": INV}}],
                  [button("All", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), size=(150, 64)), None,
                          [call("ButtonAllPressed", None, INV_PATH + "/Rarity", "InventoryRaritySelector")],
                          color="button", children=[
                              node("Check", rect(**STRETCH), [image(ACCENT, raycast=False)],
                                   [label("Label", T("inventoryAll"), 26, key="inventoryAll")]),
                              hidden(label("Text", T("inventoryAll"), 26, key="inventoryAll"))]),
                   node("Colors", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(170, 0), size=(700, 64)),
                        [{"type": "HorizontalLayoutGroup", "spacing": 14, "childControlWidth": False,
                          "childControlHeight": False, "childForceExpandWidth": False,
                          "childForceExpandHeight": False}]),
                   node("Templates", rect(size=(0, 0)), children=[colour_button], active=False)])
    tabs = tab_row(INV_PATH + "/Tabs", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), pos=(0, -150),
                                           size=(0, 64)),
                   lambda t: [inv("SetCategory", t)], width=170, step=178, x0=40)
    # The motherboards are shown when the screen opens: their tab starts highlighted.
    mb = next(t for t in tabs["children"] if t["name"] == "MotherBoard")
    mb["components"][1]["interactable"] = False
    mb["children"][0]["components"][0]["color"] = TAB_ACTIVE
    screen = node("Screen", rect(**STRETCH), [image("shops.inventoryBackground")], [
        label("Title", T("inventoryTitle"), 48, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(40, -40), size=(700, 80)),
              align="MiddleLeft", key="inventoryTitle"),
        button("CloseButton", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-40, -40), size=(240, 80)), T("inventoryBack"),
               [], size=30, key="inventoryBack"),
        button("FiltersButton", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-300, -40), size=(240, 80)),
               T("filtersButton"), [inv("FilterButton")], color=ACCENT, size=28, key="filtersButton"),
        tabs,
        rarity,
        node("Items", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -170), size=(-80, -380)),
             [image("shops.itemsWell"),
              {"type": "ScrollRect", "content": {"ref": INV_PATH + "/Items/Viewport/Content"},
               "viewport": {"ref": INV_PATH + "/Items/Viewport"}, "horizontal": False, "movementType": 2}],
             [node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("shops.clear")],
                   [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 600)),
                         [{"type": "GridLayoutGroup", "cellSize": [220, 260], "spacing": [18, 18],
                           "padding": {"left": 18, "right": 18, "top": 18, "bottom": 18}}])]),
              label("EmptyInventoryPanel", T("inventoryEmpty"), 32, rect(size=(1200, 120)), color="muted",
                    key="inventoryEmpty")]),
    ])
    canvas = node("Canvas", rect(**STRETCH),
                  [{"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
                                        "matchWidthOrHeight": 0.5}], [screen])
    controller = node(INV, components=[{
        "type": "InventoryController", "CloseButton": {"ref": INV_PATH + "/CloseButton"},
        "ItemsContent": {"ref": INV_PATH + "/Items/Viewport/Content"},
        "EmptyInventoryPanel": {"ref": INV_PATH + "/Items/EmptyInventoryPanel"},
        "cardPrefab": {"prefab": "Prefabs/Shops/InventoryFlex"},
        "FiltersButton": {"ref": INV_PATH + "/FiltersButton"},
        "filtersPrefab": {"prefab": "Prefabs/HWFiltersPanel"},
        "InventoryRaritySelector": {"ref": INV_PATH + "/Rarity"}}])
    with open(os.path.join(ROOT, "Prefabs", "GameController.json"), encoding="utf-8") as f:
        colours = json.load(f)
    registry = node("PrefabsController", components=[{
        "type": "PrefabsController",
        "prefabs": [{"alias": "HWContextMenu", "prefab": {"prefab": "Prefabs/HWContextMenu"}},
                    {"alias": "HWSellPanel", "prefab": {"prefab": "Prefabs/Shops/HWSellPanel"}},
                    {"alias": "FlexHWButton_Overview", "prefab": {"prefab": "Prefabs/FlexOverview"}}]}])
    languages = node("LanguagesService", components=[{
        "type": "LanguagesService",
        "languages": [{"nativeLanguageName": "English", "shortName": "en", "language": 10},
                      {"nativeLanguageName": "Français", "shortName": "fr", "language": 14}]}])
    return {"name": "Inventory", "objects": [languages, registry, colours, canvas, controller]}


def clips():
    return {
        "OnlineShopHide": {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                           "events": [{"time": 0.2, "function": "DestroyMySelf"}]},
        "ScreenTransitionUp": {"length": 0.25, "tracks": [
            {"property": "anchoredPosition", "keys": [[0, [0, -160]], [0.25, [0, -100]]]}]},
        "CanvasGroupHide": {"length": 0.25, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.25, 0]]}]},
        "HWSellPanelHide": {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                            "events": [{"time": 0.2, "function": "DestroyMySelf"}]},
    }


def languages():
    with open(os.path.join(ROOT, "Languages.json"), encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    files = {"Prefabs/Shops/OnlineShopPanel.json": panel(), "Prefabs/Shops/ShopFlex.json": card(),
             "Prefabs/Shops/InventoryFlex.json": inventory_card(), "Prefabs/Shops/HWSellPanel.json": sell_panel(),
             "Scenes/Inventory.json": inventory_scene()}
    for name, c in clips().items():
        files["Animations/%s.json" % name] = c
    out = {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}
    out["Languages.json"] = languages()
    return out


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/shops/make_shop_assets.py")


if __name__ == "__main__":
    sys.exit(main())
