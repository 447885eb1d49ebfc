#!/usr/bin/env python3
"""Writes the companies screen's scene and its texts (English and French, into
assets/Languages.json):

  assets/Scenes/Companies.json   the 17 companies with their member counts, join and buy; a
                                 member's company: members (with their search), cups, the
                                 battle's status and the invest buttons, the battle view with
                                 every company's points, the daily prize, leaving, the company
                                 chat, the shared inventory with its part cards and deposit
                                 panel, the popup of the last battle's result; the all-time
                                 rating and the company-gem panel
  assets/Animations/...          the screen's clips: the battle view's blinks and the panels'
                                 hide clips

Run it after editing it; with --check it only compares (the test assets_match_source runs it so).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import STRETCH, at, button, colour, hidden, image, label, node, rect, text, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
SCREEN = "Canvas/Screen"
C = "CompaniesScreen"
PANEL = "companies.window"
ROW = "companies.row"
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
    "companyInventoryShared": ("In the company's inventory", "Inventaire de l'entreprise"),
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
    "companyResultWinner": ("Winner: {0}", "Gagnant : {0}"),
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
    "companyBattleView": ("RANKING", "CLASSEMENT"),
    "companyBattleWaitTime": ("A company battle is on; the time left is not known yet.",
                              "Une bataille d'entreprises est en cours ; le temps restant n'est pas encore connu."),
    "companyViewYours": ("Your company", "Votre entreprise"),
    "companyViewLeader": ("Leading company", "Entreprise en tête"),
    "companyViewPrize": ("Prize pool: {0} BTC", "Cagnotte : {0} BTC"),
    "companyViewLoading": ("Loading the investments...", "Chargement des investissements..."),
    "companyClose": ("CLOSE", "FERMER"),
    "companyRatingOpen": ("RATING", "CLASSEMENT"),
    "companyRatingTitle": ("ALL-TIME RATING", "CLASSEMENT GÉNÉRAL"),
    "companyRatingReputation": ("Reputation", "Réputation"),
    "companyRatingOwner": ("Owner", "Propriétaire"),
    "companyGemsOpen": ("GEMS", "GEMMES"),
    "companyGemsTitle": ("COMPANY GEMS", "GEMMES D'ENTREPRISE"),
    "companyGemsBalance": ("Company gems", "Gemmes d'entreprise"),
    "companyGemsPieces": ("Pieces of the next gem", "Fragments de la prochaine gemme"),
    "companyFreePieces": ("FREE PIECES", "FRAGMENTS GRATUITS"),
    "companyDepositOpen": ("DEPOSIT A PART", "DÉPOSER UNE PIÈCE"),
    "companyDepositTitle": ("CHOOSE A PART TO DEPOSIT", "CHOISISSEZ UNE PIÈCE À DÉPOSER"),
    "companyInventoryLoading": ("Loading...", "Chargement..."),
    "companyMembersSearch": ("Search by name...", "Rechercher par nom..."),
}

# The screen's clips: a label's blink when its value changes, and the panels' hide clips
# (fade out, then hidden).
def blink(length=0.4):
    return {"length": length, "tracks": [{"property": "scale", "keys": [
        [0, [1, 1, 1]], [length / 2, [1.18, 1.18, 1]], [length, [1, 1, 1]]]}]}


def fade_hide(length=0.2):
    return {"length": length, "tracks": [{"property": "alpha", "keys": [[0, 1], [length, 0]]}],
            "events": [{"time": length, "function": "DisableMySelf"}]}


CLIPS = {"CompanyValuesBlink": blink(), "StatusScoreBlink": blink(), "BattleViewHide": fade_hide(),
         "DepositPanelHide": fade_hide(), "CompanyCoinsPanelHide": fade_hide(),
         "RatingPanelHide": fade_hide(), "BattleResultPanelHide": fade_hide()}


def T(key):
    return TEXTS[key][0]


def call(method):
    return {"target": {"ref": C}, "method": method, "component": C}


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


def scroll_grid(name, parent, r, cell=(220, 260), spacing=(18, 18)):
    """A scrolled grid of part cards (or rows) under parent/name/Viewport/Content."""
    path = parent + "/" + name
    return node(name, r, [image("companies.input"),
                          {"type": "ScrollRect", "content": {"ref": path + "/Viewport/Content"},
                           "viewport": {"ref": path + "/Viewport"}, "horizontal": False, "movementType": 2}],
                [node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("companies.clear")],
                      [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 300)),
                            [{"type": "GridLayoutGroup", "cellSize": list(cell), "spacing": list(spacing),
                              "padding": {"left": 12, "right": 12, "top": 12, "bottom": 12}}])])])


def overlay(name, size, children, clip=None):
    """A window over the screen; with clip, it fades out by that clip when closed."""
    comps = [image("companies.backdrop")]
    if clip:
        comps += [{"type": "CanvasGroup"}, {"type": "EditorHelper"}, {"type": "Animation", "clips": [clip]}]
    return hidden(node(name, rect(**STRETCH), comps, [node("Window", at(0, 0, *size), [image("window")], children)]))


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
        button("LeaveButton", at(0, -300, 440, 80), T("companyLeave"), [call("Leave")], color="companies.leave",
               size=28,
               key="companyLeave"),
    ])
    battle = node("Battle", at(0, 0, 600, 760), [image(PANEL)], [
        label("Title", T("companyBattle"), "heading", at(0, 320, 560, 60), key="companyBattle"),
        label("NoBattlePanel", T("companyNoBattle"), "body", at(0, 120, 520, 120), color="muted",
              key="companyNoBattle"),
        hidden(label("BattleWaitTime", T("companyBattleWaitTime"), "body", at(0, 120, 520, 120), color="muted",
                     key="companyBattleWaitTime")),
        hidden(node("StatusPanel", at(0, 120, 560, 300), [], [
            node("StatusText", at(0, 60, 540, 140), [text("", "heading"),
                                                     {"type": "Animation", "clips": ["StatusScoreBlink"]}]),
            label("TimeCaption", T("companyTimeLeft"), "body", at(0, -40, 540, 40), color="muted",
                  key="companyTimeLeft"),
            label("TimeLeft", "", "heading", at(0, -90, 540, 50)),
        ])),
        hidden(button("InvestRating", at(0, -160, 480, 84), T("companyInvestReputation"), [call("MakeRatingInvest")],
                      color="accent", size=26, key="companyInvestReputation")),
        hidden(button("InvestGem", at(0, -270, 480, 84), T("companyInvestGem"), [call("MakeGemInvest")],
                      color=ACCENT, size=26, key="companyInvestGem")),
        hidden(button("BattleViewButton", at(0, -346, 480, 52), T("companyBattleView"), [call("OpenBattleViewPanel")],
                      color=ACCENT, size=22, key="companyBattleView")),
    ])
    chat = node("Chat", at(620, 0, 560, 760), [image(PANEL)], [
        label("Title", T("companyChatTitle"), "heading", at(-80, 320, 360, 60), key="companyChatTitle"),
        button("InventoryTab", at(190, 320, 160, 56), T("companyInventoryTab"), [call("OpenInventory")],
               color=ACCENT, size=20, key="companyInventoryTab"),
        label("MessagesText", "", "body", at(0, 40, 500, 480), align="LowerLeft"),
        node("Input", at(-70, -290, 380, 84), [image("companies.input"), {"type": "InputField",
                                                                  "textComponent": {"ref": SCREEN + "/CompanyPanel/Chat/Input/Text"},
                                                                  "placeholder": {"ref": SCREEN + "/CompanyPanel/Chat/Input/Placeholder"}}], [
            label("Placeholder", T("companyChatPlaceholder"), "body", at(0, 0, 350, 70), color="muted",
                  align="MiddleLeft", key="companyChatPlaceholder"),
            label("Text", "", "body", at(0, 0, 350, 70), align="MiddleLeft"),
        ]),
        button("SendButton", at(200, -290, 140, 84), T("companyChatSend"), [call("SendMessage")], color="accent",
               size=24, key="companyChatSend"),
    ])
    inventory = hidden(node("Inventory", at(620, 0, 560, 760), [image(PANEL)], [
        label("Title", T("companyInventoryTitle"), "heading", at(-80, 320, 360, 60), key="companyInventoryTitle"),
        button("ChatTab", at(190, 320, 160, 56), T("companyChatTab"), [call("OpenChat")], color=ACCENT, size=20,
               key="companyChatTab"),
        label("SharedTitle", T("companyInventoryShared"), "body", at(0, 262, 500, 40), color="muted",
              key="companyInventoryShared"),
        scroll_grid("Shared", SCREEN + "/CompanyPanel/Inventory", at(0, -10, 520, 500)),
        label("NoInventory", T("companyInventoryEmpty"), "body", at(0, 120, 500, 60), color="muted",
              key="companyInventoryEmpty"),
        hidden(label("InventoryLoading", T("companyInventoryLoading"), "body", at(0, 60, 500, 60), color="muted",
                     key="companyInventoryLoading")),
        button("DepositButton", at(0, -320, 480, 70), T("companyDepositOpen"), [call("OpenDepositPanel")],
               color="accent", size=24, key="companyDepositOpen"),
    ]))
    return hidden(node("CompanyPanel", rect(anchor_min=(0.5, 0.5), pos=(0, -50), size=(1800, 800)), [],
                       [left, battle, chat, inventory]))


def members_panel():
    def small(name, x, key, color):
        return button(name, at(x, 0, 130, 44), T(key), [], color=color, size=18, key=key)
    mp = SCREEN + "/MembersPanel/Window"
    row = hidden(node("MemberRow", rect(size=(900, 56)), [image(ROW)], [
        node("Avatar", at(-420, 0, 44, 44), [image("companies.picture", raycast=False, preserveAspect=True)]),
        label("Name", "", 24, at(-210, 0, 340, 50), align="MiddleLeft"),
        label("Role", "", 20, at(20, 0, 160, 50), color="muted", align="MiddleLeft"),
        small("Promote", 140, "companyPromote", "accent"),
        small("Demote", 280, "companyDemote", ACCENT),
        small("Kick", 400, "companyKick", "companies.leave")]))
    search = node("Search", at(0, 262, 920, 64), [image("companies.input"), {
        "type": "InputField", "textComponent": {"ref": mp + "/Search/Text"},
        "placeholder": {"ref": mp + "/Search/Placeholder"}, "onValueChanged": [call("SearchMembers")]}], [
        label("Placeholder", T("companyMembersSearch"), "body", at(0, 0, 880, 56), color="muted",
              align="MiddleLeft", key="companyMembersSearch"),
        label("Text", "", "body", at(0, 0, 880, 56), align="MiddleLeft"),
    ])
    return hidden(node("MembersPanel", rect(**STRETCH), [image("companies.backdrop")], [
        node("Window", at(0, 0, 1000, 760), [image("window")], [
            label("Title", T("companyMembers"), "heading", at(0, 330, 900, 60), key="companyMembers"),
            search,
            scroll_grid("List", mp, at(0, -30, 940, 500), cell=(900, 56), spacing=(0, 8)),
            node("Templates", rect(size=(0, 0)), [], [row]),
            button("Close", at(0, -330, 260, 70), T("companyResultOk"), [call("CloseMembers")], color="accent",
                   key="companyResultOk"),
        ])]))


def deposit_panel():
    w = SCREEN + "/DepositPanel/Window"
    return overlay("DepositPanel", (1320, 860), [
        label("Title", T("companyDepositTitle"), "heading", at(0, 380, 1200, 60), key="companyDepositTitle"),
        scroll_grid("Items", w, at(0, -10, 1240, 660)),
        button("Close", at(0, -380, 260, 70), T("companyClose"), [call("CloseDepositPanel")], color="accent",
               key="companyClose"),
    ], clip="DepositPanelHide")


def blinking(name, t, size, r, **kw):
    n = label(name, t, size, r, **kw)
    n["components"].append({"type": "Animation", "clips": ["CompanyValuesBlink"]})
    return n


def battle_row(name):
    """One company of a battle ranking: place, logo, name and points, the leader's background."""
    return hidden(node(name, rect(size=(430, 66)), [image(ROW)], [
        hidden(node("LeaderBackground", rect(**STRETCH), [image(ACCENT, raycast=False)])),
        label("Place", "", 22, at(-190, 0, 40, 50)),
        node("CompanyIcon", at(-140, 0, 50, 50), [image("companies.picture", raycast=False, preserveAspect=True)]),
        label("CompanyName", "", 22, at(-10, 0, 190, 50), align="MiddleLeft"),
        label("CompanyImpact", "", 24, at(150, 0, 110, 50), align="MiddleRight"),
    ]))


