"""The desktop of the system panel, for make_os_panel.py: each family's desktop with its
program tiles, the program installer and uninstaller, the maintenance programs (driver
pack, cleaner, two antiviruses), the benchmark, the wallpaper program and the game layer;
the browser area, the tile templates and the cartoon windows; the texts, clips and the
tables of games and web games the panel is given.

The builders of make_os_panel.py (obj, rect, label, button, ...) are reached through `P`,
which make_os_panel sets before it calls anything here."""

from uiassets import colour

P = None  # the make_os_panel module

FREE = ["DRIVERPACK", "CCLEANER", "GEEKBENCH", "WALL", "CHROME"]
ANTIVIRUS = ["AVAST", "ESET"]
GAMES = ["GTAV", "FORTNITE", "CSGO", "MINECRAFT", "COD4", "DOTA2", "GTASA", "PORTAL2", "PUBG",
         "SUPERMARIO64", "WITCHER3", "WOT", "VALORANT"]
WEB_GAMES = ["VENGE", "MOTO", "HIGHWAY", "RED BALL 2", "SUPER BUDDY RUN", "ANGRY BIRDS"]
PROGRAMS = FREE + ANTIVIRUS + GAMES + WEB_GAMES

# How demanding each game is: frames per second per point of the video card, processor
# and memory scores together. The benchmark's own video is "3DMARK".
MULTIPLIERS = {
    "GTAV": 0.055, "FORTNITE": 0.07, "CSGO": 0.12, "MINECRAFT": 0.14, "COD4": 0.1,
    "DOTA2": 0.09, "GTASA": 0.2, "PORTAL2": 0.13, "PUBG": 0.05, "SUPERMARIO64": 0.3,
    "WITCHER3": 0.045, "WOT": 0.08, "VALORANT": 0.1, "3DMARK": 0.06,
}
CUSTOM_WALLPAPERS = 4
START_PAGE = "rig://start"

TEXTS = {
    "osProgramsInstall": ("Programs", "Programmes"),
    "osProgramsRemove": ("Remove", "Supprimer"),
    "osInstallerTitle": ("Install programs", "Installer des programmes"),
    "osInstallerFree": ("Free from the internet", "Gratuits sur internet"),
    "osInstallerOwned": ("Your programs", "Vos programmes"),
    "osInstallerHint": ("Tap a program to install it", "Touchez un programme pour l'installer"),
    "osInstalling": ("Installing ...", "Installation ..."),
    "osUninstallerTitle": ("Remove programs", "Supprimer des programmes"),
    "osUninstallerHint": ("Tap a program to remove it", "Touchez un programme pour le supprimer"),
    "osDriverPackTitle": ("Driver pack", "Pack de pilotes"),
    "osDrivers0": ("Drivers are not installed", "Les pilotes ne sont pas installés"),
    "osDrivers1": ("Drivers are out of date", "Les pilotes sont périmés"),
    "osDrivers2": ("Drivers are up to date", "Les pilotes sont à jour"),
    "osDriverStep0": ("Scanning the devices", "Analyse des périphériques"),
    "osDriverStep1": ("Looking for drivers", "Recherche des pilotes"),
    "osDriverStep2": ("Downloading drivers", "Téléchargement des pilotes"),
    "osDriverStep3": ("Installing drivers", "Installation des pilotes"),
    "osSearch": ("Search", "Rechercher"),
    "osScan": ("Scan", "Analyser"),
    "osClean": ("Clean", "Nettoyer"),
    "osCleanerTitle": ("Disk cleaner", "Nettoyeur de disque"),
    "osCleanerFound": ("560MB of junk files found", "560MB de fichiers inutiles trouvés"),
    "osCleanerClean": ("No junk files found", "Aucun fichier inutile trouvé"),
    "osAntivirusTitle": ("Antivirus", "Antivirus"),
    "osVirusesFound": ("Threats found on this computer!", "Menaces trouvées sur cet ordinateur !"),
    "osVirusesClean": ("No threats found", "Aucune menace trouvée"),
    "osBenchTitle": ("Benchmark", "Test de performance"),
    "osBenchStart": ("Start test", "Lancer le test"),
    "osBenchPart0": ("Testing the motherboard", "Test de la carte mère"),
    "osBenchPart1": ("Testing the processor", "Test du processeur"),
    "osBenchPart2": ("Testing the memory", "Test de la mémoire"),
    "osBenchPart3": ("Testing the graphics", "Test des graphismes"),
    "osBenchPart4": ("Testing the drives", "Test des disques"),
    "osBenchPart5": ("Testing the power supply", "Test de l'alimentation"),
    "osBenchPart6": ("Testing the cooling", "Test du refroidissement"),
    "osBenchPart7": ("Testing the system", "Test du système"),
    "osBenchMB": ("Motherboard", "Carte mère"),
    "osBenchCPU": ("Processor", "Processeur"),
    "osBenchRAM": ("Memory", "Mémoire"),
    "osBenchVC": ("Graphics", "Graphismes"),
    "osBenchDRIVES": ("Drives", "Disques"),
    "osBenchPS": ("Power supply", "Alimentation"),
    "osBenchCOOL": ("Cooling", "Refroidissement"),
    "osBenchOS": ("System", "Système"),
    "osBenchSumm": ("Total score", "Score total"),
    "osWallTitle": ("Wallpaper", "Fond d'écran"),
    "osPlay": ("Play", "Jouer"),
    "osFps": ("FPS", "IPS"),
    "osNoInternet": ("No internet connection. Tap to close.",
                     "Pas de connexion internet. Touchez pour fermer."),
    "osBrowserSearch": ("Search the web", "Rechercher sur le web"),
    "osBrowserWelcome": ("Welcome to the web", "Bienvenue sur le web"),
    "osBrowserPlaying": ("Playing in the browser", "Jeu dans le navigateur"),
    # The cartoons' subtitles.
    "cartoon0Line0": ("Long ago, a tiny chip dreamed of thinking faster than light.",
                      "Il y a longtemps, une petite puce rêvait de penser plus vite que la lumière."),
    "cartoon0Line1": ("Engineers gave it a heart of frozen atoms.",
                      "Des ingénieurs lui ont donné un cœur d'atomes gelés."),
    "cartoon0Line2": ("Now every bit can be zero and one at once.",
                      "Désormais chaque bit peut valoir zéro et un à la fois."),
    "cartoon0Line3": ("Your workshop will build the first one for a customer.",
                      "Votre atelier va construire le premier pour un client."),
    "cartoon1Line0": ("The quantum computer wakes up and hums softly.",
                      "L'ordinateur quantique se réveille et ronronne doucement."),
    "cartoon1Line1": ("It solves in a blink what took others a century.",
                      "Il résout en un clin d'œil ce qui prenait un siècle aux autres."),
    "cartoon1Line2": ("The customer smiles: the future has arrived.",
                      "Le client sourit : le futur est arrivé."),
    "cartoon1Line3": ("And it was made right here, in your workshop.",
                      "Et il a été fait ici même, dans votre atelier."),
}

