#!/usr/bin/env python3
"""Writes the companies screen's scene and its texts (English and French, into
assets/Languages.json):

  assets/Scenes/Companies.json   the 17 companies with their member counts, join and buy; a
                                 member's company: members, cups, the battle's status and the
                                 invest buttons, the daily prize, leaving, the company chat,
                                 and the popup of the last battle's result

Run it after editing it; with --check it only compares (the test assets_match_source runs it so).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import STRETCH, button, colour, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
SCREEN = "Canvas/Screen"
C = "CompaniesScreen"
PANEL = "#171C24FF"
ROW = "#212834FF"
ACCENT = colour("accentLight")

# key -> (English, French)
TEXTS = {
    "roomCompanies": ("Companies", "Entreprises"),
    "companiesTitle": ("COMPANIES", "ENTREPRISES"),
    "companiesBack": ("BACK", "RETOUR"),
    "companiesLoading": ("Loading the companies...", "Chargement des entreprises..."),
    "companiesLoadFailed": ("The companies could not be loaded. Try again later.",
                            "Impossible de charger les entreprises. Réessayez plus tard."),
    "companiesPick": ("Join a company or buy one that has no owner.",
                      "Rejoignez une entreprise ou achetez-en une sans propriétaire."),
    "companyJoin": ("JOIN", "REJOINDRE"),
    "companyBuy": ("BUY · 30 GEMS", "ACHETER · 30 GEMMES"),
    "companyMembers": ("Members", "Membres"),
    "companyCups": ("Cups", "Coupes"),
    "companyBattle": ("COMPANY BATTLE", "BATAILLE D'ENTREPRISES"),
    "companyNoBattle": ("No company battle is running.", "Aucune bataille d'entreprises en cours."),
    "companyStatus": ("{0}: {1}\nLeader: {2}", "{0} : {1}\nEn tête : {2}"),
    "companyTimeLeft": ("Time left", "Temps restant"),
    "companyInvestReputation": ("INVEST 250 REPUTATION", "INVESTIR 250 DE RÉPUTATION"),
    "companyInvestGem": ("INVEST 1 GEM", "INVESTIR 1 GEMME"),
    "companyLeave": ("LEAVE", "QUITTER"),
    "companyChatTitle": ("COMPANY CHAT", "DISCUSSION DE L'ENTREPRISE"),
    "companyChatSend": ("SEND", "ENVOYER"),
    "companyChatYou": ("You", "Vous"),
    "companyChatEmpty": ("No messages yet.", "Aucun message pour l'instant."),
    "companyChatFailed": ("The message could not be sent; it is still there to send again.",
                          "Le message n'a pas pu être envoyé ; il reste là pour un nouvel essai."),
    "companyChatPlaceholder": ("Write a message...", "Écrivez un message..."),
    "companyPrizeCollect": ("COLLECT PRIZE", "RÉCUPÉRER LE PRIX"),
    "companyPrizeWaitTime": ("WAITING FOR THE TIME", "EN ATTENTE DE L'HEURE"),
    "companyInvestNoTime": ("The time is not known yet; try again in a moment.",
                            "L'heure n'est pas encore connue ; réessayez dans un instant."),
    "companyPrizeGot": ("You received {0}.", "Vous avez reçu {0}."),
    "companyPrizeNone": ("Your company has no part to give as a prize.",
                         "Votre entreprise n'a aucune pièce à offrir."),
    "companyPrizeNotYet": ("The next prize is not ready yet.", "Le prochain prix n'est pas encore prêt."),
    "companyPrizeInBattle": ("No prize while a benchmark battle is on.",
                             "Pas de prix pendant une bataille de benchmark."),
    "companyInventoryTab": ("INVENTORY", "INVENTAIRE"),
    "companyChatTab": ("CHAT", "DISCUSSION"),
    "companyInventoryTitle": ("SHARED PARTS", "PIÈCES PARTAGÉES"),
    "companyInventoryShared": ("In the company's inventory", "Dans l'inventaire de l'entreprise"),
    "companyInventoryOwn": ("Your parts", "Vos pièces"),
    "companyInventoryEmpty": ("The company has no parts yet.", "L'entreprise n'a encore aucune pièce."),
    "companyWithdraw": ("TAKE", "PRENDRE"),
    "companyDeposit": ("GIVE", "DONNER"),
    "companyInventoryFull": ("Inventory is full", "L'inventaire est plein"),
    "companyInventoryGone": ("Another member took that part first.", "Un autre membre a pris cette pièce avant vous."),
    "companyInventoryFailed": ("The part could not be moved; nothing changed.",
                               "La pièce n'a pas pu être déplacée ; rien n'a changé."),
    "companyInventoryInBattle": ("Not while a benchmark battle is on.", "Pas pendant une bataille de benchmark."),
    "companyMembersOpen": ("MEMBERS", "MEMBRES"),
    "companyPromote": ("MODERATOR", "MODÉRATEUR"),
    "companyDemote": ("MEMBER", "MEMBRE"),
    "companyKick": ("REMOVE", "RETIRER"),
    "companyRoleOwner": ("Owner", "Propriétaire"),
    "companyRoleModer": ("Moderator", "Modérateur"),
    "companyRoleParticipant": ("Member", "Membre"),
    "companyMemberFailed": ("The change was refused; nothing changed.", "Le changement a été refusé ; rien n'a changé."),
    "companyResultTitle": ("BATTLE RESULT", "RÉSULTAT DE LA BATAILLE"),
    "companyResultWinner": ("Winner: {0}\nPrize pool: {1} BTC", "Gagnant : {0}\nCagnotte : {1} BTC"),
    "companyResultReward": ("Your share: {0} BTC", "Votre part : {0} BTC"),
    "companyResultOk": ("OK", "OK"),
    "companyFull": ("The company is full [{0} / {1}]", "L'entreprise est complète [{0} / {1}]"),
    "companyJoinFailed": ("Joining did not succeed; nothing was charged.",
                          "L'adhésion a échoué ; rien n'a été débité."),
    "companyLeaveFailed": ("Leaving did not succeed; you are still a member.",
                           "Le départ a échoué ; vous êtes toujours membre."),
    "companyUpdate": ("Please update to the latest version in Google Play! [{0}]",
                      "Veuillez installer la dernière version depuis Google Play ! [{0}]"),
    "companyInvestNoCompany": ("You are in no company.", "Vous n'êtes dans aucune entreprise."),
    "companyInvestBusy": ("An investment is on its way.", "Un investissement est en cours."),
    "companyReputationLimit": ("You reached reputation investment limit [ 10000 / 10000 ] for today",
                               "Limite d'investissement de réputation atteinte [ 10000 / 10000 ] pour aujourd'hui"),
    "companyGemLimit": ("You reached gem investment limit [ 10 / 10 ] for today",
                        "Limite d'investissement de gemmes atteinte [ 10 / 10 ] pour aujourd'hui"),
    "companyNotEnoughReputation": ("You have not enough reputation to boost company in battle",
                                   "Pas assez de réputation pour soutenir l'entreprise dans la bataille"),
    "companyNotEnoughGems": ("You have not enough gems to boost company in battle",
                             "Pas assez de gemmes pour soutenir l'entreprise dans la bataille"),
    "companyInvestFailed": ("The investment could not be saved; nothing was taken.",
                            "L'investissement n'a pas pu être enregistré ; rien n'a été pris."),
}


def T(key):
    return TEXTS[key][0]


def call(method):
    return {"target": {"ref": C}, "method": method, "component": C}


def at(x, y, w, h, amin=(0.5, 0.5), pivot=(0.5, 0.5)):
    return rect(anchor_min=amin, pivot=pivot, pos=(x, y), size=(w, h))


def hidden(n):
    n["active"] = False
    return n


def row_template():
    return hidden(node("Row", rect(size=(560, 120)), [image(ROW)], [
        label("Name", "", 30, at(-110, 24, 320, 50), align="MiddleLeft"),
        label("Members", "0 / 300", "body", at(-120, -26, 300, 40), color="muted", align="MiddleLeft"),
        button("Join", at(170, 26, 200, 52), T("companyJoin"), color="accent", size=24, key="companyJoin"),
        button("Buy", at(170, -30, 200, 44), T("companyBuy"), color=ACCENT, size=20, key="companyBuy"),
    ]))


def list_panel():
    return hidden(node("ListPanel", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -60), size=(-80, -260)), [], [
        label("Hint", T("companiesPick"), "body", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                                     size=(0, 50)), color="muted", key="companiesPick"),
        node("Content", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -35), size=(0, -70)),
             [{"type": "GridLayoutGroup", "cellSize": [580, 120], "spacing": [20, 16],
               "padding": {"left": 0, "right": 0, "top": 0, "bottom": 0}}]),
        node("Templates", rect(size=(0, 0)), [], [row_template()]),
    ]))


def company_panel():
    left = node("Info", at(-620, 0, 560, 760), [image(PANEL)], [
        label("CompanyName", "", 64, at(0, 300, 520, 90), key=None),
        label("MembersCaption", T("companyMembers"), "body", at(-120, 190, 240, 50), color="muted",
              align="MiddleLeft", key="companyMembers"),
        label("MembersIndicator", "0 / 300", "heading", at(120, 190, 240, 50), align="MiddleRight"),
        label("CupsCaption", T("companyCups"), "body", at(-120, 130, 240, 50), color="muted",
              align="MiddleLeft", key="companyCups"),
        label("CupsIndicator", "0", "heading", at(120, 130, 240, 50), align="MiddleRight"),
        button("MembersButton", at(0, 50, 440, 70), T("companyMembersOpen"), [call("OpenMembers")], color=ACCENT,
               size=24, key="companyMembersOpen"),
        button("PrizeButton", at(0, -60, 440, 90), None, [call("CollectPrize")], color="success",
               children=[label("PrizeText", "", 28, key=None)]),
        button("LeaveButton", at(0, -300, 440, 80), T("companyLeave"), [call("Leave")], color="#8E3B3BFF", size=28,
               key="companyLeave"),
    ])
    battle = node("Battle", at(0, 0, 600, 760), [image(PANEL)], [
        label("Title", T("companyBattle"), "heading", at(0, 320, 560, 60), key="companyBattle"),
        label("NoBattlePanel", T("companyNoBattle"), "body", at(0, 120, 520, 120), color="muted",
              key="companyNoBattle"),
        hidden(node("StatusPanel", at(0, 120, 560, 300), [], [
            label("StatusText", "", "heading", at(0, 60, 540, 140)),
            label("TimeCaption", T("companyTimeLeft"), "body", at(0, -40, 540, 40), color="muted",
                  key="companyTimeLeft"),
            label("TimeLeft", "", "heading", at(0, -90, 540, 50)),
        ])),
        hidden(button("InvestRating", at(0, -160, 480, 84), T("companyInvestReputation"), [call("MakeRatingInvest")],
                      color="accent", size=26, key="companyInvestReputation")),
        hidden(button("InvestGem", at(0, -270, 480, 84), T("companyInvestGem"), [call("MakeGemInvest")],
                      color=ACCENT, size=26, key="companyInvestGem")),
    ])
    chat = node("Chat", at(620, 0, 560, 760), [image(PANEL)], [
        label("Title", T("companyChatTitle"), "heading", at(-80, 320, 360, 60), key="companyChatTitle"),
        button("InventoryTab", at(190, 320, 160, 56), T("companyInventoryTab"), [call("OpenInventory")],
               color=ACCENT, size=20, key="companyInventoryTab"),
        label("MessagesText", "", "body", at(0, 40, 500, 480), align="LowerLeft"),
        node("Input", at(-70, -290, 380, 84), [image("#0E1116FF"), {"type": "InputField",
                                                                  "textComponent": {"ref": SCREEN + "/CompanyPanel/Chat/Input/Text"},
                                                                  "placeholder": {"ref": SCREEN + "/CompanyPanel/Chat/Input/Placeholder"}}], [
            label("Placeholder", T("companyChatPlaceholder"), "body", at(0, 0, 350, 70), color="muted",
                  align="MiddleLeft", key="companyChatPlaceholder"),
            label("Text", "", "body", at(0, 0, 350, 70), align="MiddleLeft"),
        ]),
        button("SendButton", at(200, -290, 140, 84), T("companyChatSend"), [call("SendMessage")], color="accent",
               size=24, key="companyChatSend"),
    ])
    def item_row(name, caption, key, method):
        return hidden(node(name, rect(size=(500, 56)), [image(ROW)], [
            label("ShortName", "", 22, at(-80, 0, 320, 50), align="MiddleLeft"),
            button("Action", at(170, 0, 150, 46), caption, [], color="accent", size=20, key=key)]))

    def rows(name, y, title, key):
        return node(name, at(0, y, 520, 300), [], [
            label("Title", T(key), "body", at(0, 130, 500, 40), color="muted", key=key),
            node("Content", at(0, -20, 500, 250), [{"type": "VerticalLayoutGroup", "spacing": 6}]),
        ])

    inventory = hidden(node("Inventory", at(620, 0, 560, 760), [image(PANEL)], [
        label("Title", T("companyInventoryTitle"), "heading", at(-80, 320, 360, 60), key="companyInventoryTitle"),
        button("ChatTab", at(190, 320, 160, 56), T("companyChatTab"), [call("OpenChat")], color=ACCENT, size=20,
               key="companyChatTab"),
        rows("Shared", 120, "companyInventoryShared", "companyInventoryShared"),
        label("NoInventory", T("companyInventoryEmpty"), "body", at(0, 120, 500, 60), color="muted",
              key="companyInventoryEmpty"),
        rows("Own", -220, "companyInventoryOwn", "companyInventoryOwn"),
        node("Templates", rect(size=(0, 0)), [], [
            item_row("WithdrawRow", T("companyWithdraw"), "companyWithdraw", "Withdraw"),
            item_row("DepositRow", T("companyDeposit"), "companyDeposit", "Deposit")]),
    ]))
    return hidden(node("CompanyPanel", rect(anchor_min=(0.5, 0.5), pos=(0, -50), size=(1800, 800)), [],
                       [left, battle, chat, inventory]))


def members_panel():
    def small(name, x, key, color):
        return button(name, at(x, 0, 130, 44), T(key), [], color=color, size=18, key=key)
    row = hidden(node("MemberRow", rect(size=(900, 56)), [image(ROW)], [
        label("Name", "", 24, at(-260, 0, 360, 50), align="MiddleLeft"),
        label("Role", "", 20, at(-20, 0, 160, 50), color="muted", align="MiddleLeft"),
        small("Promote", 140, "companyPromote", "accent"),
        small("Demote", 280, "companyDemote", ACCENT),
        small("Kick", 400, "companyKick", "#8E3B3BFF")]))
    return hidden(node("MembersPanel", rect(**STRETCH), [image("#000000B0")], [
        node("Window", at(0, 0, 1000, 760), [image("window")], [
            label("Title", T("companyMembers"), "heading", at(0, 330, 900, 60), key="companyMembers"),
            node("Content", at(0, 0, 920, 560), [{"type": "VerticalLayoutGroup", "spacing": 8}]),
            node("Templates", rect(size=(0, 0)), [], [row]),
            button("Close", at(0, -320, 260, 76), T("companyResultOk"), [call("CloseMembers")], color="accent",
                   key="companyResultOk"),
        ])]))


def result_panel():
    return hidden(node("ResultPanel", rect(**STRETCH), [image("#000000B0")], [
        node("Window", at(0, 0, 760, 460), [image("window")], [
            label("Title", T("companyResultTitle"), "heading", at(0, 160, 700, 70), key="companyResultTitle"),
            label("ResultText", "", "heading", at(0, 10, 700, 200)),
            button("Ok", at(0, -160, 260, 80), T("companyResultOk"), [call("CloseResult")], color="accent",
                   key="companyResultOk"),
        ])]))


def scene():
    screen = node("Screen", rect(**STRETCH), [image("#101318FF")], [
        label("Title", T("companiesTitle"), 48, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(40, -40), size=(700, 80)),
              align="MiddleLeft", key="companiesTitle"),
        button("CloseButton", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-40, -40), size=(240, 80)),
               T("companiesBack"), [call("Close")], size=30, key="companiesBack"),
        label("LoadingPanel", T("companiesLoading"), "heading", at(0, 0, 1000, 100), key="companiesLoading"),
        hidden(label("ErrorPanel", T("companiesLoadFailed"), "heading", at(0, 0, 1200, 100),
                     key="companiesLoadFailed")),
        list_panel(),
        company_panel(),
        members_panel(),
        result_panel(),
    ])
    canvas = node("Canvas", rect(**STRETCH),
                  [{"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
                                        "matchWidthOrHeight": 0.5}], [screen])
    p = SCREEN + "/"
    cp = p + "CompanyPanel/"
    refs = {
        "LoadingPanel": p + "LoadingPanel", "ErrorPanel": p + "ErrorPanel", "ListPanel": p + "ListPanel",
        "ListContent": p + "ListPanel/Content", "RowTemplate": p + "ListPanel/Templates/Row",
        "CompanyPanel": p + "CompanyPanel", "CompanyName": cp + "Info/CompanyName",
        "MembersIndicator": cp + "Info/MembersIndicator", "CupsIndicator": cp + "Info/CupsIndicator",
        "NoBattlePanel": cp + "Battle/NoBattlePanel", "StatusPanel": cp + "Battle/StatusPanel",
        "StatusText": cp + "Battle/StatusPanel/StatusText", "TimeLeft": cp + "Battle/StatusPanel/TimeLeft",
        "InvestRating": cp + "Battle/InvestRating", "InvestGem": cp + "Battle/InvestGem",
        "LeaveButton": cp + "Info/LeaveButton", "MessagesText": cp + "Chat/MessagesText",
        "InputFieldMessage": cp + "Chat/Input", "SendButton": cp + "Chat/SendButton",
        "PrizeButton": cp + "Info/PrizeButton", "PrizeText": cp + "Info/PrizeButton/PrizeText",
        "ChatPanel": cp + "Chat", "InventoryPanel": cp + "Inventory",
        "InventoryContent": cp + "Inventory/Shared/Content", "DepositContent": cp + "Inventory/Own/Content",
        "NoInventory": cp + "Inventory/NoInventory", "WithdrawRow": cp + "Inventory/Templates/WithdrawRow",
        "DepositRow": cp + "Inventory/Templates/DepositRow",
        "MembersPanel": p + "MembersPanel", "MembersContent": p + "MembersPanel/Window/Content",
        "MemberRow": p + "MembersPanel/Window/Templates/MemberRow",
        "ResultPanel": p + "ResultPanel", "ResultText": p + "ResultPanel/Window/ResultText",
    }
    controller = node(C, components=[dict({"type": C}, **{k: {"ref": v} for k, v in refs.items()})])
    languages = node("LanguagesService", components=[{
        "type": "LanguagesService",
        "languages": [{"nativeLanguageName": "English", "shortName": "en", "language": 10},
                      {"nativeLanguageName": "Français", "shortName": "fr", "language": 14}]}])
    return {"name": "Companies", "objects": [languages, canvas, controller]}


def languages():
    with open(os.path.join(ROOT, "Languages.json"), encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    return {"Scenes/Companies.json": json.dumps(scene(), indent=2, ensure_ascii=False) + "\n",
            "Languages.json": languages()}


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/companies/make_company_assets.py")


if __name__ == "__main__":
    sys.exit(main())