def battle_view():
    w = SCREEN + "/BattleViewPanel/Window"
    row = battle_row("BattleRow")
    left = node("Own", at(-500, 0, 420, 700), [], [
        label("YoursCaption", T("companyViewYours"), "body", at(0, 300, 400, 40), color="muted",
              key="companyViewYours"),
        blinking("CompanyName", "", "heading", at(0, 255, 400, 50)),
        blinking("CompanyScore", "", 40, at(0, 205, 400, 50)),
        label("LeaderCaption", T("companyViewLeader"), "body", at(0, 140, 400, 40), color="muted",
              key="companyViewLeader"),
        blinking("LeaderCompanyName", "", "heading", at(0, 95, 400, 50)),
        blinking("LeaderCompanyScore", "", 40, at(0, 45, 400, 50)),
        label("TimeCaption", T("companyTimeLeft"), "body", at(0, -20, 400, 40), color="muted", key="companyTimeLeft"),
        label("TimeLeft", "", 26, at(0, -62, 420, 44)),
        label("BattlePrize", "", "body", at(0, -118, 400, 40)),
        button("InvestRating", at(0, -200, 400, 70), T("companyInvestReputation"), [call("MakeRatingInvest")],
               color="accent", size=22, key="companyInvestReputation"),
        button("InvestGem", at(0, -290, 400, 70), T("companyInvestGem"), [call("MakeGemInvest")], color=ACCENT,
               size=22, key="companyInvestGem"),
    ])
    return overlay("BattleViewPanel", (1500, 900), [
        label("Title", T("companyBattle"), "heading", at(0, 405, 1200, 60), key="companyBattle"),
        left,
        scroll_grid("Ratings", w, at(210, 0, 920, 700), cell=(430, 66), spacing=(12, 8)),
        hidden(label("Loading", T("companyViewLoading"), "body", at(210, -370, 600, 40), color="muted",
                     key="companyViewLoading")),
        node("Templates", rect(size=(0, 0)), [], [row]),
        button("Close", at(0, -405, 260, 64), T("companyClose"), [call("CloseBattleViewPanel")], color="accent",
               key="companyClose"),
    ], clip="BattleViewHide")


