"""The BIOS setup screen of the system panel (the panel's child "Screen/BIOS", carrying the
BIOSController) and the panel's temperature readouts (the TemperatureController on the
panel's root). make_os_panel.py builds them with its own building blocks, passed in as `h`.

The screen: a short "entering setup" screen, then a header with the board maker's small
logo, a row of five tabs, the tab pages on a grey panel and three action buttons. Every
child of "Tabs" is a page. A tab button's first child is its label, which the controller
colours; an action button's first child is its label and its second holds its icon, then
its loading circle.
"""

from uiassets import colour

ROOT = "Screen/BIOS"
THEME = "os.biosTheme"
PANEL = "os.biosPanel"
INK = "os.biosInk"
DIM = "os.biosCaption"

TEXTS = {
    "osBiosEntering": ("Entering setup ...", "Ouverture de la configuration ..."),
    "osBiosTabInfo": ("Main", "Général"),
    "osBiosTabCPU": ("CPU", "Processeur"),
    "osBiosTabRAM": ("Memory", "Mémoire"),
    "osBiosTabGPU": ("Graphics", "Graphique"),
    "osBiosTabSettings": ("Settings", "Réglages"),
    "osBiosMotherboard": ("Motherboard", "Carte mère"),
    "osBiosProcessor": ("Processor", "Processeur"),
    "osBiosRAM": ("Memory", "Mémoire"),
    "osBiosGraphics": ("Graphics", "Graphique"),
    "osBiosBaseClock": ("Base clock", "Fréquence de base"),
    "osBiosMultiplier": ("Multiplier", "Coefficient"),
    "osBiosFrequency": ("Frequency", "Fréquence"),
    "osBiosTimings": ("Timings", "Latences"),
    "osBiosCoreClock": ("Core clock", "Fréquence du cœur"),
    "osBiosMemoryClock": ("Memory clock", "Fréquence de la mémoire"),
    "osBiosOverclocking": ("Overclocking", "Overclocking"),
    "osBiosSetBaseClock": ("Base clock (MHz)", "Fréquence de base (MHz)"),
    "osBiosSetMultiplier": ("Multiplier", "Coefficient"),
    "osBiosSetRAM": ("Frequency (MHz)", "Fréquence (MHz)"),
    "osBiosSetCore": ("Core clock (MHz)", "Fréquence du cœur (MHz)"),
    "osBiosSetMemory": ("Memory clock (MHz)", "Fréquence de la mémoire (MHz)"),
    "osBiosNotSupported": ("Overclocking is not supported: the modules are not all the same model",
                           "Overclocking impossible : les modules ne sont pas tous du même modèle"),
    "osBiosTheme": ("Theme colour", "Couleur du thème"),
    "osBiosHint": ("Settings beyond your Overclocking skill crash the computer.",
                   "Des réglages au-delà de votre compétence d'overclocking plantent l'ordinateur."),
    "osBiosReset": ("Defaults", "Par défaut"),
    "osBiosReboot": ("Reboot", "Redémarrer"),
    "osBiosApply": ("Apply", "Appliquer"),
    "osTempCPU": ("CPU", "CPU"),
    "osTempGPU": ("GPU", "GPU"),
}

# The theme colours a player can choose, as the controller takes them ("#RRGGBB").
THEMES = [colour("os.biosThemeChoice%d" % i) for i in range(1, 7)]

TABS = [("Information", "osBiosTabInfo"), ("CPU", "osBiosTabCPU"), ("RAM", "osBiosTabRAM"),
        ("GPU", "osBiosTabGPU"), ("Settings", "osBiosTabSettings")]


def _row(h, y, key, value_name, value_w=520, x=30):
    """A caption and its value label, one line of a block."""
    return [h.label("Caption" + value_name, key, h.rect((200, 44), (x, y), (0, 1), pivot=(0, 1)), 26,
                    DIM, "MiddleLeft"),
            h.plain(value_name, "", h.rect((value_w, 44), (x + 210, y), (0, 1), pivot=(0, 1)), 28,
                    INK, "MiddleLeft")]


def _field(h, path, name, key, y):
    """A caption and a whole-number input field."""
    here = path + "/" + name
    return [h.label("Caption" + name, key, h.rect((300, 50), (30, y), (0, 1), pivot=(0, 1)), 26, DIM,
                    "MiddleLeft"),
            h.obj(name, h.rect((200, 56), (340, y + 3), (0, 1), pivot=(0, 1)), [
                h.image("os.biosField", raycast=True),
                {"type": "InputField", "contentType": 2, "characterLimit": 7,
                 "textComponent": {"ref": here + "/Text"}}],
                [h.plain("Text", "", h.fill(10), 28, INK, "MiddleLeft")])]