# Each cartoon: its scenes, each with a voice clip and its subtitle keys with their start
# times (seconds after the scene starts). The window's clip starts scene k at SCENE_AT[k].
CARTOONS = {
    0: [{"voice": "Audio/Cartoon0Voice0", "texts": [(0.2, "cartoon0Line0"), (3.2, "cartoon0Line1")]},
        {"voice": "Audio/Cartoon0Voice1", "texts": [(0.2, "cartoon0Line2"), (3.2, "cartoon0Line3")]}],
    1: [{"voice": "Audio/Cartoon1Voice0", "texts": [(0.2, "cartoon1Line0"), (3.2, "cartoon1Line1")]},
        {"voice": "Audio/Cartoon1Voice1", "texts": [(0.2, "cartoon1Line2"), (3.2, "cartoon1Line3")]}],
}
VOICE_SECONDS = 6.0
SCENE_AT = [0.1, 6.6]


def icon_path(name):
    return "Sprites/Inventory/ProgramIcons/" + name


def ctl(method, argument=None):
    return P.call("", method, "SoftwareController", argument)


def window(name, key, children, color="os.programWindow", size=(900, 560), head="os.programHead"):
    """A program window: a title bar with its icon, name and close button, hidden."""
    title = [P.label("Title", key, P.rect((600, 50), (60 if name in PROGRAMS else 20, 0),
                                          (0, 0.5), pivot=(0, 0.5)), 28, "os.screenText", "MiddleLeft"),
             P.button("CloseButton", P.rect((56, 56), (0, 0), (1, 0.5), pivot=(1, 0.5)),
                      "os.close", [ctl("CloseAllPrograms")], [P.plain("Text", "X", P.fill(), 30)])]
    if name in PROGRAMS:
        title.insert(0, P.obj("Icon", P.rect((40, 40), (30, 0), (0, 0.5)),
                              [P.image("os.picture", icon_path(name), preserveAspect=True)]))
    comps = [P.image(color, raycast=True)]
    if name == "DRIVERPACK":
        comps.append({"type": "Animation", "clips": ["DriverPackStart", "DriverPackEnd"]})
    return P.obj(name, P.rect(size, (-60, 0)), comps, [
        P.obj("TitleBar", P.rect((0, 56), (0, 0), (0, 1), (1, 1), (0.5, 1)), [P.image(head)], title),
    ] + children, active=False)


