#!/usr/bin/env python3
"""The first-run tutorial's content:

  assets/Prefabs/Tutorial/Stage_NN.json   the panel of each of the 57 stages (00..56): its
                                          instruction text, its complete and skip buttons
                                          where the stage has them, and an arrow towards the
                                          object it stands beside
  assets/Languages.json                   the panels' texts, in English and French

The tags the stages look for are put on their objects by the generators of those screens
(uiassets.tutorial_tag); the room's scene carries the tutorial's object (uiassets.tutorial_system).

    make_tutorial_assets.py [--check]
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import uiassets as ui  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
STAGES = ui.TUTORIAL_STAGE_COUNT

# The stages' texts: (English, French).
TEXTS = {
    "tutorialNext": ("Next", "Suivant"),
    "tutorialSkip": ("Skip the tutorial", "Passer le tutoriel"),
    "tutorialStart": ("Let's go", "C'est parti"),
    "tutorialFinish": ("Finish", "Terminer"),
    "tutorialStage0": ("Welcome to your own computer shop! Let's build your first computer for a customer together.",
                       "Bienvenue dans ta boutique d'ordinateurs ! Construisons ensemble ton premier ordinateur pour un client."),
    "tutorialStage1": ("Customers send you orders. Each order asks for a computer with a few requirements, and pays when you deliver it.",
                       "Les clients t'envoient des commandes. Chacune demande un ordinateur avec quelques exigences, et paie à la livraison."),
    "tutorialStage2": ("A customer is waiting. Tap Orders to see the order.",
                       "Un client attend. Touche Commandes pour voir la commande."),
    "tutorialStage3": ("Here is what the customer needs. Tap Accept to take the order.",
                       "Voici ce dont le client a besoin. Touche Accepter pour prendre la commande."),
    "tutorialStage4": ("The order is yours. Close the orders panel.",
                       "La commande est à toi. Ferme le panneau des commandes."),
    "tutorialStage5": ("This is your main menu: from here you go to the workshop to build computers.",
                       "Voici ton menu principal : de là, tu vas à l'atelier pour construire des ordinateurs."),
    "tutorialStage6": ("Tap Build a computer to go to the workshop.",
                       "Touche Construire un ordinateur pour aller à l'atelier."),
    "tutorialStage7": ("Welcome to the workshop. Your starter kit holds every part this computer needs.",
                       "Bienvenue à l'atelier. Ton kit de départ contient toutes les pièces de cet ordinateur."),
    "tutorialStage8": ("Your parts are listed on the right, one category at a time.",
                       "Tes pièces sont listées à droite, une catégorie à la fois."),
    "tutorialStage9": ("Every computer starts with its case.",
                       "Tout ordinateur commence par son boîtier."),
    "tutorialStage10": ("Tap the case in the list, then OK to place it on the workbench.",
                        "Touche le boîtier dans la liste, puis OK pour le poser sur l'établi."),
    "tutorialStage11": ("Now open the case: tap Next, then tap each of the four screws of its cover.",
                        "Ouvre maintenant le boîtier : touche Suivant, puis chacune des quatre vis du capot."),
    "tutorialStage12": ("The case is open. Tap Motherboard.",
                        "Le boîtier est ouvert. Touche Carte mère."),
    "tutorialStage13": ("Tap the motherboard, then OK to put it in the case.",
                        "Touche la carte mère, puis OK pour la mettre dans le boîtier."),
    "tutorialStage14": ("Well done! Tap Back to return to the categories.",
                        "Bravo ! Touche Retour pour revenir aux catégories."),
    "tutorialStage15": ("Now the processor: tap Processor.",
                        "Maintenant le processeur : touche Processeur."),
    "tutorialStage16": ("Tap the processor, then OK to put it on the motherboard.",
                        "Touche le processeur, puis OK pour le poser sur la carte mère."),
    "tutorialStage17": ("A processor needs thermal paste. Tap the paste.",
                        "Un processeur a besoin de pâte thermique. Touche la pâte."),
    "tutorialStage18": ("Tap OK to use this paste.",
                        "Touche OK pour utiliser cette pâte."),
    "tutorialStage19": ("Spread the paste over the processor with your finger, then tap Next.",
                        "Étale la pâte sur le processeur avec ton doigt, puis touche Suivant."),
    "tutorialStage20": ("Tap the button below the list to apply the paste.",
                        "Touche le bouton sous la liste pour appliquer la pâte."),
    "tutorialStage21": ("Tap Back to return to the categories.",
                        "Touche Retour pour revenir aux catégories."),
    "tutorialStage22": ("Now the memory: tap Memory.", "Maintenant la mémoire : touche Mémoire."),
    "tutorialStage23": ("Tap the memory module, then OK to put it on the motherboard.",
                        "Touche la barrette de mémoire, puis OK pour la poser sur la carte mère."),
    "tutorialStage25": ("Now the video card: tap Video card.",
                        "Maintenant la carte graphique : touche Carte graphique."),
    "tutorialStage26": ("Tap the video card, then OK to put it on the motherboard.",
                        "Touche la carte graphique, puis OK pour la poser sur la carte mère."),
    "tutorialStage28": ("Now the hard drive: tap Hard drive.",
                        "Maintenant le disque dur : touche Disque dur."),
    "tutorialStage29": ("Tap the hard drive, then OK to put it in the case.",
                        "Touche le disque dur, puis OK pour le mettre dans le boîtier."),
    "tutorialStage31": ("The customer wants an SSD: tap SSD.",
                        "Le client veut un SSD : touche SSD."),
    "tutorialStage32": ("Tap the SSD, then OK to put it in the case.",
                        "Touche le SSD, puis OK pour le mettre dans le boîtier."),
    "tutorialStage34": ("Now the power supply: tap Power supply.",
                        "Maintenant l'alimentation : touche Alimentation."),
    "tutorialStage35": ("Tap the power supply, then OK to put it in the case.",
                        "Touche l'alimentation, puis OK pour la mettre dans le boîtier."),
    "tutorialStage37": ("Last, the cooler: tap Cooler.",
                        "Enfin, le ventirad : touche Refroidissement."),
    "tutorialStage38": ("Tap the cooler, then OK to put it on the processor.",
                        "Touche le ventirad, puis OK pour le poser sur le processeur."),
    "tutorialStage40": ("Every part is in. Tap the button to put the cover back.",
                        "Toutes les pièces sont en place. Touche le bouton pour remettre le capot."),
    "tutorialStage41": ("Tap Next, then tap each of the four screws to fasten the cover.",
                        "Touche Suivant, puis chacune des quatre vis pour fixer le capot."),
    "tutorialStage42": ("Your computer is built! Tap Finish to take it to your room.",
                        "Ton ordinateur est construit ! Touche Terminer pour l'emporter dans ta pièce."),
    "tutorialStage43": ("Drag your new computer onto the work table.",
                        "Fais glisser ton nouvel ordinateur sur la table de travail."),
    "tutorialStage44": ("Tap Start to switch the computer on.",
                        "Touche Démarrer pour allumer l'ordinateur."),
    "tutorialStage45": ("Tap Power.", "Touche Marche."),
    "tutorialStage46": ("There is no system yet. Choose Linux: it is free.",
                        "Il n'y a pas encore de système. Choisis Linux : il est gratuit."),
    "tutorialStage47": ("Tap Install now.", "Touche Installer."),
    "tutorialStage48": ("Linux is running. Tap Programs to add software.",
                        "Linux fonctionne. Touche Programmes pour ajouter des logiciels."),
    "tutorialStage49": ("The customer wants fresh drivers: install the driver pack.",
                        "Le client veut des pilotes à jour : installe le pack de pilotes."),
    "tutorialStage50": ("Open the driver pack from the desktop.",
                        "Ouvre le pack de pilotes depuis le bureau."),
    "tutorialStage51": ("Tap Search to find and install the drivers.",
                        "Touche Rechercher pour trouver et installer les pilotes."),
    "tutorialStage52": ("The drivers are up to date. Close the system window.",
                        "Les pilotes sont à jour. Ferme la fenêtre du système."),
    "tutorialStage53": ("Tap Back to put the computer back in its place.",
                        "Touche Retour pour remettre l'ordinateur à sa place."),
    "tutorialStage54": ("Time to deliver. Tap Orders.", "C'est l'heure de livrer. Touche Commandes."),
    "tutorialStage55": ("Your computer meets every requirement. Tap Deliver to get paid.",
                        "Ton ordinateur répond à toutes les exigences. Touche Livrer pour être payé."),
    "tutorialStage56": ("Well done: your first order is delivered and paid! Good luck with your business.",
                        "Bravo : ta première commande est livrée et payée ! Bonne chance pour ton affaire."),
}
# The back stages share one text.
for i in (24, 27, 30, 33, 36, 39):
    TEXTS["tutorialStage%d" % i] = TEXTS["tutorialStage21"]

# The panel's buttons: complete (with its caption key) and skip.
COMPLETE = {0: "tutorialStart", 1: "tutorialNext", 5: "tutorialNext", 7: "tutorialNext", 8: "tutorialNext",
            9: "tutorialNext", 11: "tutorialNext", 19: "tutorialNext", 41: "tutorialNext", 56: "tutorialFinish"}
SKIP = {0}
# Stages whose panel stands beside the object it is about (to its left, pointing at it).
BESIDE = {6, 12, 14, 15, 21, 22, 24, 25, 27, 28, 30, 31, 33, 34, 36, 37, 39}
# Stages whose panel goes into the group of a window's button or inside an object: it shows
# above the group.
GROUPED = {3, 18, 55}
# The orders panel's accept and deliver: just above the button, at the window's bottom right.
ORDER_BUTTONS = {3, 55}
# Where the others show: the top of the screen unless they would hide what they point at.
LOW = {2, 4, 40, 42, 45, 46, 47, 48, 49, 50, 51, 52, 54}
# (stages 44 and 53 point at the computer's actions at the bottom: they stay at the top)
ACCENT = "tutorial.frame"


def stage(i):
    key = "tutorialStage%d" % i
    buttons = []
    height = 200 if i in COMPLETE else 150
    if i in COMPLETE:
        x = 120 if i in SKIP else 0
        buttons.append(ui.button("Complete", ui.rect((0.5, 0), pos=(x, 20), pivot=(0.5, 0), size=(220, 64)),
                                 ui.T(COMPLETE[i]), [ui.binding("", "CompleteStage", "TutorialStageHandler")],
                                 color="tutorial.complete", size=26, key=COMPLETE[i]))
    if i in SKIP:
        buttons.append(ui.button("Skip", ui.rect((0.5, 0), pos=(-150, 20), pivot=(0.5, 0), size=(300, 64)),
                                 ui.T("tutorialSkip"), [ui.binding("", "SkipTutorial", "TutorialStageHandler")],
                                 color="tutorial.skip", size=24, key="tutorialSkip"))
    text_rect = ui.rect((0, 0), (1, 1), pos=(0, 40 if i in COMPLETE else 0),
                        size=(-48, -112 if i in COMPLETE else -32))
    kids = [ui.node("Frame", ui.rect((0, 0), (1, 1), size=(8, 8)), [ui.image(ACCENT, raycast=False)]),
            ui.node("Back", ui.rect(**ui.STRETCH), [ui.image("tutorial.panel", raycast=False)]),
            ui.label("Text", ui.T(key), 28, text_rect, key=key, wrap=True)]
    if i in BESIDE:
        r = ui.rect((0, 0.5), pos=(0, 0), pivot=(1, 0.5), size=(560, height))
        kids.insert(0, ui.node("Arrow", ui.rect((1, 0.5), pos=(0, 0), size=(44, 44)),
                               [ui.image(ACCENT, raycast=False)]))
        kids[0]["rect"]["rotation"] = [0, 0, 45]
    elif i in ORDER_BUTTONS:
        r = ui.rect((1, 0), pos=(-20, 150), pivot=(1, 0), size=(600, height))
    elif i in GROUPED:
        r = ui.rect((0.5, 1), pos=(0, 24), pivot=(0.5, 0), size=(640, height))
    elif i in LOW:
        r = ui.rect((0.5, 0), pos=(0, 180), pivot=(0.5, 0), size=(700, height))
    else:
        r = ui.rect((0.5, 1), pos=(0, -40), pivot=(0.5, 1), size=(760, height))
    # Drawn over the screen it stands on, wherever it is placed (beside a button, in a group).
    layer = {"type": "Canvas", "overrideSorting": True, "sortingOrder": 50}
    return ui.node("Stage_%02d" % i, r, [layer, {"type": "TutorialStageHandler"}], kids + buttons,
                   tag="TutorialStage")


def languages():
    p = os.path.join(ASSETS, "Languages.json")
    with open(p, encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    lang = languages()
    if not check:
        # The panels read their English texts from the localization: write it first.
        ui.write_outputs(ASSETS, {"Languages.json": lang}, False, "tools/tutorial/make_tutorial_assets.py")
        ui._english = None
    out = {"Languages.json": lang}
    if check:
        with open(os.path.join(ASSETS, "Languages.json"), encoding="utf-8") as f:
            current = json.load(f)["en"]
        ui._english = {**current, **{k: v[0] for k, v in TEXTS.items()}}
    for i in range(STAGES):
        out["Prefabs/Tutorial/Stage_%02d.json" % i] = json.dumps(stage(i), indent=1, ensure_ascii=False) + "\n"
    return ui.write_outputs(ASSETS, out, check, "tools/tutorial/make_tutorial_assets.py")


if __name__ == "__main__":
    sys.exit(main())