def _block(h, name, kids, x, width=600, height=400, active=True, color="os.clear"):
    return h.obj(name, h.rect((width, height), (x, -20), (0, 1), pivot=(0, 1)), [h.image(color)],
                 kids, active=active)


def _not_supported(h, name, x):
    # Its image takes the theme's faint colour, its label (first child) the theme's.
    return h.obj(name, h.rect((560, 180), (x, -60), (0, 1), pivot=(0, 1)), [h.image("os.biosThemeFaint")], [
        h.label("Text", "osBiosNotSupported", h.fill(16), 26, THEME)], active=False)


def _page(h, name, kids, active=False):
    return h.obj(name, h.fill(), [h.image("os.clear")], kids, active=active)


def _tab_button(h, name, key, i):
    colors = {"normalColor": colour("os.biosTabNormal"),
              "highlightedColor": colour("os.biosTabHighlighted"),
              "pressedColor": colour("os.biosTabPressed"),
              "selectedColor": colour("os.biosTabSelected"),
              "disabledColor": colour(PANEL), "colorMultiplier": 1, "fadeDuration": 0}
    return h.obj(name, h.rect((236, 56), (40 + i * 246, -78), (0, 1), pivot=(0, 1)), [
        h.image("os.biosTab", raycast=True), {"type": "Button", "colors": colors}],
        [h.label("Text", key, h.fill(), 26, "os.biosTabText")])


def _action(h, name, key, icon, x):
    colors = {"normalColor": colour("os.biosActionNormal"),
              "highlightedColor": colour("os.biosActionHighlighted"),
              "pressedColor": colour("os.biosActionPressed"),
              "selectedColor": colour("os.biosActionSelected"),
              "disabledColor": colour("os.biosActionDisabled"), "colorMultiplier": 1, "fadeDuration": 0}
    return h.obj(name, h.rect((250, 72), (x, 22), (1, 0), pivot=(1, 0)), [
        h.image("os.biosAction", raycast=True), {"type": "Button", "colors": colors},
        {"type": "ButtonLoading", "LoadingObjectName": "LoadingCircle"}], [
        h.label("Text", key, h.rect((170, 72), (20, 0), (0, 0.5), pivot=(0, 0.5)), 26, THEME,
                "MiddleLeft"),
        h.obj("Icon", h.rect((40, 40), (-22, 0), (1, 0.5), pivot=(1, 0.5)), [], [
            h.obj("Glyph", h.fill(), [h.image(THEME, "Sprites/OS/" + icon)])]),
        h.spinner("LoadingCircle", 44, THEME, active=False)])