MEDALS = (("Gold", "companies.medalGold"), ("Silver", "companies.medalSilver"), ("Bronze", "companies.medalBronze"))


def rating_panel():
    w = SCREEN + "/RatingPanel/Window"
    row = hidden(node("RatingRow", rect(size=(700, 56)), [image(ROW)], [
        label("Place", "", 22, at(-320, 0, 40, 50), color="muted"),
        node("CompanyIcon", at(-270, 0, 46, 46), [image("companies.picture", raycast=False, preserveAspect=True)]),
        label("CompanyName", "", 20, at(-140, 0, 200, 50), align="MiddleLeft"),
        label("Rating", "", 24, at(-20, 0, 100, 50), align="MiddleRight"),
        label("Cups", "", 24, at(90, 0, 70, 50), align="MiddleRight"),
        hidden(node("OwnerPanel", at(250, 0, 190, 50), [], [
            node("OwnerIcon", at(-75, 0, 40, 40), [image("companies.picture", raycast=False, preserveAspect=True)]),
            label("OwnerNickname", "", 20, at(22, 0, 140, 50), color="muted", align="MiddleLeft"),
        ])),
    ]))
    top = []
    for i, (medal, col) in enumerate(MEDALS):
        x = (i - 1) * 420
        top.append(node(medal, at(x, 300, 380, 120), [image(ROW)], [
            node("Icon", at(-110, 0, 90, 90), [image("companies.picture", raycast=False, preserveAspect=True)]),
            label("Value", "", 44, at(60, 0, 220, 80), color=col),
        ]))

    def heading(name, x, width, key, align="MiddleRight"):  # noqa: E306
        return label(name, T(key), 22, at(x, 0, width, 36), color="muted", align=align, key=key)
    headings = node("Headings", at(0, 212, 1460, 36), [], [
        node(side, at(dx, 0, 700, 36), [], [heading("Reputation", -90, 240, "companyRatingReputation"),
                                            heading("Cups", 60, 130, "companyCups"),
                                            heading("Owner", 250, 190, "companyRatingOwner", "MiddleLeft")])
        for side, dx in (("Left", -366), ("Right", 366))])
    return overlay("RatingPanel", (1560, 960), [
        label("Title", T("companyRatingTitle"), "heading", at(0, 430, 1200, 60), key="companyRatingTitle"),
        node("TopThree", rect(size=(0, 0)), [], top),
        headings,
        scroll_grid("List", w, at(0, -100, 1480, 590), cell=(700, 56), spacing=(32, 8)),
        node("Templates", rect(size=(0, 0)), [], [row]),
        button("Close", at(0, -435, 260, 60), T("companyClose"), [call("CloseRatingPanel")], color="accent",
               key="companyClose"),
    ], clip="RatingPanelHide")