def tidy(node):
    """Drops the None components a builder left."""
    if "components" in node:
        node["components"] = [c for c in node["components"] if c]
    for c in node.get("children", []):
        tidy(c)
    return node


def action(name, key, pos, method, color="os.programAction", tag=None, active=True, size=(260, 70)):
    return P.button(name, P.rect(size, pos, (0.5, 0)), color, [ctl(method)],
                    [P.label("Text", key, P.fill(), 28)], tag=tag, active=active)


def statuses(keys, text_color="os.inkText", cleaner=False):
    kids = []
    for n, key in keys:
        inner = [P.label("MainText", key, P.rect((760, 70), (0, 0)), 32, text_color)]
        kids.append(P.obj(n, P.fill(), [], inner, active=False))
    return P.obj("Statuses", P.rect((800, 100), (0, 40)), [], kids)


def scan_window(name, key, found, clean, head):
    return window(name, key, [
        P.obj("Logo", P.rect((140, 140), (0, 130)), [P.image("os.picture", icon_path(name),
                                                             preserveAspect=True)]),
        statuses([("1", found), ("2", clean)]),
        P.slider("ProgressBar", P.rect((700, 26), (0, -40)), head, "os.programTrack", active=False),
        P.spinner("LoadingCircle", 60, head, (0, 40), active=False),
        action("SearchButton", "osScan", (-150, 50), "StartTrashScanning" if name == "CCLEANER"
               else "StartVirusesScanning", head),
        action("ClearButton", "osClean", (150, 50), "StartTrashCleaning" if name == "CCLEANER"
               else "StartVirusesCleaning", "os.programConfirm", active=False),
    ], head=head)


def driver_pack():
    steps = []
    for i in range(4):
        steps.append(P.obj(str(i), P.rect((360, 44), (0, -i * 52), (0.5, 1), pivot=(0.5, 1)), [], [
            P.obj("Icon", P.rect((36, 36), (20, 0), (0, 0.5)),
                  [P.image("os.driverStepIdle", "Sprites/OS/Dot")]),
            P.label("Text", "osDriverStep%d" % i, P.rect((260, 40), (50, 0), (0, 0.5),
                                                        pivot=(0, 0.5)), 24, "os.driverStepIdle",
                    "MiddleLeft"),
            P.spinner("LoadingCircle", 34, "os.driverStepWaiting", (-20, 0), active=False, amin=(1, 0.5)),
            P.obj("Done", P.rect((34, 34), (-20, 0), (1, 0.5)),
                  [P.image("os.stepDone", "Sprites/OS/Done")], active=False)]))
    return window("DRIVERPACK", "osDriverPackTitle", [
        P.obj("Logo", P.rect((120, 120), (-260, 100)), [P.image("os.picture", icon_path("DRIVERPACK"),
                                                                preserveAspect=True)]),
        P.obj("Statuses", P.rect((360, 100), (-260, -40)), [], [
            P.obj(str(n), P.fill(), [], [P.label("Text", "osDrivers%d" % n, P.fill(), 26,
                                                 ["os.driversMissing", "os.driversOld", "os.driversCurrent"][n])],
                  active=False) for n in range(3)]),
        P.obj("ProgressPanel", P.rect((380, 220), (180, 60)), [], steps),
        P.obj("MainPanel", P.rect((0, 120), (0, 0), (0, 0), (1, 0), (0.5, 0)), [], [
            action("SearchButton", "osSearch", (0, 50), "StartSearchingDrivers",
                   tag="OSDriverPackSearchButton")]),
    ], head="os.driverPackHead")


