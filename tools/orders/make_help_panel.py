#!/usr/bin/env python3
"""Writes the requirement help (the window "FAQ") and its texts:

  assets/Prefabs/Orders/FAQ.json        the window: title, close, the list of cards, and its
                                        data: three difficulty groups covering the 22
                                        requirement kinds, each entry with its picture and
                                        earnings note
  assets/Prefabs/Orders/HelpCard.json   one card: title, difficulty badge, three lines, picture,
                                        earnings note, the shortcut to the shop
  assets/Languages.json                 the help's texts in English and French

The pictures are the part glyphs that tools/partmodels/make_sprites.py draws.
Run it after editing it; with --check it only compares.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import STRETCH, button, colour, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
PANEL = "orders.window"
CARD = "card"

# Per kind: (group, picture, earnings note, English header and lines, French header and lines).
KINDS = [
    ("Purpose", "EASY", "PCCase", "",
     ("Purpose", "The customer names what the computer is for.",
      "Every part must be made for that use.", "Check each part's card before you fit it."),
     ("Usage", "Le client dit à quoi sert l'ordinateur.",
      "Chaque pièce doit être faite pour cet usage.", "Vérifiez la fiche de chaque pièce avant de la monter.")),
    ("Socket", "EASY", "CPU", "$50 - $300",
     ("Socket", "The processor socket is fixed by the customer.",
      "Pick a processor and a motherboard with that socket.", "Both name their socket on their cards."),
     ("Socket", "Le client impose le socket du processeur.",
      "Choisissez processeur et carte mère avec ce socket.", "Leurs fiches indiquent le socket.")),
    ("Chipset", "EASY", "MotherBoard", "$50 - $300",
     ("Chipset", "The motherboard must carry the chipset asked for.",
      "Filter the motherboards by chipset in the shop.", "Swap the board if the one fitted differs."),
     ("Chipset", "La carte mère doit avoir le chipset demandé.",
      "Filtrez les cartes mères par chipset en boutique.", "Changez la carte si celle en place diffère.")),
    ("CPUManufacturer", "EASY", "CPU", "$50 - $300",
     ("Processor maker", "Only processors of one maker will do.",
      "Filter the processors by manufacturer.", "Mind the socket of the new processor."),
     ("Marque du processeur", "Seuls les processeurs d'une marque conviennent.",
      "Filtrez les processeurs par fabricant.", "Attention au socket du nouveau processeur.")),
    ("RAMType", "EASY", "RAM", "$50 - $250",
     ("Memory type", "The memory must be of the type asked for.",
      "The motherboard must take that type too.", "Memory cards show their type on the card."),
     ("Type de mémoire", "La mémoire doit être du type demandé.",
      "La carte mère doit aussi accepter ce type.", "Les barrettes affichent leur type sur la fiche.")),
    ("RAMSize", "EASY", "RAM", "$50 - $300",
     ("Memory size", "All memory modules together must reach the size.",
      "Add modules or fit larger ones.", "Free slots on the board decide how many fit."),
     ("Quantité de mémoire", "Toutes les barrettes ensemble doivent atteindre la taille.",
      "Ajoutez des barrettes ou prenez-en de plus grandes.", "Les emplacements libres décident du nombre.")),
    ("SSD", "EASY", "SSD", "$80 - $350",
     ("SSD", "The customer wants a solid-state drive.",
      "Any SSD counts; buy one in the drives tab.", "Connect it to the board and the power supply."),
     ("SSD", "Le client veut un disque SSD.",
      "Tout SSD convient : achetez-en un dans l'onglet disques.", "Branchez-le à la carte mère et à l'alimentation.")),
    ("InstallOS", "EASY", "OS", "$60 - $250",
     ("Operating system", "A named operating system must be installed.",
      "Buy its package in the software tab.", "Install it on the computer's monitor."),
     ("Système d'exploitation", "Un système précis doit être installé.",
      "Achetez son paquet dans l'onglet logiciels.", "Installez-le sur l'écran de l'ordinateur.")),
    ("CPUBenchmark", "MEDIUM", "CPU", "$150 - $600",
     ("Processor score", "The processor must reach a benchmark score.",
      "Faster processors score higher.", "Overclocking adds to the score too."),
     ("Score du processeur", "Le processeur doit atteindre un score de test.",
      "Les processeurs rapides obtiennent plus.", "L'overclocking augmente aussi le score.")),
    ("VideocardsBenchmark", "MEDIUM", "VideoCard", "$150 - $700",
     ("Graphics score", "The graphics must reach a benchmark score.",
      "Fit a stronger graphics card.", "Check that the power supply can feed it."),
     ("Score graphique", "La partie graphique doit atteindre un score de test.",
      "Montez une carte graphique plus puissante.", "Vérifiez que l'alimentation suffit.")),
    ("TotalDriveMemorySize", "MEDIUM", "HDD", "$100 - $400",
     ("Storage", "All drives together must hold the size asked for.",
      "Hard disks give the most space for the money.", "Several drives add up."),
     ("Stockage", "Tous les disques ensemble doivent atteindre la taille demandée.",
      "Les disques durs offrent le plus d'espace pour le prix.", "Plusieurs disques s'additionnent.")),
    ("M2SSD", "MEDIUM", "SSD", "$120 - $450",
     ("M.2 SSD", "The customer wants an M.2 drive.",
      "The motherboard needs an M.2 slot.", "Buy the drive in the drives tab."),
     ("SSD M.2", "Le client veut un disque M.2.",
      "La carte mère doit avoir un emplacement M.2.", "Achetez le disque dans l'onglet disques.")),
    ("PSPower", "MEDIUM", "PowerSupply", "$100 - $400",
     ("Power supply", "The power supply must give at least the watts asked for.",
      "Filter the power supplies by power.", "A stronger one also feeds hungry cards."),
     ("Alimentation", "L'alimentation doit fournir au moins la puissance demandée.",
      "Filtrez les alimentations par puissance.", "Une plus puissante nourrit aussi les grosses cartes.")),
    ("WaterCooler", "MEDIUM", "Cooler", "$150 - $500",
     ("Water cooling", "The processor must be cooled by water.",
      "Pick a water cooler in the coolers tab.", "It must fit the processor's socket."),
     ("Refroidissement liquide", "Le processeur doit être refroidi par liquide.",
      "Choisissez un watercooling dans l'onglet refroidissement.", "Il doit convenir au socket du processeur.")),
    ("Drivers", "MEDIUM", "OSProgram", "$80 - $300",
     ("Drivers", "The computer needs its drivers installed.",
      "Run the driver program on its desktop.", "Wait until every driver is done."),
     ("Pilotes", "L'ordinateur a besoin de ses pilotes.",
      "Lancez le programme de pilotes sur son bureau.", "Attendez que tous les pilotes soient installés.")),
    ("TrashFiles", "MEDIUM", "OSProgram", "$80 - $300",
     ("Junk files", "The disks must be free of junk files.",
      "Run the cleaning program on the desktop.", "Uninstalled programs leave junk behind."),
     ("Fichiers inutiles", "Les disques doivent être libres de fichiers inutiles.",
      "Lancez le programme de nettoyage sur le bureau.", "Les programmes désinstallés en laissent.")),
    ("Viruses", "MEDIUM", "OSProgram", "$100 - $350",
     ("Viruses", "No virus may be left on the computer.",
      "Buy an antivirus in the software tab.", "Run it on the desktop until it is clean."),
     ("Virus", "Aucun virus ne doit rester sur l'ordinateur.",
      "Achetez un antivirus dans l'onglet logiciels.", "Lancez-le sur le bureau jusqu'au nettoyage complet.")),
    ("Games", "MEDIUM", "OSProgram", "$100 - $400",
     ("Games", "The customer wants a game installed.",
      "Buy the game in the software tab.", "Install it from the computer's desktop."),
     ("Jeux", "Le client veut un jeu installé.",
      "Achetez le jeu dans l'onglet logiciels.", "Installez-le depuis le bureau de l'ordinateur.")),
    ("OverclockingCPU", "HARD", "CPU", "$300 - $1000",
     ("Processor overclock", "The processor must run above its own clock.",
      "Raise its clock in the BIOS setup.", "Keep it cool or it will shut down."),
     ("Overclocking du processeur", "Le processeur doit tourner au-dessus de sa fréquence.",
      "Augmentez sa fréquence dans le BIOS.", "Gardez-le au frais ou il s'éteindra.")),
    ("OverclockingRAM", "HARD", "RAM", "$300 - $1000",
     ("Memory overclock", "The memory must run above its own clock.",
      "Raise the memory clock in the BIOS setup.", "Too far and the computer will not start."),
     ("Overclocking de la mémoire", "La mémoire doit tourner au-dessus de sa fréquence.",
      "Augmentez la fréquence mémoire dans le BIOS.", "Trop loin et l'ordinateur ne démarre plus.")),
    ("OverclockingVC", "HARD", "VideoCard", "$300 - $1200",
     ("Graphics overclock", "The graphics card must run above its own clock.",
      "Raise its clocks in the overclocking program.", "Watch the temperature while you test."),
     ("Overclocking graphique", "La carte graphique doit tourner au-dessus de sa fréquence.",
      "Augmentez ses fréquences dans le programme d'overclocking.", "Surveillez la température pendant le test.")),
    ("Quantum", "HARD", "MotherBoard", "$2000 - $5000",
     ("Quantum computer", "Every part must be of quantum grade.",
      "No hard disk may be fitted.", "Quantum parts come from the quantum room."),
     ("Ordinateur quantique", "Chaque pièce doit être de qualité quantique.",
      "Aucun disque dur ne doit être monté.", "Les pièces quantiques viennent de la salle quantique.")),
]
GROUPS = [("EASY", "orders.easy"), ("MEDIUM", "orders.medium"), ("HARD", "orders.hard")]

TEXTS = {
    # The quantum order's customer, whose name the orders window shows as it is.
    "ordersQuantumCustomer": ("ARVO TANNIK", "ARVO TANNIK"),
    "helpTitle": ("HOW TO MEET A REQUIREMENT", "COMMENT SATISFAIRE UNE EXIGENCE"),
    "helpClose": ("CLOSE", "FERMER"),
    "helpButton": ("Help", "Aide"),
    "helpEarn": ("You can earn", "Vous pouvez gagner"),
    "helpToShop": ("To the shop", "Vers la boutique"),
    "helpDifficulty": ("Difficulty", "Difficulté"),
    "difficultyEASY": ("Easy", "Facile"),
    "difficultyMEDIUM": ("Medium", "Moyen"),
    "difficultyHARD": ("Hard", "Difficile"),
}
for kind, _, _, _, en, fr in KINDS:
    for i, suffix in enumerate(["Header", "context1", "context2", "context3"]):
        TEXTS["help" + kind + suffix] = (en[i], fr[i])


def T(key):
    return TEXTS[key][0]


def card():
    c = "HelpItem"
    return node("HelpCard", rect(size=(1500, 230)),
                [image("orders.tinted"), {"type": "LayoutElement", "preferredHeight": 230},
                 {"type": c, "header": {"ref": "Body/Header"}, "context1": {"ref": "Body/Context1"},
                  "context2": {"ref": "Body/Context2"}, "context3": {"ref": "Body/Context3"},
                  "headerEarn": {"ref": "Body/Earn/Header"}, "money": {"ref": "Body/Earn/Money"},
                  "difficultyVal": {"ref": "Body/Difficulty/Value"}, "difficulty": {"ref": "Body/DifficultyCaption"},
                  "difficultyPanel": {"ref": "Body/Difficulty"}, "openShop": {"ref": "Body/OpenShop"},
                  "contextImg": {"ref": "Body/Picture"}}],
                [node("Body", rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(-8, -8)), [image(CARD)], [
                    node("Picture", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), pos=(24, 0), size=(150, 150)),
                         [image("orders.picture", raycast=False)]),
                    label("Header", "", 32, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(200, -16), size=(760, 48)),
                          align="MiddleLeft"),
                    label("Context1", "", 24, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(200, -70), size=(900, 40)),
                          align="MiddleLeft", color="text"),
                    label("Context2", "", 24, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(200, -112), size=(900, 40)),
                          align="MiddleLeft", color="hint"),
                    label("Context3", "", 24, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(200, -154), size=(900, 40)),
                          align="MiddleLeft", color="hint"),
                    label("DifficultyCaption", T("helpDifficulty"), 20,
                          rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-196, -16), size=(220, 48)),
                          align="MiddleRight", key="helpDifficulty"),
                    node("Difficulty", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-24, -16), size=(160, 48)),
                         [image("orders.tinted", raycast=False)],
                         [label("Value", "", 22, rect(**STRETCH), color="orders.badgeText")]),
                    node("Earn", rect(anchor_min=(1, 0.5), pivot=(1, 0.5), pos=(-24, 0), size=(300, 60)), [], [
                        label("Header", T("helpEarn"), 20, rect(anchor_min=(0, 0.5), anchor_max=(1, 1), size=(0, 0)),
                              key="helpEarn", align="MiddleRight"),
                        label("Money", "", 26, rect(anchor_min=(0, 0), anchor_max=(1, 0.5), size=(0, 0)),
                              align="MiddleRight")]),
                    button("OpenShop", rect(anchor_min=(1, 0), pivot=(1, 0), pos=(-24, 16), size=(260, 56)),
                           T("helpToShop"), [], color="accent", size=24, key="helpToShop")])])


def window():
    groups = []
    for difficulty, role in GROUPS:
        groups.append({"difficulty": difficulty, "itemColor": colour(role),
                       "cardPrefab": {"prefab": "Prefabs/Orders/HelpCard"},
                       "helpItemInfos": [{"pCRequirementType": kind, "image": "Sprites/Glyphs/" + picture,
                                          "money": money}
                                         for kind, group, picture, money, _, _ in KINDS if group == difficulty]})
    filler = "HelpPanelFiller"
    close = {"target": {"ref": ""}, "method": "Close", "component": filler}
    return node("FAQ", rect(**STRETCH),
                [image("orders.backdrop"), {"type": filler, "helpItemData": {"helpInfos": groups},
                                      "content": {"ref": "Window/List/Viewport/Content"},
                                      "closeBtn": {"ref": "Window/Close"}}],
                [node("Window", rect(size=(1640, 960)), [image(PANEL)], [
                    label("Title", T("helpTitle"), 40, rect(anchor_min=(0, 1), pivot=(0, 1), pos=(40, -24),
                                                           size=(1000, 60)), align="MiddleLeft", key="helpTitle"),
                    button("Close", rect(anchor_min=(1, 1), pivot=(1, 1), pos=(-30, -24), size=(200, 64)),
                           T("helpClose"), [close], size=26, key="helpClose"),
                    node("List", rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, -50), size=(-60, -160)),
                         [image("orders.list"),
                          {"type": "ScrollRect", "content": {"ref": "Window/List/Viewport/Content"},
                           "viewport": {"ref": "Window/List/Viewport"}, "horizontal": False, "movementType": 2}],
                         [node("Viewport", rect(**STRETCH), [{"type": "RectMask2D"}, image("orders.clear")],
                               [node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                                                     size=(0, 800)),
                                     [{"type": "VerticalLayoutGroup",
                                       "padding": {"left": 12, "right": 12, "top": 12, "bottom": 12},
                                       "spacing": 12, "childControlWidth": True, "childControlHeight": False,
                                       "childForceExpandWidth": True, "childForceExpandHeight": False}])])])])])


def languages():
    with open(os.path.join(ROOT, "Languages.json"), encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    files = {"Prefabs/Orders/FAQ.json": window(), "Prefabs/Orders/HelpCard.json": card()}
    out = {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}
    out["Languages.json"] = languages()
    return out


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/orders/make_help_panel.py")


if __name__ == "__main__":
    sys.exit(main())