def with_loading(n):
    n["components"].append({"type": "ButtonLoading"})
    return n


def coins_panel():
    return overlay("CoinsPanel", (760, 560), [
        label("Title", T("companyGemsTitle"), "heading", at(0, 225, 700, 60), key="companyGemsTitle"),
        label("BalanceCaption", T("companyGemsBalance"), "body", at(0, 150, 700, 40), color="muted",
              key="companyGemsBalance"),
        label("CoinsBalance", "0", 72, at(0, 80, 700, 90)),
        label("PiecesCaption", T("companyGemsPieces"), "body", at(0, 5, 700, 40), color="muted",
              key="companyGemsPieces"),
        node("Progress", at(0, -50, 560, 36), [image("companies.input")], [
            node("Fill", rect(**STRETCH), [image("accent", raycast=False, imageType="Filled", fillMethod="Horizontal",
                                                 fillAmount=0)])]),
        label("CoinPieces", "0 / 5", "heading", at(0, -50, 560, 36)),
        with_loading(button("FreePieces", at(0, -140, 440, 70), T("companyFreePieces"), [], color=ACCENT, size=24,
                            key="companyFreePieces",
                            after=[hidden(label("LoadingCircle", "...", "heading", rect(**STRETCH)))])),
        button("Close", at(0, -230, 260, 64), T("companyClose"), [call("CloseCoinsPanel")], color="accent",
               key="companyClose"),
    ], clip="CompanyCoinsPanelHide")