def benchmark():
    parts = ["MB", "CPU", "RAM", "VC", "DRIVES", "PS", "COOL", "OS"]
    rows = []
    for i, p in enumerate(parts):
        x = -200 if i < 4 else 200
        y = 120 - (i % 4) * 56
        rows.append(P.obj(p, P.rect((360, 48), (x, y)), [P.image("os.benchmarkRow")], [
            P.label("Name", "osBench" + p, P.rect((220, 44), (10, 0), (0, 0.5), pivot=(0, 0.5)),
                    24, "text", "MiddleLeft"),
            P.plain("Value", "0", P.rect((120, 44), (-10, 0), (1, 0.5), pivot=(1, 0.5)), 28,
                    "gold", "MiddleRight")]))
    captions = [P.label(str(i), "osBenchPart%d" % i, P.fill(), 28, "text", active=i == 0)
                for i in range(8)]
    return window("GEEKBENCH", "osBenchTitle", [
        P.obj("LoadingPanel", P.rect((700, 200), (0, 20)), [], [
            P.obj("LoadingBack", P.rect((600, 24), (0, -40)), [P.image("os.benchmarkTrack")]),
            P.obj("LoadingValue", P.rect((600, 24), (0, -40)), [
                P.image("gold", imageType="Filled", fillMethod="Horizontal", fillAmount=0)]),
            P.obj("Parts", P.rect((600, 50), (0, 30)), [], captions)], active=False),
        P.obj("BenchmarkResults", P.rect((800, 360), (0, 10)), [], [
            P.obj("Parts", P.fill(), [], rows),
            P.obj("Summ", P.rect((500, 56), (0, -130)), [P.image("os.benchmarkTotal")], [
                P.label("Name", "osBenchSumm", P.rect((300, 50), (10, 0), (0, 0.5), pivot=(0, 0.5)),
                        28, "os.screenText", "MiddleLeft"),
                P.plain("Value", "0", P.rect((160, 50), (-10, 0), (1, 0.5), pivot=(1, 0.5)), 34,
                        "gold", "MiddleRight")])], active=False),
        action("StartButton", "osBenchStart", (0, 50), "StartBenchmarking", "os.benchmarkStart"),
    ], color="os.benchmarkWindow", head="os.benchmarkHead")


def wall():
    return window("WALL", "osWallTitle", [
        P.obj("Frame", P.rect((656, 372), (0, 0)), [P.image("os.wallpaperFrame")]),
        P.obj("WallPaper", P.rect((640, 360), (0, 0)), [P.image("os.picture")]),
        P.button("PrevButton", P.rect((80, 120), (30, 0), (0, 0.5), pivot=(0, 0.5)), "os.programAction",
                 [ctl("WallPaperPrev")], [P.plain("Text", "<", P.fill(), 48)]),
        P.button("NextButton", P.rect((80, 120), (-30, 0), (1, 0.5), pivot=(1, 0.5)), "os.programAction",
                 [ctl("WallPaperNext")], [P.plain("Text", ">", P.fill(), 48)]),
    ], head="os.wallHead")


def free_card(i, name):
    return P.obj(name, P.rect((150, 190), (20 + i * 166, -50), (0, 1), pivot=(0, 1)),
                 [P.image("os.programCard")], [
        P.obj("Icon", P.rect((96, 96), (0, 30)), [P.image("os.picture", icon_path(name),
                                                          preserveAspect=True)]),
        P.plain("Name", name, P.rect((150, 30), (0, -35)), 20, "os.inkText"),
        P.obj("MainPanel", P.rect((150, 50), (0, 0), (0.5, 0), pivot=(0.5, 0)), [], [
            P.obj("DownloadButton", P.rect((130, 40), (0, 8), (0.5, 0), pivot=(0.5, 0)), [
                P.image("os.programAction", raycast=True),
                {"type": "Button", "onClick": [ctl("StartDownloading", name)]}], [
                P.obj("DownloadIcon", P.rect((30, 30)), [P.image("os.picture", "Sprites/OS/Download")]),
                P.obj("DownloadProgress", P.rect((120, 10)), [
                    P.image("os.downloadProgress", imageType="Filled", fillMethod="Horizontal",
                            fillAmount=0)], active=False)],
                tag="OSDownloadDriverPack" if name == "DRIVERPACK" else None)])])


# The installer and uninstaller may both be open: the later one lies exactly over the other.
INSTALLER_SIZE = (900, 620)


