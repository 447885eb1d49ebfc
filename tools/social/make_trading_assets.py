#!/usr/bin/env python3
"""Writes the code trade's window templates and texts (English and French, into
assets/Languages.json):

  assets/Prefabs/Trading/TradingPanel.json   the window the room's trading button opens: the
                                             loading, main (own code, partner's code, find)
                                             and trading (both players, both part lists, send,
                                             decline, accept) frames; the incoming-offer,
                                             success, failure and message notices; close
  assets/Prefabs/Trading/TradeFlex.json      one part on a trading list: the tile, with select
                                             and deselect buttons below it

Run it after editing it; with --check it only compares (the test assets_match_source runs it so).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import STRETCH, at, binding, button, colour, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

PANEL = "social.tradingWindow"
CARD = colour("card")
ACCENT = colour("accentLight")
MUTED = "muted"
GOOD = "social.accept"
BAD = "social.decline"
C = "TradingSystem"

# key -> (English, French)
TEXTS = {
    "tradeTitle": ("CODE TRADE", "ÉCHANGE PAR CODE"),
    "tradeClose": ("CLOSE", "FERMER"),
    "tradeConnecting": ("Connecting to the trading server...", "Connexion au serveur d'échanges..."),
    "tradeYourCode": ("YOUR TRADE CODE", "VOTRE CODE D'ÉCHANGE"),
    "tradeCodeHint": ("Give your code to the player you want to trade with, or type theirs:",
                      "Donnez votre code au joueur avec qui vous voulez échanger, ou saisissez le sien :"),
    "tradePartnerCode": ("Partner's code", "Code du partenaire"),
    "tradeFind": ("FIND PARTNER", "TROUVER"),
    "tradeYouGive": ("YOU GIVE", "VOUS DONNEZ"),
    "tradeYouGet": ("YOU GET", "VOUS RECEVEZ"),
    "tradeSend": ("SEND OFFER", "ENVOYER L'OFFRE"),
    "tradeDecline": ("DECLINE", "REFUSER"),
    "tradeAccept": ("ACCEPT", "ACCEPTER"),
    "tradeIncoming": ("sends you a trade offer", "vous propose un échange"),
    "tradeReview": ("REVIEW", "VOIR"),
    "tradeSucceeded": ("The trade is done: the parts are in your inventory.",
                       "L'échange est fait : les pièces sont dans votre inventaire."),
    "tradeFailed": ("The trade did not take place.", "L'échange n'a pas eu lieu."),
    "tradeOk": ("OK", "OK"),
    "tradeSelect": ("PICK", "CHOISIR"),
    "tradeDeselect": ("DROP", "RETIRER"),
}
_EN = {k: v[0] for k, v in TEXTS.items()}


def T(key):
    return _EN[key]


def call(method):
    return binding("", method, C)


def part_list(name, x):
    """A scrolling grid of part cards, 700 wide."""
    path = "Window/TradingFrame/" + name
    return node(name, at(x, -40, 700, 560),
                [image(CARD), {"type": "ScrollRect", "content": {"ref": path + "/Viewport/Content"},
                               "viewport": {"ref": path + "/Viewport"}, "horizontal": False,
                               "movementType": 2}],
                [node("Viewport", rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(-20, -20)),
                      [image("social.viewport"), {"type": "RectMask2D"}],
                      [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 560)),
                            [{"type": "GridLayoutGroup", "cellSize": [180, 290], "spacing": [14, 14],
                              "padding": {"left": 8, "right": 8, "top": 8, "bottom": 8}}])])])


def header(prefix, x, caption_key):
    return [
        node(prefix + "Avatar", at(x - 290, 330, 96, 96), [image("social.picture", raycast=False)]),
        label(prefix + "UserName", "", 32, at(x - 20, 348, 420, 50), align="MiddleLeft"),
        label(prefix + "Caption", T(caption_key), 26, at(x - 20, 305, 420, 40), color=MUTED, align="MiddleLeft",
              key=caption_key),
    ]


def notice(name, r, kids, color=CARD, active=False):
    return node(name, r, [image(color)], kids, active=active)


def result_notice(name, key, color):
    return notice(name, at(0, -380, 1000, 110), [
        label("Text", T(key) if key else "", 28, at(-90, 0, 760, 90), align="MiddleLeft", key=key),
        button("Ok", at(400, 0, 150, 70), T("tradeOk"), [call("DismissResult")], size=26, key="tradeOk"),
    ], color)


def panel():
    loading = node("LoadingFrame", rect(**STRETCH), [], [
        node("Spinner", at(0, 40, 90, 90), [image(ACCENT, raycast=False)]),
        label("Text", T("tradeConnecting"), 30, at(0, -60, 900, 60), color=MUTED, key="tradeConnecting"),
    ])
    field = node("CodeInput", at(-130, -110, 520, 90),
                 [image("social.codeInput"), {"type": "InputField", "textComponent": {"ref": "Window/MainFrame/CodeInput/Text"},
                                       "placeholder": {"ref": "Window/MainFrame/CodeInput/Placeholder"},
                                       "characterLimit": 12}],
                 [label("Placeholder", T("tradePartnerCode"), 34, at(0, 0, 480, 80), color=MUTED,
                        key="tradePartnerCode"),
                  label("Text", "", 40, at(0, 0, 480, 80))])
    main = node("MainFrame", rect(**STRETCH), [], [
        label("CodeCaption", T("tradeYourCode"), 28, at(0, 250, 900, 50), color=MUTED, key="tradeYourCode"),
        label("UserCode", "", 96, at(0, 160, 900, 120), color="social.ownCode"),
        label("CodeHint", T("tradeCodeHint"), 28, at(0, 20, 1200, 60), key="tradeCodeHint"),
        field,
        button("StartButton", at(300, -110, 300, 90), T("tradeFind"), color=ACCENT, size=30, key="tradeFind"),
    ], active=False)
    trading = node("TradingFrame", rect(**STRETCH), [], header("Own", -370, "tradeYouGive") +
                   header("Oponent", 370, "tradeYouGet") + [
        part_list("OwnItemList", -370),
        part_list("FriendItemList", 370),
        button("SendTrade", at(0, -375, 360, 84), T("tradeSend"), color=ACCENT, size=30, key="tradeSend"),
        node("ConfirmButtons", at(0, -375, 800, 84), [], [
            button("DeclineButton", at(-200, 0, 300, 84), T("tradeDecline"), color=BAD, size=30, key="tradeDecline"),
            button("AcceptButton", at(200, 0, 300, 84), T("tradeAccept"), color=GOOD, size=30, key="tradeAccept"),
        ], active=False),
    ], active=False)
    # In the title row, between the title and the close button, so that it hides neither
    # frame's controls.
    incoming = notice("InputTrade", at(0, 416, 680, 84), [
        node("InputAvatar", at(-295, 0, 64, 64), [image("social.picture", raycast=False)]),
        label("InputUserName", "", 26, at(-95, 14, 320, 36), align="MiddleLeft"),
        label("Caption", T("tradeIncoming"), 20, at(-95, -18, 320, 30), color=MUTED, align="MiddleLeft",
              key="tradeIncoming"),
        button("AcceptInputTrade", at(245, 0, 170, 64), T("tradeReview"), color=ACCENT, size=24, key="tradeReview"),
    ], "social.incoming")
    window = node("Window", rect(size=(1600, 940)), [image(PANEL)], [
        label("Title", T("tradeTitle"), 40, at(30, -24, 700, 60, anchor=(0, 1), pivot=(0, 1)), align="MiddleLeft",
              key="tradeTitle"),
        button("Close", at(-30, -24, 200, 64, anchor=(1, 1), pivot=(1, 1)), T("tradeClose"), [call("Close")],
               size=26, key="tradeClose"),
        loading, main, trading, incoming,
        result_notice("AcceptedTrade", "tradeSucceeded", "social.tradeSucceeded"),
        result_notice("FailedTrade", "tradeFailed", "social.tradeFailed"),
        result_notice("MessageTrade", None, "social.tradeMessage"),
    ])
    refs = {
        "selectFlexPrefab": {"prefab": "Prefabs/Trading/TradeFlex"},
        "overviewFlexPrefab": {"prefab": "Prefabs/FlexOverview"},
        "LoadingFrame": "Window/LoadingFrame", "MainFrame": "Window/MainFrame",
        "TradingFrame": "Window/TradingFrame", "UserCode": "Window/MainFrame/UserCode",
        "CodeInput": "Window/MainFrame/CodeInput", "StartButton": "Window/MainFrame/StartButton",
        "InputTrade": "Window/InputTrade", "AcceptedTrade": "Window/AcceptedTrade",
        "FailedTrade": "Window/FailedTrade", "MessageTrade": "Window/MessageTrade",
        "MessageTradeText": "Window/MessageTrade/Text", "InputAvatar": "Window/InputTrade/InputAvatar",
        "InputUserName": "Window/InputTrade/InputUserName",
        "AcceptInputTrade": "Window/InputTrade/AcceptInputTrade",
        "OwnItemListContent": "Window/TradingFrame/OwnItemList/Viewport/Content",
        "FriendItemListContent": "Window/TradingFrame/FriendItemList/Viewport/Content",
        "SendTrade": "Window/TradingFrame/SendTrade", "ConfirmButtons": "Window/TradingFrame/ConfirmButtons",
        "DeclineButton": "Window/TradingFrame/ConfirmButtons/DeclineButton",
        "AcceptButton": "Window/TradingFrame/ConfirmButtons/AcceptButton",
        "OponentAvatar": "Window/TradingFrame/OponentAvatar", "OwnAvatar": "Window/TradingFrame/OwnAvatar",
        "OponentUserName": "Window/TradingFrame/OponentUserName", "OwnUserName": "Window/TradingFrame/OwnUserName",
    }
    controller = {"type": C}
    for k, v in refs.items():
        controller[k] = v if isinstance(v, dict) else {"ref": v}
    return node("TradingPanel", rect(**STRETCH), [image("social.backdrop"), controller], [window])


def trade_flex():
    """The tile of a part on a trading list: the overview tile's look, the pick and drop
    buttons under it; the tile shrinks a little while the part is picked."""
    w = 180
    return node("TradeFlex", rect(size=(w, 290)), [
        image("social.clear"),
        {"type": "Animation", "clips": ["FlexTradeMark", "FlexTradeUnmark"]},
        {"type": "SelectableFlex", "borderImg": {"ref": "Tile/Border"}, "blurImg": {"ref": "Tile/Blur"},
         "itemImg": {"ref": "Tile/Icon"}, "itemBtn": {"ref": "Tile"}, "modelTxt": {"ref": "Tile/Model"},
         "manufacturerImg": {"ref": "Tile/Maker"}, "selectBtn": {"ref": "Select"},
         "deselectBtn": {"ref": "Deselect"}, "selectionAnimation": {"ref": ""}},
    ], [
        node("Tile", rect(anchor_min=(0.5, 1), pivot=(0.5, 1), size=(w, 220)),
             [image("social.clear"), {"type": "Button", "transition": 0}], [
            node("Border", rect(**STRETCH), [image("social.tileBorder", raycast=False)]),
            node("Face", rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(-8, -8)), [image(PANEL, raycast=False)]),
            node("Blur", at(0, 22, 150, 150), [image("social.picture", raycast=False), {"type": "CanvasGroup", "alpha": 0.3}]),
            node("Icon", at(0, 22, 140, 140), [image("social.picture", raycast=False, preserveAspect=True)]),
            node("Maker", at(0, 0, 1, 1), [image("social.clear", raycast=False)], active=False),
            label("Model", "", 20, rect(anchor_min=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), pos=(0, 8), size=(-12, 46)),
                  richText=True),
        ]),
        button("Select", rect(anchor_min=(0, 0), pivot=(0, 0), size=(86, 56)), T("tradeSelect"), color=GOOD, size=18,
               key="tradeSelect"),
        button("Deselect", rect(anchor_min=(1, 0), pivot=(1, 0), size=(86, 56)), T("tradeDeselect"), color=BAD,
               size=18, key="tradeDeselect"),
    ])


def languages():
    with open(os.path.join(ROOT, "Languages.json"), encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def dump(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def outputs():
    return {"Prefabs/Trading/TradingPanel.json": dump(panel()),
            "Prefabs/Trading/TradeFlex.json": dump(trade_flex()),
            "Languages.json": languages()}


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/social/make_trading_assets.py")


if __name__ == "__main__":
    sys.exit(main())