def result_panel():
    w = SCREEN + "/ResultPanel/Window"
    winner = node("Winner", at(-330, 40, 440, 520), [image(PANEL)], [
        node("WinnerIcon", at(0, 140, 180, 180), [image("companies.picture", raycast=False, preserveAspect=True)]),
        label("WinnerName", "", "heading", at(0, 10, 420, 60)),
        label("WinnerReward", "", "body", at(0, -50, 420, 44), color="muted"),
        hidden(node("RewardPanel", at(0, -170, 400, 110), [image(ROW)], [
            label("RewardValue", "", 26, at(0, 0, 380, 90), color="accent"),
        ])),
    ])
    return overlay("ResultPanel", (1300, 760), [
        label("Title", T("companyResultTitle"), "heading", at(0, 330, 1000, 70), key="companyResultTitle"),
        winner,
        scroll_grid("Ratings", w, at(250, 40, 700, 520), cell=(430, 66), spacing=(12, 8)),
        node("Templates", rect(size=(0, 0)), [], [battle_row("ResultRow")]),
        button("Ok", at(0, -320, 260, 80), T("companyResultOk"), [call("CloseResult")], color="accent",
               key="companyResultOk"),
    ], clip="BattleResultPanelHide")


def scene():
    screen = node("Screen", rect(**STRETCH), [image("companies.screen")], [
        label("Title", T("companiesTitle"), 48, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(40, -40), size=(700, 80)),
              align="MiddleLeft", key="companiesTitle"),
        button("CloseButton", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-40, -40), size=(240, 80)),
               T("companiesBack"), [call("Close")], size=30, key="companiesBack"),
        button("RatingButton", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-300, -40), size=(240, 80)),
               T("companyRatingOpen"), [call("OpenRatingPanel")], color=ACCENT, size=28, key="companyRatingOpen"),
        button("GemsButton", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-560, -40), size=(240, 80)),
               T("companyGemsOpen"), [call("OpenCoinsPanel")], color=ACCENT, size=28, key="companyGemsOpen"),
        label("LoadingPanel", T("companiesLoading"), "heading", at(0, 0, 1000, 100), key="companiesLoading"),
        hidden(label("ErrorPanel", T("companiesLoadFailed"), "heading", at(0, 0, 1200, 100),
                     key="companiesLoadFailed")),
        list_panel(),
        company_panel(),
        members_panel(),
        deposit_panel(),
        battle_view(),
        rating_panel(),
        coins_panel(),
        result_panel(),
    ])
    canvas = node("Canvas", rect(**STRETCH),
                  [{"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
                                        "matchWidthOrHeight": 0.5}], [screen])
    p = SCREEN + "/"
    cp = p + "CompanyPanel/"
    bv, rp, gp = p + "BattleViewPanel", p + "RatingPanel", p + "CoinsPanel"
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
        "InventoryContent": cp + "Inventory/Shared/Viewport/Content",
        "InventoryLoading": cp + "Inventory/InventoryLoading",
        "DepositPanel": p + "DepositPanel", "DepositContent": p + "DepositPanel/Window/Items/Viewport/Content",
        "NoInventory": cp + "Inventory/NoInventory",
        "MembersPanel": p + "MembersPanel", "MembersContent": p + "MembersPanel/Window/List/Viewport/Content",
        "MemberRow": p + "MembersPanel/Window/Templates/MemberRow", "MembersSearch": p + "MembersPanel/Window/Search",
        "BattleViewPanel": bv, "RatingsContent": bv + "/Window/Ratings/Viewport/Content",
        "BattleRow": bv + "/Window/Templates/BattleRow", "ViewCompanyName": bv + "/Window/Own/CompanyName",
        "ViewCompanyScore": bv + "/Window/Own/CompanyScore", "ViewLeaderName": bv + "/Window/Own/LeaderCompanyName",
        "ViewLeaderScore": bv + "/Window/Own/LeaderCompanyScore", "ViewTimeLeft": bv + "/Window/Own/TimeLeft",
        "ViewBattlePrize": bv + "/Window/Own/BattlePrize", "ViewLoading": bv + "/Window/Loading",
        "RatingPanel": rp, "RatingPanelContent": rp + "/Window/List/Viewport/Content",
        "RatingRow": rp + "/Window/Templates/RatingRow",
        "CoinsPanel": gp, "CoinsBalance": gp + "/Window/CoinsBalance", "CoinPieces": gp + "/Window/CoinPieces",
        "CoinPiecesProgress": gp + "/Window/Progress/Fill", "FreePieces": gp + "/Window/FreePieces",
        "ResultPanel": p + "ResultPanel", "ResultRatingsContent": p + "ResultPanel/Window/Ratings/Viewport/Content",
        "ResultRow": p + "ResultPanel/Window/Templates/ResultRow",
        "WinnerCompanyIcon": p + "ResultPanel/Window/Winner/WinnerIcon",
        "WinnerName": p + "ResultPanel/Window/Winner/WinnerName",
        "WinnerReward": p + "ResultPanel/Window/Winner/WinnerReward",
        "RewardPanel": p + "ResultPanel/Window/Winner/RewardPanel",
        "RewardValue": p + "ResultPanel/Window/Winner/RewardPanel/RewardValue",
    }
    for medal, _ in MEDALS:
        refs["Rating%sValue" % medal] = rp + "/Window/TopThree/%s/Value" % medal
        refs["Rating%sIcon" % medal] = rp + "/Window/TopThree/%s/Icon" % medal
    fields = {k: {"ref": v} for k, v in refs.items()}
    fields["InventoryCard"] = {"prefab": "Prefabs/Shops/InventoryFlex"}
    controller = node(C, components=[dict({"type": C}, **fields)])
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
    out = {"Scenes/Companies.json": json.dumps(scene(), indent=2, ensure_ascii=False) + "\n",
           "Languages.json": languages()}
    for name, clip in CLIPS.items():
        out["Animations/%s.json" % name] = json.dumps(clip, indent=1) + "\n"
    return out


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/companies/make_company_assets.py")


if __name__ == "__main__":
    sys.exit(main())