def screen_node(h):
    P = ROOT + "/BIOSPanel"
    T = P + "/Tabs"
    loading = h.obj("BIOSLoading", h.fill(), [h.image("os.firmwareScreen")], [
        h.label("Text", "osBiosEntering", h.rect((900, 50), (40, -40), (0, 1), pivot=(0, 1)), 28,
                "os.firmwareText", "MiddleLeft"),
        h.spinner("LoadingCircle", 60, "os.firmwareText", (0, -80))])
    info = _page(h, "InformationTab",
                 _row(h, -30, "osBiosMotherboard", "InformationMotherboard") +
                 _row(h, -90, "osBiosProcessor", "InformationCPU") +
                 _row(h, -150, "osBiosRAM", "InformationRAM") +
                 _row(h, -210, "osBiosGraphics", "InformationGPU") +
                 [h.obj("BIOSManufacturer", h.rect((320, 160), (-40, -30), (1, 1), pivot=(1, 1)),
                        [h.image("os.picture", preserveAspect=True)])], active=True)
    cpu = _page(h, "CPUTab", [
        _block(h, "CPUInformation", _row(h, -10, "osBiosProcessor", "CPUInformationCPU", 380) +
               _row(h, -70, "osBiosBaseClock", "CPUInformationCPUBaseClock", 330) +
               _row(h, -130, "osBiosMultiplier", "CPUInformationCPUClockMultiplier", 330), 0),
        _block(h, "CPUOverclocking",
               [h.label("Title", "osBiosOverclocking", h.rect((500, 44), (30, -10), (0, 1), pivot=(0, 1)),
                        28, THEME, "MiddleLeft")] +
               _field(h, T + "/CPUTab/CPUOverclocking", "CPUOverclockingCPUBaseClock",
                      "osBiosSetBaseClock", -70) +
               _field(h, T + "/CPUTab/CPUOverclocking", "CPUOverclockingCPUMultiplier",
                      "osBiosSetMultiplier", -140), 640),
        _not_supported(h, "CPUOverclockingNS", 660)])
    ram = _page(h, "RAMTab", [
        _block(h, "RAMInformation", _row(h, -10, "osBiosRAM", "RAMInformationRAM", 380) +
               _row(h, -70, "osBiosFrequency", "RAMInformationRAMFrequency", 330) +
               _row(h, -130, "osBiosTimings", "RAMInformationRAMTimings", 330), 0),
        _block(h, "RAMOverclocking",
               [h.label("Title", "osBiosOverclocking", h.rect((500, 44), (30, -10), (0, 1), pivot=(0, 1)),
                        28, THEME, "MiddleLeft")] +
               _field(h, T + "/RAMTab/RAMOverclocking", "RAMOverclockingRAMFrequency",
                      "osBiosSetRAM", -70), 640),
        _not_supported(h, "RAMOverclockingNS", 660)])
    gpu = _page(h, "GPUTab", [
        _block(h, "GPUInformation", _row(h, -10, "osBiosGraphics", "GPUInformationGPU", 380) +
               _row(h, -70, "osBiosCoreClock", "GPUInformationGPUFrequency", 330) +
               _row(h, -130, "osBiosMemoryClock", "GPUInformationGPUMemoryFrequency", 330), 0),
        _block(h, "GPUOverclocking",
               [h.label("Title", "osBiosOverclocking", h.rect((500, 44), (30, -10), (0, 1), pivot=(0, 1)),
                        28, THEME, "MiddleLeft")] +
               _field(h, T + "/GPUTab/GPUOverclocking", "GPUOverclockingGPUFrequency",
                      "osBiosSetCore", -70) +
               _field(h, T + "/GPUTab/GPUOverclocking", "GPUOverclockingMemoryFrequency",
                      "osBiosSetMemory", -140), 640),
        _not_supported(h, "GPUOverclockingNS", 660)])
    swatches = [h.obj("Theme%d" % i, h.rect((90, 90), (30 + i * 110, -90), (0, 1), pivot=(0, 1)), [
        h.image(c + "FF", raycast=True),
        {"type": "Button", "onClick": [h.call(ROOT, "SetThemeColor", "BIOSController", c)]}])
        for i, c in enumerate(THEMES)]
    settings = _page(h, "SettingsTab", [
        h.label("Caption", "osBiosTheme", h.rect((500, 44), (30, -30), (0, 1), pivot=(0, 1)), 26, DIM,
                "MiddleLeft")] + swatches)
    tabs = h.obj("Tabs", h.rect((1280, 460), (0, -134), (0.5, 1), pivot=(0.5, 1)), [h.image(PANEL)],
                 [info, cpu, ram, gpu, settings])
    header = h.obj("Header", h.rect((0, 64), (0, 0), (0, 1), (1, 1), (0.5, 1)), [h.image("os.biosHeader")], [
        h.obj("MiniBIOSManufacturer", h.rect((120, 54), (16, 0), (0, 0.5), pivot=(0, 0.5)),
              [h.image("os.picture", preserveAspect=True)]),
        h.label("Text", "osBiosSetup", h.fill(), 30, THEME)])
    # The buttons sit on a grey strip of their own: the theme colours their faces and labels.
    strip = h.obj("ActionStrip", h.rect((800, 96), (-40, 10), (1, 0), pivot=(1, 0)), [h.image(PANEL)])
    actions = [_action(h, "ApplyButton", "osBiosApply", "Done", -52),
               _action(h, "RebootButton", "osBiosReboot", "BIOSReboot", -312),
               _action(h, "ResetButton", "osBiosReset", "BIOSReset", -572)]
    hint = h.label("Hint", "osBiosHint", h.rect((440, 72), (40, 22), (0, 0), pivot=(0, 0)), 22,
                   "os.biosHint", "MiddleLeft")
    bios_panel = h.obj("BIOSPanel", h.fill(), [h.image("os.clear")],
                       [header] + [_tab_button(h, n + "TabButton", k, i) for i, (n, k) in enumerate(TABS)]
                       + [tabs, hint, strip] + actions, active=False)
    refs = {"ThemeBackground": {"ref": ROOT}, "BIOSLoadingPanel": {"ref": ROOT + "/BIOSLoading"},
            "BIOSPanel": {"ref": P}, "Tabs": {"ref": T}, "softwareController": {"ref": ""},
            "MiniBIOSManufacturer": {"ref": P + "/Header/MiniBIOSManufacturer"},
            "BIOSManufacturer": {"ref": T + "/InformationTab/BIOSManufacturer"},
            "OVMCPUFrequencyMin": 1.1, "OVMCPUFrequencyMax": 1.5, "OVMRAMFrequencyMin": 1.1,
            "OVMRAMFrequencyMax": 1.4, "OVMGPUFrequencyMin": 1.1, "OVMGPUFrequencyMax": 1.4,
            "OVMGPUMemoryFrequencyMin": 1.1, "OVMGPUMemoryFrequencyMax": 1.4}
    for n, _ in TABS:
        refs[n + "TabButton"] = {"ref": P + "/" + n + "TabButton"}
        refs[n + "Tab"] = {"ref": T + "/" + n + "Tab"}
    for n in ("ResetButton", "RebootButton", "ApplyButton"):
        refs[n] = {"ref": P + "/" + n}
    for n in ("InformationMotherboard", "InformationCPU", "InformationRAM", "InformationGPU"):
        refs[n] = {"ref": T + "/InformationTab/" + n}
    for kind, labels, fields in (
            ("CPU", ["CPUInformationCPU", "CPUInformationCPUBaseClock",
                     "CPUInformationCPUClockMultiplier"],
             ["CPUOverclockingCPUBaseClock", "CPUOverclockingCPUMultiplier"]),
            ("RAM", ["RAMInformationRAM", "RAMInformationRAMFrequency", "RAMInformationRAMTimings"],
             ["RAMOverclockingRAMFrequency"]),
            ("GPU", ["GPUInformationGPU", "GPUInformationGPUFrequency",
                     "GPUInformationGPUMemoryFrequency"],
             ["GPUOverclockingGPUFrequency", "GPUOverclockingMemoryFrequency"])):
        page = T + "/" + kind + "Tab"
        refs[kind + "Information"] = {"ref": page + "/" + kind + "Information"}
        refs[kind + "Overclocking"] = {"ref": page + "/" + kind + "Overclocking"}
        refs[kind + "OverclockingNS"] = {"ref": page + "/" + kind + "OverclockingNS"}
        for n in labels:
            refs[n] = {"ref": page + "/" + kind + "Information/" + n}
        for n in fields:
            refs[n] = {"ref": page + "/" + kind + "Overclocking/" + n}
    controller = dict({"type": "BIOSController"}, **refs)
    return h.screen("BIOS", THEME, [loading, bios_panel], extra=[controller])