def installer():
    cards = [free_card(i, n) for i, n in enumerate(FREE)]
    owned = P.obj("Content2", P.rect((-40, 250), (0, -300), (0, 1), (1, 1), (0.5, 1)), [
        {"type": "GridLayoutGroup", "cellSize": [150, 190], "spacing": [16, 16],
         "padding": {"left": 0, "right": 0, "top": 0, "bottom": 0}}])
    content = P.obj("Content", P.rect((0, 560), (0, 0), (0, 1), (1, 1), (0.5, 1)), [], [
        P.label("FreeCaption", "osInstallerFree", P.rect((500, 36), (20, -8), (0, 1),
                                                         pivot=(0, 1)), 24, "os.inkText",
                "MiddleLeft"),
    ] + cards + [
        P.label("OwnedCaption", "osInstallerOwned", P.rect((500, 36), (20, -256), (0, 1),
                                                           pivot=(0, 1)), 24, "os.inkText",
                "MiddleLeft"),
        owned])
    icons = [P.obj(n, P.rect((140, 140)), [P.image("os.picture", icon_path(n), preserveAspect=True)],
                   active=False) for n in PROGRAMS]
    return window("ProgramsInstallerPanel", "osInstallerTitle", [
        P.obj("InternetPrograms", P.rect((0, -56), (0, -28), (0, 0), (1, 1)), [], [
            P.obj("Scroll View", P.fill(), [
                P.image("os.clear", raycast=True),
                {"type": "ScrollRect", "content": {"ref": "@"}, "horizontal": False,
                 "viewport": {"ref": "@"}, "movementType": 2}], [
                P.obj("Viewport", P.rect((0, -50), (0, 25), (0, 0), (1, 1)),
                      [P.image("os.catchTaps", raycast=True), {"type": "RectMask2D"}], [content]),
                P.label("NoItems", "osInstallerHint", P.rect((800, 40), (0, 8), (0.5, 0),
                                                             pivot=(0.5, 0)), 22, "os.programHint")])]),
        P.obj("InstallingProgramPanel", P.rect((0, -56), (0, -28), (0, 0), (1, 1)),
              [P.image("os.programWindow", raycast=True)], [
            P.obj("ProgramIcons", P.rect((140, 140), (0, 60)), [], icons),
            P.label("Text", "osInstalling", P.rect((600, 50), (0, -50)), 30, "os.inkText"),
            P.slider("InstallProgressBar", P.rect((600, 24), (0, -110)), "os.programProgress",
                     "os.programTrack")], active=False),
    ], size=INSTALLER_SIZE)


