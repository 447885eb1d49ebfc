#!/usr/bin/env python3
"""Writes the system panel (the window "OSPanel", Prefabs/OS/OSPanel): the monitor with its
power, reboot, BIOS and close buttons, the installation keyboard, the common screens
(power-on, boot, BIOS setup, the system choice and the package picker, the assembly-error
and crash screens) and, for every family of systems, its own installation, loading, login
and desktop screens; the clips they play; the pictures they show (board makers' logos on
the power-on screen, the families' emblems, the spinner and the done mark); and the texts
they show, in English and French, into assets/Languages.json.

    make_os_panel.py          write what differs
    make_os_panel.py --check  write nothing; exit 1 naming what is out of date
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from pngwrite import png  # noqa: E402
from uiassets import colour, write_outputs  # noqa: E402
from uiassets import full_fill as fill, full_rect as rect, scene_image as image  # noqa: E402
import bios_screen  # noqa: E402
import desktop  # noqa: E402
import desktop_pictures  # noqa: E402

desktop.P = sys.modules[__name__]
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# ---- texts: key -> (English, French)
TEXTS = {
    "osPower": ("Power", "Marche"),
    "osReboot": ("Reboot", "Redémarrer"),
    "osShop": ("Shop", "Boutique"),
    "osBios": ("BIOS", "BIOS"),
    "osClose": ("Close", "Fermer"),
    "osBiosPressDel": ("Press DEL to run Setup", "Appuyez sur SUPPR pour la configuration"),
    "osBiosMemory": ("Memory test ... OK", "Test de la mémoire ... OK"),
    "osBooting": ("Looking for a bootable drive ...", "Recherche d'un disque de démarrage ..."),
    "osBiosSetup": ("BIOS SETUP UTILITY", "UTILITAIRE DE CONFIGURATION DU BIOS"),
    "osChooseTitle": ("Install an operating system", "Installer un système d'exploitation"),
    "osChooseWindows": ("Windows", "Windows"),
    "osChooseWindowsDesc": ("Install from a package you own", "Installer depuis un paquet possédé"),
    "osChooseLinux": ("Linux", "Linux"),
    "osChooseLinuxDesc": ("Download and install for free", "Télécharger et installer gratuitement"),
    "osDownloading": ("Downloading ...", "Téléchargement ..."),
    "osPackagesTitle": ("Your system packages", "Vos paquets de système"),
    "osPackagesEmpty": ("You have no system packages. Buy one in the shop.",
                        "Vous n'avez aucun paquet de système. Achetez-en un en boutique."),
    "osErrorTitle": ("This computer cannot start", "Cet ordinateur ne peut pas démarrer"),
    "osErrorText": ("Some of its parts do not fit together. Check it in the workshop.",
                    "Certaines pièces ne vont pas ensemble. Vérifiez-le à l'atelier."),
    "osCrashTitle": (":(", ":("),
    "osCrashText": ("Your computer ran into a problem and was turned off.",
                    "Votre ordinateur a rencontré un problème et s'est éteint."),
    "osTapToClose": ("Tap to close", "Touchez pour fermer"),
    "osInstallNow": ("Install now", "Installer"),
    "osInstallingTitle": ("Installing the system", "Installation du système"),
    "osRestarting": ("Restarting ...", "Redémarrage ..."),
    "osRow0": ("Copying files", "Copie des fichiers"),
    "osRow1": ("Getting files ready", "Préparation des fichiers"),
    "osRow2": ("Installing features", "Installation des fonctions"),
    "osRow3": ("Installing updates", "Installation des mises à jour"),
    "osRow4": ("Finishing up", "Finalisation"),
    "osXPInfo": ("Setup will complete in approximately 39 minutes",
                 "L'installation prendra environ 39 minutes"),
    "osContinue": ("Continue", "Continuer"),
    "osMacCopy": ("Copying the system to the disk", "Copie du système sur le disque"),
    "osStarting": ("Starting", "Démarrage"),
    "osWelcome": ("Welcome", "Bienvenue"),
    "osXPLogin": ("To begin, click your user name", "Pour commencer, cliquez sur votre nom"),
    "osUser": ("User", "Utilisateur"),
    "osStart": ("start", "démarrer"),
    "osKeyboardHint": ("Tap the keys to speed up", "Tapez les touches pour accélérer"),
}
TEXTS.update(bios_screen.TEXTS)

TEXTS.update(desktop.TEXTS)

FAMILIES = ["XP", "7", "11", "WINDOWS", "MACOS", "LINUX"]
MAKERS = ["ASOS", "ASROOK", "GIGABATE", "NSI", "QUANTUM"]

# Each family's look, by role in the style ("os.xpBackground", ...): background, title band,
# panel, accent, text, progress bar and its track, login screen, the desktop picture's top
# and bottom, task bar.
FAMILY_ROLES = {"XP": "xp", "7": "seven", "11": "eleven", "WINDOWS": "windows", "MACOS": "mac",
                "LINUX": "linux"}
LOOK_PARTS = {"bg": "Background", "band": "Band", "panel": "Panel", "accent": "Accent",
              "text": "Text", "bar": "Bar", "track": "Track", "login": "Login",
              "desk_top": "DeskTop", "desk_bottom": "DeskBottom", "taskbar": "Taskbar"}
LOOK = {f: {k: "os." + r + part for k, part in LOOK_PARTS.items()}
        for f, r in FAMILY_ROLES.items()}
# Circle-style rows read black while waiting and gray when done, so those families' step
# screens have light panels; the XP and Linux rows are white on dark.
ROW_STYLE = {"XP": "xp", "7": "circle", "11": "circle", "WINDOWS": "circle", "LINUX": "linux",
             "MACOS": None}


# The pictures' own colours: the families' emblems, the XP desktop's hill, and each board
# maker's badge (its back and its letters).
PICTURE = {
    "flagRed": (0xF2, 0x50, 0x22), "flagGreen": (0x7F, 0xBA, 0x00), "flagBlue": (0x00, 0xA4, 0xEF),
    "flagYellow": (0xFF, 0xB9, 0x00), "panes11": (0x3A, 0xA0, 0xF2), "friends": (0xE9, 0x54, 0x20),
    "xpHill": (0x3E, 0x9B, 0x35),
}
MAKER_BADGES = {
    "ASOS": ((0x1C, 0x3F, 0x8C), (0xE8, 0xEE, 0xF8)), "ASROOK": ((0x0C, 0x7A, 0x5A), (0xE8, 0xFF, 0xF4)),
    "GIGABATE": ((0xF2, 0x8C, 0x1C), (0x1A, 0x1A, 0x1A)), "NSI": ((0xC8, 0x1E, 0x1E), (0xFF, 0xFF, 0xFF)),
    "QUANTUM": ((0x6A, 0x3D, 0xF2), (0xE0, 0xFF, 0xFF)), None: ((0x44, 0x44, 0x44), (0xFF, 0xFF, 0xFF)),
}
# The rings drawn over a desktop picture (red, green, blue, alpha from 0 to 1): the 7 family's
# also serve the WINDOWS family; the 11 family's fade ring by ring.
WALLPAPER_RINGS = {"7": [1, 1, 1, 0.12], "MACOS": [1, 0.8, 0.6, 0.18], "LINUX": [0.2, 0, 0.15, 0.2]}


# ---- building blocks
def obj(name, r, components=None, children=None, active=True, tag=None):
    """A node; a tag names the object for the tutorial as well (its TutorialTag)."""
    n = {"name": name}
    if tag:
        n["tag"] = tag
        components = list(components or []) + [{"type": "TutorialTag", "tag": tag}]
    if not active:
        n["active"] = False
    n["rect"] = r
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def label(name, key, r, size=32, color="os.screenText", align="MiddleCenter", active=True):
    return obj(name, r, [{"type": "Text", "text": TEXTS[key][0], "fontSize": size,
                          "alignment": align, "color": colour(color), "raycastTarget": False},
                         {"type": "LanguageTranslator", "key": key}], active=active)


def plain(name, t, r, size=32, color="os.screenText", align="MiddleCenter"):
    return obj(name, r, [{"type": "Text", "text": t, "fontSize": size, "alignment": align,
                          "color": colour(color), "raycastTarget": False}])


def call(target, method, component, argument=None):
    c = {"target": {"ref": target}, "method": method, "component": component}
    if argument is not None:
        c["argument"] = argument
    return c


def button(name, r, color, calls, children, tag=None, active=True, extra=None):
    comps = [image(color, raycast=True), {"type": "Button", "onClick": calls}] + (extra or [])
    return obj(name, r, comps, children, tag=tag, active=active)


def spinner(name, size, color, pos=(0, 0), active=True, amin=(0.5, 0.5)):
    return obj(name, rect((size, size), pos, amin), [
        image(color, "Sprites/OS/Spinner"),
        {"type": "Animation", "clips": ["OSSpinner"], "clip": "OSSpinner",
         "playAutomatically": True}], active=active)


def slider(name, r, fill_color, track_color, active=True):
    return obj(name, r, [image(track_color),
                         {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0,
                          "interactable": False, "fillRect": {"ref": "@FILL@"}}],
               [obj("Fill", rect((0, 0), (0, 0), (0, 0), (0, 1)), [image(fill_color)])],
               active=active)


def relay():
    return {"type": "SoftwareStateHandler", "softwareController": {"ref": ""}}


def screen(name, color, children, active=False, extra=None):
    return obj(name, fill(), [image(color), {"type": "CanvasGroup"}] + (extra or []), children,
               active=active)


def emblem(family, size, pos, amin=(0.5, 0.5)):
    return obj("Emblem", rect((size, size), pos, amin), [image("os.picture", "Sprites/OS/" + family,
                                                                preserveAspect=True)])


# ---- installation rows
def rows(family, count, width, text_color, spare=False):
    style = ROW_STYLE[family]
    kids = []
    for i in range(count):
        y = -30 - i * 56
        parts = [label("Text", "osRow%d" % i, rect((width - 70, 48), (60, 0), (0, 0.5),
                                                    pivot=(0, 0.5)), 28,
                       "os.stepText" if style == "circle" else text_color, "MiddleLeft")]
        if style == "circle":
            parts += [spinner("LoadingCircle", 34, "os.stepWorking", (24, 0), False, (0, 0.5)),
                      obj("Done", rect((34, 34), (24, 0), (0, 0.5)),
                          [image("os.stepDone", "Sprites/OS/Done")], active=False)]
        elif style == "xp":
            parts += [obj("Circle", rect((34, 34), (24, 0), (0, 0.5)), [image("os.clear")], [
                obj("InProgress", fill(), [image("os.xpStepWorking", "Sprites/OS/Dot")], active=False),
                obj("Done", fill(), [image("os.xpStepDone", "Sprites/OS/Done")], active=False)])]
        kids.append(obj(str(i), rect((0, 52), (0, y), (0, 1), (1, 1), (0.5, 0.5)), [],
                        parts, active=style != "linux"))
    if spare:
        # The last child of a Linux list is its caption, not a row.
        kids.append(plain("Caption", "", rect((0, 40), (0, -30 - count * 56), (0, 1), (1, 1)),
                          22, text_color))
    return kids


def steps_list(family, size, pos, text_color, amin=(0.5, 0.5)):
    style = ROW_STYLE[family]
    return obj("InstallationSteps", rect(size, pos, amin), [image("os.clear")],
               rows(family, 5, size[0], text_color, spare=style == "linux"))


# ---- the families' screens
def step_screen(family, step):
    L = LOOK[family]
    name = "[%s] OSInstallingStep%d" % (family, step)
    bars = {
        ("XP", 1): "WindowsXPStep1", ("XP", 2): "WindowsXPStep2",
        ("7", 1): "Windows7Step1", ("7", 2): "Windows7Step2",
        ("WINDOWS", 1): "WindowsStep1", ("WINDOWS", 2): "WindowsStep2",
        ("LINUX", 1): "LinuxStep1", ("LINUX", 2): "LinuxStep2",
    }
    bar = bars.get((family, step))
    bar_node = (slider("ProgressBar" + bar, rect((900, 22), (0, -240)), L["bar"], L["track"])
                if bar else None)
    if family == "MACOS":
        if step == 1:
            # The pre-installation: the emblem and a thin bar on black.
            return screen(name, "os.macPreinstall", [
                emblem("MACOS", 220, (0, 80)),
                slider("ProgressBar", rect((420, 10), (0, -110)), L["bar"], L["track"])])
        return screen(name, "os.macInstallBackground", [
            obj("MainPanel", rect((1000, 560)), [image(L["panel"])], [
                emblem("MACOS", 150, (0, 150)),
                label("Title", "osMacCopy", rect((900, 60), (0, 20)), 34, "os.inkText"),
                slider("ProgressBar", rect((700, 16), (0, -90)), L["accent"], "os.macCopyTrack",
                       active=False),
                obj("ContinueButton", rect((300, 80), (0, -170)), [
                    image(L["accent"], raycast=True), {"type": "Button"},
                    {"type": "ButtonLoading", "LoadingObjectName": "LoadingCircle"}], [
                    label("Text", "osContinue", fill(), 30),
                    spinner("LoadingCircle", 44, "os.loadingCircle", (110, 0), False)]),
            ])])
    style = ROW_STYLE[family]
    text_color = L["text"]
    if family == "11":
        # Centred and light: the emblem over the title, no band.
        head = [emblem(family, 60, (0, -45), (0.5, 1)),
                label("Title", "osInstallingTitle", rect((900, 50), (0, -100), (0.5, 1)), 30,
                      "os.inkText")]
    else:
        head = [obj("Band", rect((0, 90), (0, 0), (0, 1), (1, 1), (0.5, 1)), [image(L["band"])]),
                emblem(family, 70, (60, -45), (0, 1)),
                label("Title", "osInstallingTitle", rect((900, 60), (560, -45), (0, 1)), 34,
                      "os.screenText", "MiddleLeft")]
    main_kids = []
    if family in ("XP",):
        main_kids += [
            obj("Dots", rect((160, 16), (370, -120)), [image("os.clear")],
                [obj("D%d" % i, rect((12, 12), (-48 + 24 * i, 0)), [image(L["accent"])])
                 for i in range(5)], active=False),
            label("InfoText", "osXPInfo", rect((420, 120), (-60, -40), (1, 0.5), pivot=(1, 0.5)),
                  26, "os.screenText", "MiddleLeft", active=False),
            obj("Gradient", rect((0, 10), (0, 60), (0, 0), (1, 0)),
                [image("os.xpGradient", "Sprites/OS/Gradient")], active=False)]
    panel_color = L["panel"] if style == "circle" else "os.clear"
    install = []
    if step == 1:
        install = [button("InstallButton", rect((320, 90), (0, -40)), L["accent"],
                          [call("", "StartOSInstalling", "SoftwareController")],
                          [label("Text", "osInstallNow", fill(), 32)], tag="OSInstall",
                          active=False)]
    restart = [spinner("LoadingCircle", 80, "os.loadingCircle" if style != "circle" else L["accent"],
                       (0, 60)),
               label("RestartingText", "osRestarting", rect((600, 60), (0, -40)), 32,
                     text_color if style != "circle" else "os.inkText", active=False)]
    if family == "7" and step == 1:
        # The start of the installation in MainPanel; the rows in Panel beside it.
        main = obj("MainPanel", rect((1000, 560), (0, -30)), [image(panel_color)],
                   [emblem("7", 140, (0, 150))] + restart + install)
        panel = obj("Panel", rect((1000, 560), (0, -30)), [image(panel_color)],
                    [steps_list(family, (700, 300), (0, 70), text_color)] +
                    [spinner("LoadingCircle", 80, L["accent"], (0, 60), False),
                     label("RestartingText", "osRestarting", rect((600, 60), (0, -40)), 32,
                           "os.inkText", active=False)] + ([bar_node] if bar_node else []),
                    active=False)
        return screen(name, L["bg"], head + [main, panel])
    list_pos = (-120, 60) if family == "XP" else (0, 70)
    main = obj("MainPanel", rect((1000 if family != "XP" else 1300, 600), (0, -40)),
               [image(panel_color)],
               restart + install + [steps_list(family, (700, 320), list_pos, text_color)] +
               main_kids + ([bar_node] if bar_node else []))
    for n in main["children"]:
        if n["name"] == "InstallationSteps":
            n["active"] = False
    return screen(name, L["bg"], head + [main])


def loading_screen(family):
    L = LOOK[family]
    kids = [emblem(family, 200, (0, 90))]
    if family == "MACOS":
        kids.append(slider("ProgressBar", rect((420, 10), (0, -110)), "os.macLoadingBar", "os.macLoadingTrack"))
    elif family in ("7", "11"):
        kids = [obj("Video", rect((480, 270), (0, 60)), [
                    {"type": "RawImage", "color": colour("os.videoBack"), "raycastTarget": False},
                    {"type": "VideoPlayer", "clip": "Windows7Loading" if family == "7"
                     else "Windows11Loading", "prepareTime": 0.5}]),
                label("Text", "osStarting", rect((600, 60), (0, -150)), 34)]
    else:
        kids.append(spinner("LoadingCircle", 70, L["accent"] if family != "WINDOWS"
                            else "os.loadingCircle", (0, -130)))
    hide = {"type": "Animation", "clips": ["OSLoadingHide"]}
    return screen("[%s] OSLoading" % family, "os.loadingScreen", kids, extra=[hide, relay()])


# Where each family's login puts its parts: avatar (size, position), name and welcome line
# positions, whether the desktop picture shows behind, and a card behind avatar and name.
LOGIN = {
    "XP": dict(avatar=(160, (300, 40)), name=(300, -80), welcome=None, wallpaper=False, card=None),
    "7": dict(avatar=(200, (0, 90)), name=(0, -50), welcome=(0, -130), wallpaper=False, card=None),
    "11": dict(avatar=(180, (0, 20)), name=(0, -110), welcome=(0, 250), wallpaper=True,
               card=None),
    "WINDOWS": dict(avatar=(240, (0, 100)), name=(0, -70), welcome=(0, -150), wallpaper=True,
                    card=None),
    "LINUX": dict(avatar=(180, (-160, 0)), name=(150, 30), welcome=(150, -40), wallpaper=False,
                  card=(720, 320)),
    "MACOS": dict(avatar=(140, (0, -40)), name=(0, -150), welcome=None, wallpaper=True, card=None),
}


def login_screen(family):
    L = LOOK[family]
    lay = LOGIN[family]
    named = family not in ("XP", "7")
    kids = []
    if lay["wallpaper"]:
        kids.append(obj("Wallpaper", fill(), [image("os.loginWallpaper", "Sprites/OS/Wallpaper" + family)]))
    if family == "XP":
        kids += [obj("Band", rect((0, 110), (0, 0), (0, 1), (1, 1), (0.5, 1)), [image(L["band"])]),
                 obj("BandBottom", rect((0, 110), (0, 0), (0, 0), (1, 0), (0.5, 0)),
                     [image(L["band"])]),
                 obj("Divider", rect((4, 420), (0, 0)), [image("os.xpDivider")]),
                 label("Hint", "osXPLogin", rect((560, 60), (-320, 0)), 30)]
    if lay["card"]:
        kids.append(obj("Card", rect(lay["card"]), [image("os.loginCard")]))
    size, pos = lay["avatar"]
    kids.append(obj("Avatar", rect((size, size), pos),
                    [image("os.picture", "Sprites/Avatars/0" if not named else None,
                           preserveAspect=True)]))
    if named:
        kids.append(plain("UserName", "", rect((700, 70), lay["name"]), 44))
    else:
        kids.append(label("UserName", "osUser", rect((700, 70), lay["name"]), 44))
    if lay["welcome"]:
        kids.append(label("Welcome", "osWelcome", rect((700, 60), lay["welcome"]), 32))
    hide = {"type": "Animation", "clips": ["OSAuthorizationHide"]}
    return screen("[%s] OSAuthorization" % family, L["login"], kids, extra=[hide, relay()])


def workspace_screen(family):
    return desktop.workspace_screen(family)


# ---- the common screens
def common_screens():
    bios_loading = screen("BIOSLoading", "os.firmwareScreen", [
        obj("ManufacturerImage", rect((420, 210), (40, -30), (0, 1), pivot=(0, 1)),
            [image("os.picture", preserveAspect=True)]),
        label("Memory", "osBiosMemory", rect((900, 40), (40, 120), (0, 0), pivot=(0, 0)), 26,
              "os.firmwareText", "MiddleLeft"),
        label("PressDel", "osBiosPressDel", rect((900, 40), (40, 60), (0, 0), pivot=(0, 0)), 26,
              "os.firmwareText", "MiddleLeft"),
    ], extra=[{"type": "Animation", "clips": ["BIOSLoadingShow"], "clip": "BIOSLoadingShow",
               "playAutomatically": True}, relay()])
    boot = screen("BootInitializing", "os.firmwareScreen", [
        label("Text", "osBooting", rect((1000, 40), (40, -40), (0, 1), pivot=(0, 1)), 26,
              "os.firmwareText", "MiddleLeft"),
        obj("Cursor", rect((16, 4), (44, -100), (0, 1), pivot=(0, 1)), [image("os.firmwareText"),
            {"type": "Animation", "clips": ["OSCursorBlink"], "clip": "OSCursorBlink",
             "playAutomatically": True}])])
    bios = bios_screen.screen_node(sys.modules[__name__])
    choice_btn = lambda name, key, desc, pos, tag, kids: button(  # noqa: E731
        name, rect((520, 300), pos), "os.choiceButton",
        [call("", "InstallWindows" if name == "InstallWindowsButton" else "InstallLinux",
              "SoftwareController")],
        [label("Header", key, rect((480, 70), (0, 60)), 44),
         label("Description", desc, rect((480, 60), (0, -30)), 26, "os.secondaryText")] + kids, tag=tag)
    choice = screen("SelectionOSInstalling", "os.choiceBackground", [
        label("Title", "osChooseTitle", rect((1200, 80), (0, 250)), 48),
        choice_btn("InstallWindowsButton", "osChooseWindows", "osChooseWindowsDesc", (-300, -20),
                   None, [obj("Emblem", rect((90, 90), (0, -110)),
                              [image("os.picture", "Sprites/OS/WINDOWS", preserveAspect=True)])]),
        choice_btn("InstallLinuxButton", "osChooseLinux", "osChooseLinuxDesc", (300, -20),
                   "OSLinuxInstall",
                   [obj("Emblem", rect((90, 90), (0, -110)),
                        [image("os.picture", "Sprites/OS/LINUX", preserveAspect=True)]),
                    obj("LoadingCircle", fill(), [image("os.clear")],
                        [spinner("Spinner", 90, "os.linuxAccent", (0, 30)),
                         label("Text", "osDownloading", rect((480, 60), (0, -60)), 30)],
                        active=False)])])
    picker = obj("SelectionWindowsPackage", fill(), [
        image("os.pickerBackdrop", raycast=True), {"type": "CanvasGroup"},
        {"type": "Animation", "clips": ["SelectionWindowsPackageHide"]},
        {"type": "EditorHelper"}], [
        obj("MainPanel", rect((1100, 620)), [image("os.pickerPanel", raycast=True)], [
            label("Header", "osPackagesTitle", rect((900, 70), (-60, -50), (0.5, 1)), 40),
            button("CloseButton", rect((70, 70), (-20, -20), (1, 1), pivot=(1, 1)), "os.close",
                   [call("", "CloseSelectionWindowsPackagePanel", "SoftwareController")],
                   [plain("Text", "X", fill(), 36)]),
            button("ShopButton", rect((200, 70), (20, -20), (0, 1), pivot=(0, 1)), "accent",
                   [call("", "OpenShopForOS", "OSSelection")], [label("Text", "osShop", fill(), 28)]),
            obj("PackagesScrollView", rect((1040, 500), (0, -40)), [
                image("os.pickerWell", raycast=True),
                {"type": "ScrollRect", "content": {"ref": "@CONTENT@"}, "horizontal": False,
                 "viewport": {"ref": "@VIEWPORT@"}, "movementType": 2}], [
                obj("Viewport", fill(), [image("os.catchTaps", raycast=True), {"type": "RectMask2D"}], [
                    obj("Content", rect((0, 500), (0, 0), (0, 1), (1, 1), (0.5, 1)), [
                        {"type": "GridLayoutGroup", "cellSize": [180, 220], "spacing": [20, 20],
                         "padding": {"left": 20, "right": 20, "top": 20, "bottom": 20}}])]),
                label("EmptyInventoryPanel", "osPackagesEmpty", fill(40), 32, "os.secondaryText",
                      active=False)])])], active=False)
    return [bios_loading, boot, bios, choice, picker]


def package_card():
    # The package picker's card: tapping it selects the package.
    return obj("PackageCard", rect((180, 220)), [
        image("os.cardBorder", raycast=True), {"type": "Button"},
        {"type": "Animation", "clips": ["FlexTradeMark", "FlexTradeUnmark"]},
        {"type": "SelectableFlex", "borderImg": {"ref": "Templates/PackageCard"},
         "itemImg": {"ref": "Templates/PackageCard/Icon"},
         "modelTxt": {"ref": "Templates/PackageCard/Model"},
         "selectBtn": {"ref": "Templates/PackageCard"},
         "selectionAnimation": {"ref": "Templates/PackageCard"}}], [
        obj("Face", fill(4), [image("cardFace")]),
        obj("Icon", rect((120, 120), (0, 26)), [image("os.picture", preserveAspect=True)]),
        obj("Model", rect((-12, 50), (0, 8), (0, 0), (1, 0), pivot=(0.5, 0)), [
            {"type": "Text", "text": "", "fontSize": 20, "alignment": "MiddleCenter",
             "color": colour("textBright"), "raycastTarget": False, "richText": True}])], active=False)


def keyboard():
    keys = []
    rows_ = ["QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"]
    for r, letters in enumerate(rows_):
        for i, ch in enumerate(letters):
            x = (i - (len(letters) - 1) / 2) * 84
            keys.append(button("Key" + ch, rect((76, 56), (x, 60 - r * 64)), "os.key",
                               [call("Keyboard", "Click", "OSPanelKeyboardHandler")],
                               [plain("Text", ch, fill(), 28)]))
    return obj("Keyboard", rect((1000, 210), (-100, 10), (0.5, 0), pivot=(0.5, 0)), [
        image("os.overlayPanel", raycast=True),
        {"type": "OSPanelKeyboardHandler", "Multiplier": {"ref": "Keyboard/Multiplier"},
         "Text": {"ref": "Keyboard/Multiplier/Text"}}], keys + [
        label("Hint", "osKeyboardHint", rect((300, 60), (-10, 0), (1, 0.5), pivot=(0, 0.5)), 22,
              "dim", "MiddleLeft"),
        obj("Multiplier", rect((140, 60), (10, 60), (1, 0.5), pivot=(0, 0.5)),
            [image("gold")], [plain("Text", "X1.0", fill(), 32, "os.multiplierText")], active=False),
    ], active=False)


def panel():
    screens = common_screens()
    for f in FAMILIES:
        screens += [step_screen(f, 1), step_screen(f, 2), loading_screen(f), login_screen(f),
                    workspace_screen(f)]
    # The order fixes what draws on top: the picker over the choice screen.
    monitor_colors = ["os.monitor%d" % i for i in range(1, 6)]
    monitor_sizes = [(1420, 830), (1440, 845), (1460, 855), (1480, 865), (1500, 880)]
    monitors = [obj(str(i), rect(monitor_sizes[i]), [image(c)],
                    [obj("Stand", rect((220, 40), (0, -monitor_sizes[i][1] / 2 - 18)),
                         [image(c)])])
                for i, c in enumerate(monitor_colors)]
    browser, beside = desktop.panel_parts()
    side = lambda name, key, y, method, color, tag=None: button(  # noqa: E731
        name, rect((160, 90), (-30, y), (1, 0.5), pivot=(1, 0.5)), color,
        [call("", method, "SoftwareController")], [label("Text", key, fill(), 26)], tag=tag)
    root = obj("OSPanel", fill(), [
        image("os.panelBackdrop", raycast=True),
        {"type": "CanvasGroup"},
        {"type": "Animation", "clips": ["OSPanelShow", "OSPanelHide"]},
        {"type": "SoftwareController"}, {"type": "OSSelection"},
        bios_screen.temperature_controller()], [
        obj("MonitorBackgrounds", rect((1500, 900), (-60, 110)), [], monitors),
        obj("Screen", rect((1360, 765), (-60, 110)), [image("os.monitorScreen")],
            screens + [browser], active=False),
        obj("ErrorPanel", rect((1360, 765), (-60, 110)), [
            image("os.errorPanel", raycast=True), {"type": "Button", "onClick": [
                call("ErrorPanel", "DisableMySelf", "EditorHelper")]}, {"type": "EditorHelper"}], [
            label("Title", "osErrorTitle", rect((1200, 80), (0, 90)), 48),
            label("Text", "osErrorText", rect((1200, 80), (0, 0)), 30, "os.errorText"),
            label("Hint", "osTapToClose", rect((600, 50), (0, -200)), 24, "os.errorHint")],
            active=False),
        obj("BSODPanel", rect((1360, 765), (-60, 110)), [
            image("os.crashPanel", raycast=True), {"type": "Button", "onClick": [
                call("BSODPanel", "DisableMySelf", "EditorHelper")]}, {"type": "EditorHelper"}], [
            label("Title", "osCrashTitle", rect((300, 160), (-450, 150)), 120, "os.screenText",
                  "MiddleLeft"),
            label("Text", "osCrashText", rect((1100, 80), (0, 0)), 34, "os.screenText", "MiddleLeft"),
            label("Hint", "osTapToClose", rect((600, 50), (0, -200)), 24, "os.crashHint")],
            active=False),
        keyboard(),
        side("PowerButton", "osPower", 270, "PowerButton", "os.powerButton", "OSPowerButton"),
        side("RebootButton", "osReboot", 160, "RebootButton", "os.rebootButton"),
        side("BIOSButton", "osBios", 50, "StartBIOS", "os.biosButton"),
        side("CloseButton", "osClose", -60, "Close", "os.close", "OSCloseButton"),
    ] + beside + [
        bios_screen.temperatures(sys.modules[__name__]),
        obj("Templates", rect((0, 0)), [], [package_card()] + desktop.templates(), active=False),
    ])
    # References, by path from the root.
    path = {}

    def walk(n, p):
        here = (p + "/" + n["name"]) if p is not None else ""
        path[n["name"], p] = here
        for c in n.get("children", []):
            walk(c, here if p is not None else "")
        for c in n.get("components", []):
            if c.get("type") == "Slider":
                c["fillRect"] = {"ref": (here + "/Fill").lstrip("/")}
            if c.get("type") == "ScrollRect":
                c["content"] = {"ref": (here + "/Viewport/Content").lstrip("/")}
                c["viewport"] = {"ref": (here + "/Viewport").lstrip("/")}
    walk(root, None)

    def bar(family, step):
        s = "Screen/[%s] OSInstallingStep%d" % (family, step)
        area = "Panel" if (family, step) == ("7", 1) else "MainPanel"
        short = {"XP": "WindowsXP", "7": "Windows7", "WINDOWS": "Windows", "LINUX": "Linux"}[family]
        return {"ref": "%s/%s/ProgressBar%sStep%d" % (s, area, short, step)}

    root["components"][3].update({
        "Screen": {"ref": "Screen"}, "ErrorPanel": {"ref": "ErrorPanel"},
        "BSODPanel": {"ref": "BSODPanel"}, "BIOSStatePanel": {"ref": "Screen/BIOS"},
        "BIOSLoadingStatePanel": {"ref": "Screen/BIOSLoading"},
        "BootInitializingStatePanel": {"ref": "Screen/BootInitializing"},
        "SelectionOSInstallingStatePanel": {"ref": "Screen/SelectionOSInstalling"},
        "WindowsXPInstallationsProgressBarStep1": bar("XP", 1),
        "WindowsXPInstallationsProgressBarStep2": bar("XP", 2),
        "Windows7InstallationsProgressBarStep1": bar("7", 1),
        "Windows7InstallationsProgressBarStep2": bar("7", 2),
        "InstallWindowsButton": {"ref": "Screen/SelectionOSInstalling/InstallWindowsButton"},
        "InstallLinuxButton": {"ref": "Screen/SelectionOSInstalling/InstallLinuxButton"},
        "SelectionWindowsPackagePanel": {"ref": "Screen/SelectionWindowsPackage"},
        "WindowsPackagesContentPanel": {
            "ref": "Screen/SelectionWindowsPackage/MainPanel/PackagesScrollView/Viewport/Content"},
        "WindowsInstallationsProgressBarStep1": bar("WINDOWS", 1),
        "WindowsInstallationsProgressBarStep2": bar("WINDOWS", 2),
        "LinuxInstallationsProgressBarStep1": bar("LINUX", 1),
        "LinuxInstallationsProgressBarStep2": bar("LINUX", 2),
        "MonitorBackgrounds": {"ref": "MonitorBackgrounds"},
        "Keyboard": {"ref": "Keyboard"},
        "powerBtn": {"ref": "PowerButton"}, "biosBtn": {"ref": "BIOSButton"},
        "closeBtn": {"ref": "CloseButton"},
        "selectableFlexPrefab": {"ref": "Templates/PackageCard"},
    })
    root["components"][3].update(desktop.controller_fields())
    return root


# ---- clips
def clip(length, tracks, events=None, loop=False):
    c = {"length": length, "tracks": tracks}
    if loop:
        c["wrapMode"] = "Loop"
    if events:
        c["events"] = events
    return c


CLIPS = {
    "OSPanelShow": clip(0.25, [{"property": "alpha", "keys": [[0, 0], [0.25, 1]]},
                               {"property": "scale", "keys": [[0, [0.94, 0.94, 1]],
                                                              [0.25, [1, 1, 1]]]}]),
    "OSPanelHide": clip(0.25, [{"property": "alpha", "keys": [[0, 1], [0.25, 0]]},
                               {"property": "scale", "keys": [[0, [1, 1, 1]],
                                                              [0.25, [0.94, 0.94, 1]]]}],
                        [{"time": 0.25, "function": "MoveToSaveActiveMonitorsPanel"}]),
    "BIOSLoadingShow": clip(2.0, [{"property": "alpha", "keys": [[0, 0], [0.3, 1], [2.0, 1]]}],
                            [{"time": 2.0, "function": "FinishState"}]),
    "OSLoadingHide": clip(0.4, [{"property": "alpha", "keys": [[0, 1], [0.4, 0]]}],
                          [{"time": 0.4, "function": "FinishState"}]),
    "OSAuthorizationHide": clip(0.4, [{"property": "alpha", "keys": [[0, 1], [0.4, 0]]}],
                                [{"time": 0.4, "function": "FinishState"}]),
    "SelectionWindowsPackageHide": clip(0.2, [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
                                        [{"time": 0.2, "function": "DisableMySelf"}]),
    "OSSpinner": clip(1.0, [{"property": "rotation", "keys": [[0, [0, 0, 0]],
                                                              [1.0, [0, 0, -360]]]}], loop=True),
    **desktop.clips(clip),
    "OSCursorBlink": clip(0.8, [{"property": "alpha", "keys": [[0, 1], [0.39, 1], [0.4, 0],
                                                               [0.8, 0]]}], loop=True),
}


# ---- pictures
def canvas(w, h, color=(0, 0, 0, 0)):
    return [[list(color) for _ in range(w)] for _ in range(h)]


def encode(px):
    h, w = len(px), len(px[0])
    out = bytearray()
    for row in px:
        for r, g, b, a in row:
            out += bytes([max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a)])
    return png(w, h, bytes(out))


def blend(px, x, y, c, cover=1.0):
    if 0 <= y < len(px) and 0 <= x < len(px[0]) and cover > 0:
        a = c[3] * cover
        d = px[y][x]
        out_a = a + d[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            d[i] = (c[i] * a + d[i] * d[3] * (1 - a)) / out_a
        d[3] = out_a


def disc(px, cx, cy, r, c):
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            blend(px, x, y, c, max(0.0, min(1.0, r - d + 0.5)))


def box(px, x0, y0, x1, y1, c):
    for y in range(int(y0), int(y1)):
        for x in range(int(x0), int(x1)):
            blend(px, x, y, c)


def ring(px, cx, cy, r0, r1, c, a0=0.0, a1=360.0, fade=False):
    for y in range(int(cy - r1 - 1), int(cy + r1 + 2)):
        for x in range(int(cx - r1 - 1), int(cx + r1 + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            ang = math.degrees(math.atan2(y + 0.5 - cy, x + 0.5 - cx)) % 360
            if not (a0 <= ang <= a1):
                continue
            cover = max(0.0, min(1.0, min(d - r0 + 0.5, r1 - d + 0.5)))
            if fade:
                cover *= (ang - a0) / max(1.0, a1 - a0)
            blend(px, x, y, c, cover)


def hexc(s):
    s = s.lstrip("#")
    v = [int(s[i:i + 2], 16) / 255 for i in (0, 2, 4)]
    return v + [int(s[6:8], 16) / 255 if len(s) >= 8 else 1.0]



def rgb(c):
    """A picture colour (red, green, blue from 0 to 255) as the pixels take it."""
    return [v / 255 for v in c] + [1.0]


WHITE = [1, 1, 1, 1]


def emblem_picture(family):
    n = 128
    px = canvas(n, n)
    if family in ("XP", "7"):
        # A waving four-pane flag in four colours.
        cols = [rgb(PICTURE[p]) for p in ("flagRed", "flagGreen", "flagBlue", "flagYellow")]
        for i, c in enumerate(cols):
            qx, qy = i % 2, i // 2
            for y in range(48):
                for x in range(48):
                    wave = int(4 * math.sin((x + qx * 52) / 18.0)) if family == "XP" else 0
                    blend(px, 14 + qx * 52 + x, 14 + qy * 52 + y + wave, c)
    elif family in ("11", "WINDOWS"):
        c = rgb(PICTURE["panes11"]) if family == "11" else WHITE
        for i in range(4):
            qx, qy = i % 2, i // 2
            box(px, 16 + qx * 50, 16 + qy * 50, 16 + qx * 50 + 46, 16 + qy * 50 + 46, c)
    elif family == "MACOS":
        # A round fruit with a leaf and a bite.
        disc(px, 64, 72, 44, WHITE)
        disc(px, 106, 60, 16, [0, 0, 0, 0])
        for y in range(n):
            for x in range(n):
                if math.hypot(x + 0.5 - 106, y + 0.5 - 60) < 16:
                    px[y][x] = [0, 0, 0, 0]
        disc(px, 72, 20, 10, WHITE)
    elif family == "LINUX":
        # Three friends holding hands round a circle.
        ring(px, 64, 64, 30, 40, rgb(PICTURE["friends"]))
        for k in range(3):
            a = math.radians(90 + k * 120)
            disc(px, 64 + 46 * math.cos(a), 64 + 46 * math.sin(a), 13, rgb(PICTURE["friends"]))
            disc(px, 64 + 46 * math.cos(a), 64 + 46 * math.sin(a), 7, WHITE)
    return encode(px)


def maker_logo(maker):
    """A badge per board maker: its own shape and colours, with its initials in blocks."""
    w, h = 420, 210
    px = canvas(w, h)
    back, fore = (rgb(c) for c in MAKER_BADGES.get(maker, MAKER_BADGES[None]))
    shape = MAKERS.index(maker) if maker in MAKERS else 0
    if shape == 0:
        box(px, 10, 30, w - 10, h - 30, back)
    elif shape == 1:
        for y in range(20, h - 20):
            off = (y - 20) * 0.4
            box(px, 20 + off, y, w - 20 - off, y + 1, back)
    elif shape == 2:
        disc(px, w / 2, h / 2, 95, back)
        box(px, 40, 60, w - 40, h - 60, back)
    elif shape == 3:
        for y in range(20, h - 20):
            off = abs(y - h / 2) * 0.8
            box(px, 20 + off, y, w - 20 - off, y + 1, back)
    else:
        ring(px, w / 2, h / 2, 70, 96, back)
        disc(px, w / 2, h / 2, 40, back)
    # The maker's first two letters as block glyphs.
    font = {
        "A": ["0110", "1001", "1111", "1001", "1001"], "S": ["0111", "1000", "0110", "0001", "1110"],
        "G": ["0111", "1000", "1011", "1001", "0111"], "N": ["1001", "1101", "1011", "1001", "1001"],
        "Q": ["0110", "1001", "1001", "1011", "0111"], "U": ["1001", "1001", "1001", "1001", "0110"],
        "I": ["111", "010", "010", "010", "111"],
    }
    letters = maker[:2] if maker != "NSI" else "NS"
    cell = 14
    total = sum(len(font[ch][0]) + 1 for ch in letters) * cell - cell
    x = (w - total) / 2
    for ch in letters:
        g = font[ch]
        for r, line in enumerate(g):
            for c, bit in enumerate(line):
                if bit == "1":
                    box(px, x + c * cell, h / 2 - 35 + r * cell, x + c * cell + cell - 2,
                        h / 2 - 35 + r * cell + cell - 2, fore if shape != 4 else WHITE)
        x += (len(g[0]) + 1) * cell
    return encode(px)


def spinner_picture():
    px = canvas(64, 64)
    ring(px, 32, 32, 22, 30, WHITE, 0, 300, fade=True)
    return encode(px)


def done_picture():
    px = canvas(64, 64)
    for t in range(0, 100):
        f = t / 100
        if f < 0.4:
            x, y = 12 + f / 0.4 * 14, 32 + f / 0.4 * 14
        else:
            x, y = 26 + (f - 0.4) / 0.6 * 26, 46 - (f - 0.4) / 0.6 * 30
        disc(px, x, y, 5, WHITE)
    return encode(px)


def dot_picture():
    px = canvas(32, 32)
    disc(px, 16, 16, 12, WHITE)
    return encode(px)


def gradient_picture():
    w, h = 256, 4
    px = canvas(w, h)
    for x in range(w):
        a = math.sin(math.pi * x / (w - 1))
        for y in range(h):
            px[y][x] = [1, 1, 1, a]
    return encode(px)


def wallpaper(family):
    L = LOOK[family]
    w, h = 320, 180
    top, bottom = hexc(colour(L["desk_top"])), hexc(colour(L["desk_bottom"]))
    px = canvas(w, h)
    for y in range(h):
        f = y / (h - 1)
        for x in range(w):
            c = [top[i] * (1 - f) + bottom[i] * f for i in range(3)] + [1]
            px[y][x] = c
    if family == "XP":
        # A green hill under the sky.
        for x in range(w):
            hill = 110 + 25 * math.cos((x - 180) / 90.0)
            for y in range(int(hill), h):
                px[y][x] = rgb(PICTURE["xpHill"])
    elif family in ("7", "WINDOWS"):
        for k in range(6):
            ring(px, 240, 20, 60 + k * 22, 66 + k * 22, WALLPAPER_RINGS["7"], 90, 200)
    elif family == "11":
        for k in range(5):
            ring(px, 160, 110, 20 + k * 12, 26 + k * 12, [1, 1, 1, 0.25 - k * 0.04])
    elif family == "MACOS":
        for k in range(4):
            ring(px, 60, 200, 80 + k * 40, 100 + k * 40, WALLPAPER_RINGS["MACOS"])
    elif family == "LINUX":
        for k in range(8):
            ring(px, 320, 180, 40 + k * 30, 52 + k * 30, WALLPAPER_RINGS["LINUX"])
    return encode(px)


def pictures():
    out = {}
    for m in MAKERS:
        out["Sprites/BIOSManufacturers/%s.png" % m] = maker_logo(m)
    for f in FAMILIES:
        out["Sprites/OS/%s.png" % f] = emblem_picture(f)
        out["Sprites/OS/Wallpaper%s.png" % f] = wallpaper(f)
    out["Sprites/OS/Spinner.png"] = spinner_picture()
    out["Sprites/OS/Done.png"] = done_picture()
    out["Sprites/OS/Dot.png"] = dot_picture()
    out["Sprites/OS/Gradient.png"] = gradient_picture()
    out.update(bios_screen.pictures(sys.modules[__name__]))
    return out


def languages():
    p = os.path.join(ASSETS, "Languages.json")
    with open(p, encoding="utf-8") as f:
        doc = json.load(f)
    for key, (en, fr) in TEXTS.items():
        doc["en"][key] = en
        doc["fr"][key] = fr
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def outputs():
    out = {"Prefabs/OS/OSPanel.json": json.dumps(panel(), indent=1) + "\n"}
    for name, c in CLIPS.items():
        out["Animations/%s.json" % name] = json.dumps(c, indent=2) + "\n"
    for k in desktop.CARTOONS:
        out["Prefabs/OS/Cartoon_%d.json" % k] = json.dumps(desktop.cartoon_window(k), indent=1) + "\n"
    out.update(pictures())
    out.update(desktop_pictures.outputs())
    out["Languages.json"] = languages()
    return out


if __name__ == "__main__":
    sys.exit(write_outputs(ASSETS, outputs(), "--check" in sys.argv[1:], "tools/os/make_os_panel.py"))