def temperatures(h):
    """The two readouts under the panel's side buttons."""
    def line(name, key, y):
        return [h.label("Caption" + name, key, h.rect((60, 40), (12, y), (0, 0.5), pivot=(0, 0.5)), 24,
                        "os.readoutCaption", "MiddleLeft"),
                h.plain(name, "25\u00b0C", h.rect((90, 40), (-12, y), (1, 0.5), pivot=(1, 0.5)), 26,
                        "os.readoutValue", "MiddleRight")]
    return h.obj("Temperatures", h.rect((160, 100), (-30, -190), (1, 0.5), pivot=(1, 0.5)),
                 [h.image("os.overlayPanel")],
                 line("CPUTemperature", "osTempCPU", 22) + line("VideoCardTemperature", "osTempGPU", -22))


def temperature_controller():
    return {"type": "TemperatureController", "softwareController": {"ref": ""},
            "CPUTemperature": {"ref": "Temperatures/CPUTemperature"},
            "VideoCardTemperature": {"ref": "Temperatures/VideoCardTemperature"},
            "roomTemperature": 25}


def pictures(h):
    """The icons of the reset and reboot buttons, white, for the theme to tint."""
    white = [1, 1, 1, 1]
    reset = h.canvas(64, 64)
    h.ring(reset, 32, 32, 18, 25, white, 40, 360)
    # The arrow head at the start of the arc.
    for t in range(12):
        h.box(reset, 40 + t * 0.8, 10 + t, 56 - t * 0.6, 11 + t, white)
    power = h.canvas(64, 64)
    h.ring(power, 32, 34, 18, 25, white, 0, 360)
    # The gap at the top of the ring, and the bar through it.
    for y in range(64):
        for x in range(64):
            if 22 <= x < 42 and y < 26:
                power[y][x] = [0, 0, 0, 0]
    h.box(power, 28, 4, 36, 34, white)
    return {"Sprites/OS/BIOSReset.png": h.encode(reset), "Sprites/OS/BIOSReboot.png": h.encode(power)}