def uninstaller():
    return window("ProgramsUninstallerPanel", "osUninstallerTitle", [
        P.obj("Scroll View", P.rect((-40, -170), (0, 20), (0, 0), (1, 1)), [
            P.image("os.clear", raycast=True),
            {"type": "ScrollRect", "content": {"ref": "@"}, "horizontal": False,
             "viewport": {"ref": "@"}, "movementType": 2}], [
            P.obj("Viewport", P.fill(), [P.image("os.catchTaps", raycast=True), {"type": "RectMask2D"}],
                  [P.obj("Content", P.rect((0, 400), (0, 0), (0, 1), (1, 1), (0.5, 1)), [
                      {"type": "GridLayoutGroup", "cellSize": [120, 140], "spacing": [14, 14],
                       "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10}}])])]),
        P.obj("RemoveButton", P.rect((600, 60), (0, 20), (0.5, 0), pivot=(0.5, 0)),
              [P.image("os.removeArea")], [
            P.obj("Content", P.fill(), [], [P.label("Text", "osUninstallerHint", P.fill(), 24,
                                                    "os.programHint")]),
            P.spinner("LoadingCircle", 44, "os.programBusy", active=False)]),
    ], head="os.uninstallerHead", size=INSTALLER_SIZE)


def tiles_container(family):
    if family == "MACOS":
        return None
    grid = {"type": "GridLayoutGroup", "cellSize": [120, 130], "spacing": [10, 10],
            "startAxis": "Vertical", "padding": {"left": 16, "right": 16, "top": 50, "bottom": 16}}
    if family == "11":
        # Family 11 keeps its tiles in a scroll view's content, in rows.
        grid11 = dict(grid, startAxis="Horizontal",
                      padding={"left": 16, "right": 16, "top": 16, "bottom": 16})
        return P.obj("ProgramTilesContent", P.rect((-200, -150), (0, 40), (0, 0), (1, 1)), [], [
            P.obj("Scroll View", P.fill(), [
                P.image("os.clear", raycast=True),
                {"type": "ScrollRect", "content": {"ref": "@"}, "horizontal": False,
                 "viewport": {"ref": "@"}, "movementType": 2}], [
                P.obj("Viewport", P.fill(), [P.image("os.catchTaps", raycast=True),
                                             {"type": "RectMask2D"}], [
                    P.obj("Content", P.rect((0, 600), (0, 0), (0, 1), (1, 1), (0.5, 1)), [grid11])])])])
    return P.obj("ProgramTilesContent", P.rect((-200, -60), (-100, 0), (0, 0), (1, 1)), [grid])


def workspace_screen(family):
    """Replaces the stand-in desktop: wallpaper, task bar, tiles, programs, game layer."""
    L = P.LOOK[family]
    kids = [P.obj("Wallpaper", P.fill(), [P.image("os.picture", "Sprites/OS/Wallpaper" + family)])]
    if family == "MACOS":
        kids += [P.obj("MenuBar", P.rect((0, 34), (0, 0), (0, 1), (1, 1), (0.5, 1)),
                       [P.image(L["taskbar"])]),
                 P.obj("TaskBar", P.rect((900, 96), (0, 10), (0.5, 0), pivot=(0.5, 0)),
                       [P.image(L["taskbar"])], [
                     P.obj("ProgramTilesContent", P.fill(), [
                         {"type": "HorizontalLayoutGroup", "spacing": 10, "childAlignment": 4,
                          "childControlWidth": False, "childControlHeight": False,
                          "padding": {"left": 12, "right": 12, "top": 8, "bottom": 8}},
                         {"type": "LayoutRebuild"}])])]
    elif family == "LINUX":
        kids += [P.obj("TopBar", P.rect((0, 34), (0, 0), (0, 1), (1, 1), (0.5, 1)),
                       [P.image(L["taskbar"])]),
                 P.obj("TaskBar", P.rect((80, -34), (0, -17), (0, 0), (0, 1), (0, 0.5)),
                       [P.image(L["taskbar"])])]
    else:
        kids += [P.obj("TaskBar", P.rect((0, 56), (0, 0), (0, 0), (1, 0), (0.5, 0)),
                       [P.image(L["taskbar"])],
                       [P.obj("StartButton", P.rect((120 if family == "XP" else 56, 56), (0, 0),
                                                    (0, 0.5) if family != "11" else (0.5, 0.5),
                                                    pivot=(0, 0.5) if family != "11" else None),
                              [P.image("os.xpStartButton" if family == "XP" else L["accent"])],
                              [P.label("Text", "osStart", P.fill(), 24)] if family == "XP"
                              else None)])]
    shortcut = lambda name, key, y, method, color, tag=None: P.button(  # noqa: E731
        name, P.rect((150, 64), (-20, y), (1, 1), pivot=(1, 1)), color, [ctl(method)],
        [P.label("Text", key, P.fill(), 24)], tag=tag)
    work = [tiles_container(family),
            shortcut("ProgramsInstallerButton", "osProgramsInstall", -50, "OpenProgramsInstaller",
                     "os.installShortcut", "OSInstallPrograms"),
            shortcut("ProgramsUninstallerButton", "osProgramsRemove", -124,
                     "OpenProgramsUninstaller", "os.uninstallShortcut"),
            installer(), uninstaller(), driver_pack(),
            scan_window("CCLEANER", "osCleanerTitle", "osCleanerFound", "osCleanerClean",
                        "os.cleanerHead"),
            scan_window("AVAST", "osAntivirusTitle", "osVirusesFound", "osVirusesClean",
                        "os.antivirusAHead"),
            scan_window("ESET", "osAntivirusTitle", "osVirusesFound", "osVirusesClean",
                        "os.antivirusBHead"),
            benchmark(), wall()]
    kids.append(P.obj("WorkSpace", P.fill(), [], [w for w in work if w]))
    kids.append(game_layer())
    return tidy(P.screen("[%s] OSWorkSpace" % family, L["desk_bottom"], kids))


def game_layer():
    return P.obj("GameLayer", P.fill(), [
        P.image("os.gameLayer", raycast=True),
        {"type": "Animation", "clips": ["GameLayerPlay", "GameLayerMenu"]}], [
        P.obj("GameMenu", P.fill(), [P.image("os.picture")], [
            P.button("PlayButton", P.rect((280, 84), (0, -200)), "os.playButton", [ctl("PlayGame")],
                     [P.label("Text", "osPlay", P.fill(), 36)])]),
        P.obj("Video", P.fill(), [
            {"type": "RawImage", "color": colour("os.picture"), "raycastTarget": False},
            {"type": "VideoPlayer", "clip": "", "prepareTime": 0.3, "width": 128, "height": 72},
            {"type": "StreamVideo"},
            {"type": "CanvasGroup", "alpha": 0}], [
            P.obj("FPSPanel", P.rect((150, 56), (16, -16), (0, 1), pivot=(0, 1)), [
                P.image("os.fpsPanel"), {"type": "FPSGameController"}], [
                P.plain("FPSValue", "0", P.rect((80, 50), (-8, 0), (1, 0.5), pivot=(1, 0.5)), 34,
                        "os.fpsText", "MiddleRight"),
                P.label("Label", "osFps", P.rect((60, 50), (8, 0), (0, 0.5), pivot=(0, 0.5)), 24,
                        "os.fpsText", "MiddleLeft")])]),
        P.button("CloseButton", P.rect((64, 64), (-10, -10), (1, 1), pivot=(1, 1)), "os.close",
                 [ctl("CloseGame")], [P.plain("Text", "X", P.fill(), 34)]),
    ], active=False)


def panel_parts():
    """What the panel holds beside its family screens: the browser area (under Screen, over
    the desktops), its two close buttons and the no-internet notice (beside Screen)."""
    browser = P.obj("BrowserView", P.rect((1360, 709), (0, -28)), [
        {"type": "WebViewController", "url": START_PAGE}])
    beside = [
        P.button("BrowserCloseButton", P.rect((70, 56), (560, 438)), "os.close",
                 [ctl("CloseBrowser")], [P.plain("Text", "X", P.fill(), 32)], active=False),
        P.button("BrowserGameCloseButton", P.rect((70, 56), (560, 438)), "os.close",
                 [ctl("CloseGameBrowser")], [P.plain("Text", "X", P.fill(), 32)], active=False),
        P.obj("NoInternet", P.rect((700, 160), (-60, 110)), [
            P.image("os.noInternet", raycast=True),
            {"type": "Button", "onClick": [P.call("NoInternet", "DisableMySelf", "EditorHelper")]},
            {"type": "EditorHelper"}], [
            P.label("Text", "osNoInternet", P.fill(20), 30)], active=False),
    ]
    return browser, beside


def templates():
    tile = P.obj("ProgramTile", P.rect((120, 130)), [
        P.image("os.tileTouch", raycast=True), {"type": "Button"},
        {"type": "Animation", "clips": ["ProgramTileDisappear"]}, {"type": "EditorHelper"}], [
        P.obj("Image", P.rect((80, 80), (0, 18)), [P.image("os.picture", preserveAspect=True)]),
        P.obj("Name", P.rect((120, 36), (0, 4), (0.5, 0), pivot=(0.5, 0)), [
            {"type": "Text", "text": "", "fontSize": 17, "alignment": "MiddleCenter",
             "color": colour("os.screenText"), "raycastTarget": False}, {"type": "Shadow"}])],
        active=False, tag="ProgramTile")
    mac = P.obj("MacProgramTile", P.rect((76, 76)), [
        P.image("os.picture", raycast=True, preserveAspect=True), {"type": "Button"},
        {"type": "Animation", "clips": ["ProgramTileDisappear"]}, {"type": "EditorHelper"}],
        active=False, tag="ProgramTile")
    remove = P.obj("UninstallProgramTile", P.rect((120, 140)), [
        P.image("os.removeTile", raycast=True), {"type": "Button"},
        {"type": "Animation", "clips": ["ProgramTileDisappear"]}, {"type": "EditorHelper"}], [
        P.obj("Icon", P.rect((80, 80), (0, 18)), [P.image("os.picture", preserveAspect=True)]),
        P.obj("Name", P.rect((120, 36), (0, 4), (0.5, 0), pivot=(0.5, 0)), [
            {"type": "Text", "text": "", "fontSize": 17, "alignment": "MiddleCenter",
             "color": colour("os.inkText"), "raycastTarget": False}])], active=False)
    return [tile, mac, remove]


def controller_fields():
    """The SoftwareController fields of the desktop, by path from the panel's root."""
    fams = ["XP", "7", "11", "WINDOWS", "LINUX"]
    games = [{"gameName": g, "videoClip": g, "menuBackground": "Sprites/OS/Games/" + g,
              "performanceMultiplier": MULTIPLIERS[g]} for g in GAMES + ["3DMARK"]]
    return {
        "ProgramTilePrefab": {"ref": "Templates/ProgramTile"},
        "MacProgramTilePrefab": {"ref": "Templates/MacProgramTile"},
        "UninstallProgramTilePrefab": {"ref": "Templates/UninstallProgramTile"},
        "WallPaperImages": [{"ref": "Screen/[%s] OSWorkSpace/Wallpaper" % f} for f in fams],
        "WindowsDefaultWallpaper": "Sprites/OS/WallpaperWINDOWS",
        "WindowsXPDefaultWallpaper": "Sprites/OS/WallpaperXP",
        "Windows7DefaultWallpaper": "Sprites/OS/Wallpaper7",
        "Windows11DefaultWallpaper": "Sprites/OS/Wallpaper11",
        "LinuxDefaultWallpaper": "Sprites/OS/WallpaperLINUX",
        "CustomWallpapers": ["Sprites/OS/Wallpapers/%d" % (i + 1)
                             for i in range(CUSTOM_WALLPAPERS)],
        "DriverPackStepIdleColor": colour("os.driverStepIdle"),
        "DriverPackStepWaitingColor": colour("os.driverStepWaiting"),
        "DriverPackStepDoneColor": colour("os.stepDone"),
        "gameRequirements": games,
        "gameBrowser": [{"gameName": g, "GameUrl": "rig://webgames/" + g.replace(" ", "-").lower()}
                        for g in WEB_GAMES],
        "BrowserWebView": {"ref": "Screen/BrowserView"},
        "BrowserCloseButton": {"ref": "BrowserCloseButton"},
        "BrowserGameCloseButton": {"ref": "BrowserGameCloseButton"},
        "NoInternet": {"ref": "NoInternet"},
    }


def clips(clip):
    return {
        "ProgramTileDisappear": clip(0.25, [{"property": "scale", "keys": [[0, [1, 1, 1]],
                                                                           [0.25, [0, 0, 1]]]}],
                                     [{"time": 0.25, "function": "DestroyMySelf"}]),
        "DriverPackStart": clip(0.3, [{"path": "ProgressPanel", "property": "alpha",
                                       "keys": [[0, 0.3], [0.3, 1]]}]),
        "DriverPackEnd": clip(0.4, [{"path": "Statuses", "property": "scale",
                                     "keys": [[0, [1, 1, 1]], [0.2, [1.1, 1.1, 1]],
                                              [0.4, [1, 1, 1]]]}]),
        "GameLayerPlay": clip(0.4, [{"path": "GameMenu", "property": "active", "keys": [[0, 0]]},
                                    {"path": "Video", "property": "alpha",
                                     "keys": [[0, 0], [0.4, 1]]}]),
        "GameLayerMenu": clip(0.6, [{"path": "Video", "property": "alpha",
                                     "keys": [[0, 1], [0.6, 0]]},
                                    {"path": "GameMenu", "property": "active",
                                     "keys": [[0, 0], [0.6, 1]]}]),
        "Cartoon0Play": cartoon_clip(clip, 0),
        "Cartoon1Play": cartoon_clip(clip, 1),
    }


def cartoon_clip(clip, k):
    scenes = CARTOONS[k]
    tracks = []
    for i in range(len(scenes)):
        keys = [[0, 1 if i == 0 else 0]]
        if i > 0:
            keys.append([SCENE_AT[i], 1])
        if i + 1 < len(scenes):
            keys.append([SCENE_AT[i + 1], 0])
        tracks.append({"path": "Scenes/%d" % i, "property": "active", "keys": keys})
    events = [{"time": SCENE_AT[i], "function": "Play", "argument": i} for i in range(len(scenes))]
    length = SCENE_AT[-1] + VOICE_SECONDS + 0.5
    return clip(length, tracks, events)


def cartoon_window(k):
    scenes = CARTOONS[k]
    blocks = [{"Texts": [{"startTime": t, "text": key} for t, key in s["texts"]],
               "audioClip": s["voice"], "translateKey": ""} for s in scenes]
    pictures = [P.obj(str(i), P.fill(), [P.image("os.picture",
                                                 "Sprites/OS/Cartoons/%d_%d" % (k, i))],
                      active=i == 0) for i in range(len(scenes))]
    return tidy(P.obj("Cartoon_%d" % k, P.fill(), [
        P.image("os.cartoonBackdrop", raycast=True),
        {"type": "AudioSource", "loop": False},
        {"type": "CartoonContentMaker", "Text": {"ref": "Subtitles/Text"},
         "backgroundMusic": {"ref": "Music"}, "Blocks": blocks},
        {"type": "Animation", "clips": ["Cartoon%dPlay" % k], "clip": "Cartoon%dPlay" % k,
         "playAutomatically": True}], [
        P.obj("Scenes", P.rect((1280, 720), (0, 40)), [], pictures),
        P.obj("Music", P.rect((0, 0)), [{"type": "AudioSource", "clipPath": "Audio/CartoonMusic",
                                         "volume": 0.6, "loop": True, "playOnAwake": True}]),
        P.obj("Subtitles", P.rect((1400, 120), (0, 70), (0.5, 0), pivot=(0.5, 0)), [], [
            P.obj("Text", P.fill(), [
                {"type": "Text", "text": "", "fontSize": 40, "alignment": "MiddleCenter",
                 "color": colour("os.screenText"), "raycastTarget": False}, {"type": "Shadow"}],
                  active=False)]),
        P.button("CloseButton", P.rect((90, 90), (-30, -30), (1, 1), pivot=(1, 1)), "os.close",
                 [P.call("", "Close", "CartoonContentMaker")], [P.plain("Text", "X", P.fill(), 44)]),
    ]))
