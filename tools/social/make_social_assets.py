#!/usr/bin/env python3
"""Writes the friends screen (assets/Scenes/Friends.json, build index 2): the search by exact
user name with its statuses, the three lists of player plates (friends, requests received,
requests sent), the accept panel, the dialog panel (header for a friend or the world chat,
message bubbles, the text bar and the two offer bars) and the inactive templates the
screen copies (plate, bubbles, spacer). Also the screen's texts, in English and French,
into assets/Languages.json.

    make_social_assets.py          write what differs
    make_social_assets.py --check  write nothing; exit 1 naming what is out of date
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from uiassets import at, binding, colour, image, node, rect, text, translator, write_outputs  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
C = "Canvas"
# The offer bars' buttons call the friend-trade operations once those are built.
TRADE = True

TEXTS = {
    "roomFriends": ("Friends", "Amis"),
    "friendsTitle": ("Friends", "Amis"),
    "friendsBack": ("Back", "Retour"),
    "friendsWorldChat": ("World chat", "Chat mondial"),
    "friendsSearchHint": ("Exact user name", "Nom d'utilisateur exact"),
    "friendsSendRequest": ("Send request", "Envoyer la demande"),
    "friendsNotFound": ("No player has this name", "Aucun joueur ne porte ce nom"),
    "friendsRequestSent": ("Request sent", "Demande envoyée"),
    "friendsRequestFailed": ("The request could not be sent. Try again.",
                             "La demande n'a pas pu être envoyée. Réessayez."),
    "friendsList": ("Friends", "Amis"),
    "friendsReceived": ("Requests received", "Demandes reçues"),
    "friendsSent": ("Requests sent", "Demandes envoyées"),
    "friendsWantsToBeFriend": ("wants to be your friend", "veut devenir votre ami"),
    "friendsAccept": ("Accept", "Accepter"),
    "friendsLater": ("Later", "Plus tard"),
    "friendsLoading": ("Loading…", "Chargement…"),
    "friendsNoMessages": ("No messages yet. Say hello!", "Pas encore de messages. Dites bonjour !"),
    "friendsMessageHint": ("Write a message", "Écrire un message"),
    "friendsSend": ("Send", "Envoyer"),
    "friendsClose": ("Close", "Fermer"),
    "friendsTradeAccepted": ("Trade accepted", "Échange accepté"),
    "friendsTradeDeclined": ("Trade declined", "Échange refusé"),
    "friendsIncomingOffer": ("Your friend offers a trade", "Votre ami propose un échange"),
    "friendsViewOffer": ("View offer", "Voir l'offre"),
    "friendsOutgoingOffer": ("Your trade offer is waiting", "Votre offre d'échange est en attente"),
    "friendsWithdraw": ("Withdraw", "Retirer"),
    "friendsNoDialog": ("You have no dialog with this friend yet.",
                        "Vous n'avez pas encore de dialogue avec cet ami."),
    "friendsDialogFailed": ("The dialog could not be loaded.", "Le dialogue n'a pas pu être chargé."),
    "friendsMessageTooLong": ("The message is too long.", "Le message est trop long."),
    "friendsMessageFailed": ("The message was not sent.", "Le message n'a pas été envoyé."),
    "friendsTrade": ("Trade", "Échanger"),
    "friendsSendOffer": ("Send offer", "Envoyer l'offre"),
    "friendsDecline": ("Decline", "Refuser"),
    "friendsTradeNotHeld": ("A part of the offer is no longer there; the offer was declined.",
                            "Une pièce de l'offre n'est plus là ; l'offre a été refusée."),
    "friendsTradeGone": ("This offer is no longer open.", "Cette offre n'est plus ouverte."),
    "friendsTradeFailed": ("The trade could not be completed. Nothing was exchanged.",
                           "L'échange n'a pas pu aboutir. Rien n'a été échangé."),
    "friendsAcceptFailed": ("The request could not be accepted. Try again.",
                            "La demande n'a pas pu être acceptée. Réessayez."),
}


def en(key):
    return TEXTS[key][0]


def fill(inset=0):
    r = rect((0, 0), (1, 1), size=(-2 * inset, -2 * inset))
    return r


def lbl(name, key, r, size="body", color="text", align="MiddleCenter", active=True):
    return node(name, r, [text(en(key), size, color, align), translator(key)], active=active)


def plain(name, r, size="body", color="text", align="MiddleLeft"):
    # A text the screen sets (names, messages): never markup.
    return node(name, r, [text("", size, color, align, richText=False)])


def btn(name, key, r, method, color="button", arg=None, kids=(), caption_name="Text", active=True):
    calls = [binding(C, method, "FriendsController", arg)] if method else []
    children = [lbl(caption_name, key, fill(), "button")] + list(kids)
    return node(name, r, [image(color), {"type": "Button", "onClick": calls}], children, active=active)


def loading_circle():
    return node("LoadingCircle", at(0, 0, 48, 48), [image("social.loading", raycast=False)], active=False)


def field(name, r, hint_key, limit):
    path = "%s/%s" % (r["__path"], name) if "__path" in r else None
    r = {k: v for k, v in r.items() if k != "__path"}
    return node(name, r, [image("social.input"), {
        "type": "InputField", "characterLimit": limit,
        "textComponent": {"ref": path + "/Text"}, "placeholder": {"ref": path + "/Placeholder"}}], [
        node("Text", fill(16), [text("", "body", "text", "MiddleLeft", richText=False)]),
        lbl("Placeholder", hint_key, fill(16), "body", "muted", "MiddleLeft")])


def vlist(name, r, spacing=12, align="UpperCenter"):
    return node(name, r, [{"type": "VerticalLayoutGroup", "spacing": spacing, "childAlignment": align,
                           "childControlWidth": False, "childControlHeight": False,
                           "childForceExpandWidth": False, "childForceExpandHeight": False}])


def header():
    back = btn("CloseButton", "friendsBack", at(40, -40, 220, 90, (0, 1), pivot=(0, 1)), "Close", "social.secondary")
    world = btn("WorldChatButton", "friendsWorldChat", at(-40, -40, 320, 90, (1, 1), pivot=(1, 1)),
                "OpenWorldChat", "accent")
    title = lbl("Title", "friendsTitle", at(0, -40, 600, 90, (0.5, 1), pivot=(0.5, 1)), "title", "textBright")
    return [back, title, world]


def search():
    base = C + "/SearchPanel"
    r = at(-170, 0, 760, 96)
    r["__path"] = base
    kids = [
        field("SearchInputField", r, "friendsSearchHint", 64),
        btn("SearchButton", "friendsSendRequest", at(390, 0, 360, 96), "SendFriendRequest", "success",
            kids=[loading_circle()]),
        lbl("UserNotFoundStatus", "friendsNotFound", at(0, -80, 1200, 50), "label", "social.warning", active=False),
        lbl("SentStatus", "friendsRequestSent", at(0, -80, 1200, 50), "label", "social.positive", active=False),
        lbl("SearchFailedStatus", "friendsRequestFailed", at(0, -80, 1200, 50), "label", "social.failure",
            active=False),
    ]
    return node("SearchPanel", at(0, -200, 1500, 110, (0.5, 1), pivot=(0.5, 1)), [], kids)


def lists():
    cols = []
    for i, (head, key, panel) in enumerate([("FriendsHeader", "friendsList", "FriendsPanel"),
                                             ("InputFriendsHeader", "friendsReceived", "InputFriends"),
                                             ("OutputFriendsHeader", "friendsSent", "OutputFriends")]):
        x = (i - 1) * 600
        cols.append(node("Column%d" % i, at(x, 0, 560, 640, (0.5, 1), pivot=(0.5, 1)),
                         [image("card")], [
            lbl(head, key, at(0, -10, 520, 60, (0.5, 1), pivot=(0.5, 1)), "heading", "textBright", active=False),
            vlist(panel, at(0, -80, 520, 540, (0.5, 1), pivot=(0.5, 1)))]))
    return node("Content", at(0, -360, 1800, 640, (0.5, 1), pivot=(0.5, 1)), [], cols)


def accept_panel():
    main = node("MainPanel", at(0, 40, 760, 460), [image("card")], [
        node("Avatar", at(0, 120, 160, 160), [image("social.picture", preserveAspect=True)]),
        plain("UserName", at(0, 0, 700, 60), "heading", "textBright", "MiddleCenter"),
        lbl("Question", "friendsWantsToBeFriend", at(0, -55, 700, 50), "label", "dim"),
        btn("AcceptButton", "friendsAccept", at(-170, -150, 300, 90), "ApplyResultByConfirmPanel", "success",
            arg=True),
        btn("DeclineButton", "friendsLater", at(170, -150, 300, 90), "ApplyResultByConfirmPanel", "social.secondary",
            arg=False)])
    return node("AcceptInvitationPanel", fill(), [image("backdrop")], [main], active=False)


def dialog_panel():
    base = C + "/DialogPanel/InputFieldComplementPanel"
    fr = at(-290, 0, 960, 90)
    fr["__path"] = base
    bars = [
        node("InputFieldComplementPanel", at(0, 60, 1600, 110, (0.5, 0), pivot=(0.5, 0)), [image("card")], [
            field("MessageInputField", fr, "friendsMessageHint", 500),
            btn("TradeButton", "friendsTrade", at(330, 0, 240, 90), "CreateNewTrade", "social.trade"),
            btn("DialogSubmitButton", "friendsSend", at(625, 0, 310, 90), "SendMessage", "accent",
                kids=[loading_circle()])]),
        node("InputTradeComplementPanel", at(0, 60, 1600, 110, (0.5, 0), pivot=(0.5, 0)), [image("card")], [
            lbl("Text", "friendsIncomingOffer", at(-250, 0, 900, 90), "body", "text", "MiddleLeft"),
            btn("OpenInputTradeButton", "friendsViewOffer", at(560, 0, 360, 90), TRADE and "OpenInputTrade", "success",
                caption_name="Label")], active=False),
        node("OutputTradeComplementPanel", at(0, 60, 1600, 110, (0.5, 0), pivot=(0.5, 0)), [image("card")], [
            lbl("Text", "friendsOutgoingOffer", at(-250, 0, 900, 90), "body", "text", "MiddleLeft"),
            btn("DeclineOutputTradeButton", "friendsWithdraw", at(560, 0, 360, 90), TRADE and "DeclineOutputTrade",
                "danger", caption_name="Label", kids=[node("Image", at(0, 0, 10, 10), [], active=True),
                                                      loading_circle()])], active=False),
    ]
    heads = [
        node("UserInfoPanel", at(0, -40, 900, 120, (0.5, 1), pivot=(0.5, 1)), [], [
            node("Avatar", at(-200, 0, 110, 110), [image("social.picture", preserveAspect=True)]),
            plain("NickName", at(190, 0, 600, 80), "title", "textBright")]),
        node("WorldChatInfoPanel", at(0, -40, 900, 120, (0.5, 1), pivot=(0.5, 1)), [], [
            lbl("Text", "friendsWorldChat", fill(), "title", "textBright")], active=False),
        btn("CloseDialogButton", "friendsClose", at(-40, -40, 220, 90, (1, 1), pivot=(1, 1)), "CloseDialogPanel",
            "social.secondary"),
    ]
    body = [
        node("MessagesBox", at(0, -190, 1600, 660, (0.5, 1), pivot=(0.5, 1)), [image("social.messages")], [
            vlist("MessagesPanel", at(0, -20, 1560, 620, (0.5, 1), pivot=(0.5, 1)), 10, "UpperLeft")]),
        lbl("DialogLoadingCircle", "friendsLoading", at(0, 40, 600, 60), "body", "dim"),
        lbl("NoMessagePanel", "friendsNoMessages", at(0, 40, 900, 60), "body", "dim", active=False),
    ]
    return node("DialogPanel", fill(), [image("pageBackground")], heads + body + bars, active=False)


def trade_panel():
    sides = []
    for side, x, who in (("Friend", -450, "Friend"), ("Own", 450, "Own")):
        sides.append(node("%sSide" % side, at(x, -60, 820, 720, (0.5, 1), pivot=(0.5, 1)), [image("card")], [
            node("Avatar", at(-330, -60, 100, 100, (0.5, 1)), [image("social.picture", preserveAspect=True)]),
            plain("UserName", at(60, -60, 620, 80, (0.5, 1)), "heading", "textBright"),
            vlist("Items", at(0, -130, 780, 570, (0.5, 1), pivot=(0.5, 1)), 8),
            lbl("Loading", "friendsLoading", at(0, 0, 600, 60), "body", "dim")]))
    buttons = [
        btn("SendButton", "friendsSendOffer", at(0, 60, 420, 96, (0.5, 0), pivot=(0.5, 0)), "SendTrade", "success",
            caption_name="Image", kids=[loading_circle()]),
        node("ConfirmButtonsPanel", at(0, 60, 900, 96, (0.5, 0), pivot=(0.5, 0)), [], [
            btn("AcceptButton", "friendsAccept", at(-230, 0, 400, 96), "AcceptTrade", "success"),
            btn("DeclineButton", "friendsDecline", at(230, 0, 400, 96), "DeclineTrade", "danger")], active=False),
        btn("CloseTradeButton", "friendsClose", at(-40, -40, 220, 90, (1, 1), pivot=(1, 1)), "CloseTradePanel",
            "social.secondary"),
    ]
    body = node("Sides", at(0, -110, 1800, 740, (0.5, 1), pivot=(0.5, 1)), [], sides)
    return node("TradePanel", fill(), [image("pageBackground")], [body] + buttons, active=False)


def templates():
    plate = node("FriendPlate", at(0, 0, 500, 96), [image("row"), {"type": "Button"}, {"type": "FriendPlate"}], [
        node("Image", at(-190, 0, 76, 76), [image("social.picture", preserveAspect=True)]),
        plain("Text", at(50, 0, 360, 80), "body", "textBright")])
    out = node("OutputMessage", at(0, 0, 1540, 80), [], [
        node("Message Panel", at(-10, 0, 900, 76, (1, 0.5), pivot=(1, 0.5)), [image("social.message")], [
            plain("Message Text", fill(14), "label", "textWhite")])])
    inp = node("InputMessage", at(0, 0, 1540, 80), [], [
        node("Panel", at(10, 0, 1000, 80, (0, 0.5), pivot=(0, 0.5)), [], [
            node("Image", at(40, 0, 70, 70, (0, 0.5)), [image("social.picture", preserveAspect=True)]),
            node("Message Panel", at(90, 0, 900, 76, (0, 0.5), pivot=(0, 0.5)), [image("row")], [
                plain("Message Text", fill(14), "label", "text")])])])
    acc = node("TradeAccepted", at(0, 0, 1540, 60), [], [
        lbl("Text", "friendsTradeAccepted", fill(), "label", "social.positive")])
    can = node("TradeCanceled", at(0, 0, 1540, 60), [], [
        lbl("Text", "friendsTradeDeclined", fill(), "label", "social.warning")])
    space = node("SpaceMessage", at(0, 0, 1540, 16), [])
    item = node("TradeItem", at(0, 0, 760, 64), [image("row"), {"type": "Button"}], [
        plain("Text", at(-30, 0, 660, 56), "label", "text"),
        node("Mark", at(-36, 0, 40, 40, (1, 0.5)), [image("success", raycast=False)], active=False)])
    return node("Templates", at(0, 0, 10, 10), [], [plate, out, inp, acc, can, space, item], active=False)


def ref(path):
    return {"ref": C + "/" + path}


def controller():
    t = "Templates/"
    d = "DialogPanel/"
    return {"type": "FriendsController",
            "DialogPanel": ref("DialogPanel"), "UserInfoPanel": ref(d + "UserInfoPanel"),
            "WorldChatInfoPanel": ref(d + "WorldChatInfoPanel"),
            "FriendsHeader": ref("Content/Column0/FriendsHeader"),
            "InputFriendsHeader": ref("Content/Column1/InputFriendsHeader"),
            "OutputFriendsHeader": ref("Content/Column2/OutputFriendsHeader"),
            "AcceptInvitationPanel": ref("AcceptInvitationPanel"),
            "SearchInputField": ref("SearchPanel/SearchInputField"),
            "SearchButton": ref("SearchPanel/SearchButton"),
            "UserNotFoundStatus": ref("SearchPanel/UserNotFoundStatus"),
            "SentStatus": ref("SearchPanel/SentStatus"),
            "SearchFailedStatus": ref("SearchPanel/SearchFailedStatus"),
            "FriendsPanel": ref("Content/Column0/FriendsPanel"),
            "InputFriends": ref("Content/Column1/InputFriends"),
            "OutputFriends": ref("Content/Column2/OutputFriends"),
            "FriendPlatePrefab": ref(t + "FriendPlate"), "Content": ref("Content"),
            "MessagesPanel": ref(d + "MessagesBox/MessagesPanel"),
            "MessageInputField": ref(d + "InputFieldComplementPanel/MessageInputField"),
            "InputMessagePrefab": ref(t + "InputMessage"), "OutputMessagePrefab": ref(t + "OutputMessage"),
            "TradeCanceledPrefab": ref(t + "TradeCanceled"), "TradeAcceptedPrefab": ref(t + "TradeAccepted"),
            "SpaceMessagePrefab": ref(t + "SpaceMessage"),
            "DialogLoadingCircle": ref(d + "DialogLoadingCircle"), "NoMessagePanel": ref(d + "NoMessagePanel"),
            "DialogSubmitButton": ref(d + "InputFieldComplementPanel/DialogSubmitButton"),
            "InputFieldComplementPanel": ref(d + "InputFieldComplementPanel"),
            "InputTradeComplementPanel": ref(d + "InputTradeComplementPanel"),
            "OutputTradeComplementPanel": ref(d + "OutputTradeComplementPanel"),
            "TradeButton": ref(d + "InputFieldComplementPanel/TradeButton"),
            "tradePanel": ref("TradePanel"),
            "tradeFriendAvatar": ref("TradePanel/Sides/FriendSide/Avatar"),
            "tradeOwnAvatar": ref("TradePanel/Sides/OwnSide/Avatar"),
            "tradeFriendUserName": ref("TradePanel/Sides/FriendSide/UserName"),
            "tradeOwnUserName": ref("TradePanel/Sides/OwnSide/UserName"),
            "FriendItemListLoadingCircle": ref("TradePanel/Sides/FriendSide/Loading"),
            "OwnItemListLoadingCircle": ref("TradePanel/Sides/OwnSide/Loading"),
            "FriendItemListContent": ref("TradePanel/Sides/FriendSide/Items"),
            "OwnItemListContent": ref("TradePanel/Sides/OwnSide/Items"),
            "SendButton": ref("TradePanel/SendButton"),
            "DeclineOutputTradeButton": ref(d + "OutputTradeComplementPanel/DeclineOutputTradeButton"),
            "ConfirmButtonsPanel": ref("TradePanel/ConfirmButtonsPanel"),
            "TradeItemPrefab": ref(t + "TradeItem"),
            "DialogMessagesStorageCount": 5}


def scene():
    canvas = node(C, fill(), [{"type": "Canvas"},
                              {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
                               "matchWidthOrHeight": 0.5},
                              controller()],
                  [node("Background", fill(), [image("pageBackground", raycast=False)])] + header() +
                  [search(), lists(), dialog_panel(), trade_panel(), accept_panel(), templates()])
    camera = {"name": "Main Camera", "tag": "MainCamera",
              "transform": {"position": [0, 0, -10], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
              "components": [{"type": "Camera", "backgroundColor": colour("social.cameraBackground")}]}
    return {"name": "Friends", "objects": [camera, canvas]}


def languages():
    p = os.path.join(ASSETS, "Languages.json")
    with open(p, encoding="utf-8") as f:
        doc = json.load(f)
    for key, (e, fr) in TEXTS.items():
        doc["en"][key] = e
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    return {"Scenes/Friends.json": json.dumps(scene(), indent=1, ensure_ascii=False) + "\n",
            "Languages.json": languages()}


if __name__ == "__main__":
    sys.exit(write_outputs(ASSETS, outputs(), "--check" in sys.argv, "tools/social/make_social_assets.py"))
