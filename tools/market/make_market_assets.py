#!/usr/bin/env python3
"""Writes the market windows' templates, clips, pictures and texts (English and French, into
assets/Languages.json):

  assets/Prefabs/Shops/DarkNetPanel.json        the dark-net market: the offer, its price and
                                                chance, faster shipping, the shipment's
                                                countdown and its result
  assets/Prefabs/Shops/ExchangingPanel.json     the coin exchange: the amount, its dollar value,
                                                quick amounts, the balances and the rate
  assets/Prefabs/Shops/InnovationBoxPanel.json  the innovation box: open for a gem, the
                                                countdown, the prize
  assets/Sprites/Market/*.png                   the box, the coin and the courier, drawn here
  assets/Animations/ExchangingPanelHide.json, InnovationBoxOpen.json, InnovationBoxHide.json

Run it after editing it; with --check it only compares (the test assets_match_source).
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from pngwrite import png  # noqa: E402
from uiassets import STRETCH, at, binding, button, colour, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# The pictures' own colours (their pixels, not the windows'): the innovation box, its lid and
# ribbon, the coin's rim and bar, the courier's parcel, its tape and its motion lines.
PICTURE = {"box": (63, 169, 245, 255), "lid": (45, 130, 200, 255), "gold": (242, 194, 48, 255),
           "coinRim": (242, 153, 48, 255), "coinBar": (255, 255, 255, 255), "parcel": (176, 132, 84, 255),
           "tape": (120, 88, 52, 255), "motion": (200, 210, 220, 255)}

# The texts of these windows: key -> (English, French).
TEXTS = {
    "darkNetTitle": ("DARK NET", "DARK NET"),
    "darkNetOverview": ("Overview", "Aperçu"),
    "darkNetRating": ("Rating", "Note"),
    "darkNetWear": ("Wear", "Usure"),
    "darkNetFaster": ("Faster shipping", "Livraison rapide"),
    "darkNetShippingTime": ("Shipping time", "Délai de livraison"),
    "darkNetShipping": ("The courier is on the way...", "Le coursier est en route..."),
    "darkNetResult": ("Shipment", "Livraison"),
    "darkNetLocked": ("The dark net opens at a higher level", "Le dark net s'ouvre à un niveau plus élevé"),
    "exchangeTitle": ("COIN EXCHANGE", "BUREAU DE CHANGE"),
    "exchangeSell": ("Bitcoin to sell", "Bitcoins à vendre"),
    "exchangeGet": ("Dollars you get", "Dollars obtenus"),
    "exchangeRate": ("Dollars per bitcoin", "Dollars par bitcoin"),
    "exchangeBalance": ("Your balance", "Votre solde"),
    "exchangeButton": ("Exchange", "Échanger"),
    "innovationBoxTitle": ("INNOVATION BOX", "BOÎTE D'INNOVATION"),
    "innovationBoxOpen": ("Open for 1 gem", "Ouvrir pour 1 gemme"),
    "innovationBoxFree": ("Free", "Gratuit"),
    "innovationBoxRest": ("The box rests", "La boîte se repose"),
    "innovationBoxEmpty": ("The box is empty: no part of its rarities is on sale.",
                           "La boîte est vide : aucune pièce de ses raretés n'est en vente."),
    "marketClose": ("Close", "Fermer"),
}


def T(key):
    return TEXTS[key][0]


def tr(name, key, size, r, **kw):
    return label(name, T(key), size, r, key=key, **kw)


def backdrop(name, components, children, clips, show=True):
    anim = {"type": "Animation", "clips": (["CanvasGroupShow"] if show else []) + clips}
    if show:
        anim.update({"clip": "CanvasGroupShow", "playAutomatically": True})
    return node(name, rect(**STRETCH), [image("backdrop"), {"type": "CanvasGroup"}, anim,
                                        {"type": "EditorHelper"}] + components, children)


def bar(name, x, y, w, colour):
    return node(name, at(x, y, w, 18), [image("market.bar", raycast=False)], [
        node("Fill", rect(**STRETCH), [image(colour, raycast=False, imageType=3, fillMethod=0, fillAmount=1)])])


def dark_net():
    C = "DarkNetController"
    W = "Window"
    left = node("LeftPanel", at(-300, -10, 460, 420), [image("card")], [
        tr("RatingLabel", "darkNetRating", "small", at(0, 150, 400, 40), color="muted", align="MiddleLeft"),
        bar("Rating", 0, 115, 400, "gold"),
        tr("WearLabel", "darkNetWear", "small", at(0, 70, 400, 40), color="muted", align="MiddleLeft"),
        bar("Wear", 0, 35, 400, "success"),
        tr("ShippingTimeLabel", "darkNetShippingTime", "small", at(0, -20, 400, 40), color="muted",
           align="MiddleLeft"),
        label("ShippingTime", "10:00", "heading", at(0, -65, 400, 50), align="MiddleLeft"),
        button("Faster", at(0, -150, 400, 76), None, [], children=[
            node("Box", at(-165, 0, 44, 44), [image("market.bar", raycast=False)], [
                node("Check", at(0, 0, 30, 30), [image("success", raycast=False)], active=False)]),
            tr("Label", "darkNetFaster", "label", at(30, 0, 320, 60), align="MiddleLeft")]),
    ])
    right = node("RightPanel", at(250, -10, 560, 420), [image("card")], [
        node("Indicator", at(0, 195, 560, 10), [image("market.tinted", raycast=False)]),
        node("Icon", at(0, 60, 240, 240), [image("market.picture", raycast=False, preserveAspect=True)]),
        label("Header", "", "heading", at(0, -100, 520, 56)),
        button("Overview", at(0, -170, 300, 64), T("darkNetOverview"), [], key="darkNetOverview", size="label"),
    ])
    shipping = node("ShippingPanel", at(-300, -10, 460, 420), [image("card")], [
        tr("State", "darkNetShipping", "label", at(0, 110, 420, 80)),
        node("CourierIcon", at(0, 10, 120, 120), [image("market.picture", raycast=False,
                                                        sprite="Sprites/Market/Courier")]),
        label("TimeLeft", "00:00", "title", at(0, -90, 420, 60)),
        node("Progress", at(0, -150, 400, 22), [image("market.bar", raycast=False)], [
            node("Fill", rect(**STRETCH), [image("accent", raycast=False, imageType=3, fillMethod=0, fillAmount=0)])]),
    ], active=False)
    result = node("ShippingResultPanel", at(-300, -10, 460, 420), [image("card")], [
        tr("Title", "darkNetResult", "label", at(0, 90, 420, 50), color="muted"),
        label("Status", "", "title", at(0, 10, 420, 80)),
    ], active=False)
    locked = node("Locked", at(0, -250, 84, 84), [
        {"type": "LockedByLvlHandler", "hexagonBig": {"ref": W + "/Locked"},
         "hexagonSmall": {"ref": W + "/Locked/Inner"}, "requiredLvlTxt": {"ref": W + "/Locked/Value"}},
        image("market.picture", sprite="Sprites/Stats/LevelBadge", preserveAspect=True)], [
        node("Inner", at(0, 0, 70, 70), [image("market.picture", sprite="Sprites/Stats/LevelBadge",
                                               preserveAspect=True)]),
        label("Value", "0", 36, at(0, 0, 84, 84)),
        tr("Note", "darkNetLocked", "small", at(0, -62, 700, 36), color="muted")], active=False)
    win = node(W, at(0, 0, 1320, 760), [image("market.window")], [
        node("Fade", at(0, 372, 1320, 16), [image("market.fade", raycast=False)]),
        tr("Title", "darkNetTitle", "title", at(0, 320, 900, 70), color="success"),
        left, right, shipping, result,
        button("Previous", at(-610, -10, 70, 120), "<", [], size="heading"),
        button("Next", at(610, -10, 70, 120), ">", [], size="heading"),
        button("Buy", at(250, -290, 400, 90), "", [], label_name="Text", color="accent", size="heading"),
        locked,
        button("Close", at(590, 330, 110, 64), T("marketClose"), [binding("", "Close", C)],
               size="small", key="marketClose"),
    ])
    handler = {"type": C, "ShippingCanceledColor": colour("market.shippingCanceled"), "ColorTransitionSpeed": 0.08,
               "DestinationTime": 600, "FasterDestinationTime": 120, "requiredLvl": 15,
               "Check": {"ref": W + "/LeftPanel/Faster/Box/Check"},
               "HWIcon": {"ref": W + "/RightPanel/Icon"}, "FadeColor": {"ref": W + "/Fade"},
               "PreviousButton": {"ref": W + "/Previous"}, "NextButton": {"ref": W + "/Next"},
               "lockedByLvl": {"ref": W + "/Locked"}, "LeftPanel": {"ref": W + "/LeftPanel"},
               "OverviewButton": {"ref": W + "/RightPanel/Overview"},
               "RatingProgressImage": {"ref": W + "/LeftPanel/Rating/Fill"},
               "WearProgressImage": {"ref": W + "/LeftPanel/Wear/Fill"},
               "RightPanel": {"ref": W + "/RightPanel"}, "HWHeader": {"ref": W + "/RightPanel/Header"},
               "Indicator": {"ref": W + "/RightPanel/Indicator"},
               "FasterShippingButton": {"ref": W + "/LeftPanel/Faster"}, "BuyButton": {"ref": W + "/Buy"},
               "BuyText": {"ref": W + "/Buy/Text"}, "ShippingTime": {"ref": W + "/LeftPanel/ShippingTime"},
               "ShippingPanel": {"ref": W + "/ShippingPanel"},
               "ShippingTimeLeft": {"ref": W + "/ShippingPanel/TimeLeft"},
               "ShippingState": {"ref": W + "/ShippingPanel/State"},
               "ShippingProgress": {"ref": W + "/ShippingPanel/Progress/Fill"},
               "ShippingResultPanel": {"ref": W + "/ShippingResultPanel"},
               "ShippingResultStatus": {"ref": W + "/ShippingResultPanel/Status"}}
    return backdrop("DarkNetPanel", [handler], [win], ["OnlineShopHide"])


def field(name, r, placeholder, content_type, read_only=False):
    comps = [image("market.bar"), {"type": "InputField", "textComponent": {"ref": "Window/%s/Text" % name},
                                  "placeholder": {"ref": "Window/%s/Placeholder" % name},
                                  "contentType": content_type, "readOnly": read_only}]
    return node(name, r, comps, [
        label("Placeholder", placeholder, "heading", at(0, 0, 540, 70), color="muted", align="MiddleLeft"),
        label("Text", "", "heading", at(0, 0, 540, 70), align="MiddleLeft")])


def exchanging():
    C = "ExchangingController"
    W = "Window"
    options = node("AdditionOptions", at(0, -90, 900, 80), [{"type": "HorizontalLayoutGroup", "spacing": 16,
                                                              "childAlignment": 4, "childControlWidth": False,
                                                              "childControlHeight": False}],
                   [button("Option%d" % i, at(0, 0, 190, 70), text, [], label_name="Text", size="label")
                    for i, text in enumerate(["+0,01", "+0,1", "X2", "MAX", "0"])])
    win = node(W, at(0, 0, 1100, 700), [image("window")], [
        tr("Title", "exchangeTitle", "title", at(0, 290, 900, 70)),
        tr("SellLabel", "exchangeSell", "label", at(-260, 200, 520, 40), color="muted", align="MiddleLeft"),
        field("BTC", at(-260, 140, 520, 80), "0.00010", 3),
        tr("GetLabel", "exchangeGet", "label", at(290, 200, 460, 40), color="muted", align="MiddleLeft"),
        field("USD", at(290, 140, 460, 80), "", 3, read_only=True),
        tr("RateLabel", "exchangeRate", "small", at(-260, 60, 520, 40), color="muted", align="MiddleLeft"),
        label("Rate", "0", "label", at(290, 60, 460, 40), color="gold", align="MiddleLeft"),
        options,
        tr("BalanceLabel", "exchangeBalance", "small", at(-260, -180, 520, 40), color="muted", align="MiddleLeft"),
        node("Balances", at(190, -180, 600, 40), [], [
            node("CoinIcon", at(-280, 0, 40, 40), [image("market.picture", raycast=False,
                                                         sprite="Sprites/Market/Coin")]),
            label("BTC", "0.00000", "label", at(-130, 0, 240, 40), color="gold", align="MiddleLeft"),
            label("USD", "0.00", "label", at(150, 0, 260, 40), color="success", align="MiddleLeft")]),
        button("Exchange", at(0, -270, 380, 90), T("exchangeButton"), [binding("", "ExchangeBTCToUSD", C)],
               key="exchangeButton", color="success", size="heading"),
        button("Close", at(470, 290, 110, 64), T("marketClose"), [binding("", "Close", C)], size="small",
               key="marketClose"),
    ])
    handler = {"type": C, "BTCToUSD": 10000, "USDToBTC": 0.0001,
               "BTCToUSD_BTC": {"ref": W + "/BTC"}, "BTCToUSD_USD": {"ref": W + "/USD"},
               "USDToBTC_BTC_PlaceHolder": {"ref": W + "/BTC/Placeholder"},
               "BTCToUSD_ExchangeButton": {"ref": W + "/Exchange"},
               "USDBalance": {"ref": W + "/Balances/USD"}, "BTCBalance": {"ref": W + "/Balances/BTC"},
               "ExchangeRate_BTCToUSD": {"ref": W + "/Rate"}, "AdditionOptions": {"ref": W + "/AdditionOptions"}}
    return backdrop("ExchangingPanel", [handler], [win], ["ExchangingPanelHide"])


def innovation_box():
    C = "InnovationBoxController"
    W = "Window"
    free = button("Free", at(-220, -250, 320, 84), T("innovationBoxFree"), [], key="innovationBoxFree",
                  after=[node("LoadingCircle", at(0, 0, 48, 48), [image("market.loading", raycast=False)],
                              active=False)])
    free["components"].append({"type": "ButtonLoading"})
    prize = node("Prize", at(0, 20, 520, 360), [image("card")], [
        node("Fade", rect(**STRETCH), [image("market.prizeFade", raycast=False)]),
        node("Colour", at(0, 165, 520, 12), [image("market.tinted", raycast=False)]),
        node("Icon", at(0, 30, 220, 220), [image("market.picture", raycast=False, preserveAspect=True)]),
        label("ShortName", "", "heading", at(0, -130, 500, 56)),
    ], active=False)
    win = node(W, at(0, 0, 1000, 700), [image("window")], [
        tr("Title", "innovationBoxTitle", "title", at(0, 290, 900, 70)),
        node("Box", at(0, 20, 300, 300), [image("market.picture", raycast=False,
                                                sprite="Sprites/Market/InnovationBox")]),
        prize,
        dict(label("Timer", "00:59", "title", at(0, -262, 500, 60), color="gold"), active=False,
             children=[tr("Label", "innovationBoxRest", "small", at(0, 48, 500, 36), color="muted")]),
        free,
        button("Buy", at(180, -250, 420, 84), T("innovationBoxOpen"), [], key="innovationBoxOpen", color="accent"),
        button("Close", at(420, 290, 110, 64), T("marketClose"), [binding("", "Close", C)], size="small",
               key="marketClose"),
    ])
    handler = {"type": C, "TimerText": {"ref": W + "/Timer"}, "FreeButton": {"ref": W + "/Free"},
               "BuyButton": {"ref": W + "/Buy"}, "FadeImage": {"ref": W + "/Prize/Fade"},
               "HWButtonColor": {"ref": W + "/Prize/Colour"}, "ShortName": {"ref": W + "/Prize/ShortName"},
               "HWIcon": {"ref": W + "/Prize/Icon"}}
    p = backdrop("InnovationBoxPanel", [{"type": "Button", "onClick": []}, handler], [win],
                 ["InnovationBoxOpen", "InnovationBoxHide"])
    return p


def clips():
    hide = {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
            "events": [{"time": 0.2, "function": "DestroyMySelf"}]}
    # The window stays opaque (the clip replaces its fade-in if that still runs).
    opened = {"length": 0.6, "tracks": [
        {"property": "alpha", "keys": [[0, 1], [0.6, 1]]},
        {"path": "Window/Box", "property": "active", "keys": [[0, 1], [0.3, 0]]},
        {"path": "Window/Box", "property": "scale", "keys": [[0, [1, 1, 1]], [0.3, [1.3, 1.3, 1]]]},
        {"path": "Window/Prize", "property": "active", "keys": [[0, 0], [0.3, 1]]},
        {"path": "Window/Prize", "property": "scale", "keys": [[0.3, [0.6, 0.6, 1]], [0.6, [1, 1, 1]]]}]}
    return {"ExchangingPanelHide": hide, "InnovationBoxHide": hide, "InnovationBoxOpen": opened}


def picture(kind):
    """64x64 pictures: the innovation box (a lidded box with a ribbon), the coin (a gold disc with
    a bar) and the courier (a parcel with motion lines)."""
    n = 64
    out = bytearray()
    for y in range(n):
        for x in range(n):
            c = (0, 0, 0, 0)
            if kind == "InnovationBox":
                if 8 <= x < 56 and 22 <= y < 58:
                    c = PICTURE["box"]
                if 4 <= x < 60 and 14 <= y < 24:
                    c = PICTURE["lid"]
                if 28 <= x < 36 and 14 <= y < 58:
                    c = PICTURE["gold"]
                if (x - 24) ** 2 + (y - 9) ** 2 < 30 or (x - 40) ** 2 + (y - 9) ** 2 < 30:
                    c = PICTURE["gold"]
            elif kind == "Coin":
                d = math.hypot(x - 31.5, y - 31.5)
                if d < 29:
                    c = PICTURE["coinRim"] if d > 24 else PICTURE["gold"]
                    if 28 <= x < 36 and 16 <= y < 48:
                        c = PICTURE["coinBar"]
            else:  # Courier
                if 26 <= x < 58 and 18 <= y < 50:
                    c = PICTURE["parcel"]
                    if 40 <= x < 44:
                        c = PICTURE["tape"]
                for row in (24, 34, 44):
                    if row <= y < row + 3 and 4 + (row - 24) // 2 <= x < 22:
                        c = PICTURE["motion"]
            out += bytes(c)
    return png(n, n, bytes(out))


def languages():
    with open(os.path.join(ROOT, "Languages.json"), encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    files = {"Prefabs/Shops/DarkNetPanel.json": dark_net(),
             "Prefabs/Shops/ExchangingPanel.json": exchanging(),
             "Prefabs/Shops/InnovationBoxPanel.json": innovation_box()}
    for name, c in clips().items():
        files["Animations/%s.json" % name] = c
    out = {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}
    for kind in ("InnovationBox", "Coin", "Courier"):
        out["Sprites/Market/%s.png" % kind] = picture(kind)
    out["Languages.json"] = languages()
    return out


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/market/make_market_assets.py")


if __name__ == "__main__":
    sys.exit(main())
