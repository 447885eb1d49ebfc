#!/usr/bin/env python3
"""Writes the reward windows' templates and clips:

  assets/Prefabs/Rewards/RatePanel.json         five stars, the feedback note, the close control
  assets/Prefabs/Rewards/PrizesPanel.json       the prizes of a push message and the collect button
  assets/Prefabs/Rewards/PrizeTile.json         one prize
  assets/Prefabs/Rewards/ReportPanels.json      the feedback report: the text field and send
  assets/Prefabs/Rewards/UpdateBonusPanel.json  the gifts of an update and the collect button
  assets/Prefabs/Rewards/GiftTile.json          one gift
  assets/Prefabs/Rewards/PromoBanner.json       the sibling game's banner: install and close
  assets/Prefabs/Rewards/PromoBannerTeaser.json a banner with the teaser: a computer assembled
                                                part by part, then its winner panel
                                                (TeaserWinner.json)
  assets/Sprites/Rewards/*.png                  the prize and gift pictures, drawn here
  assets/Animations/RatePanelHide.json, ReportPanelHide.json, ReportPanelThanks.json

Run it after editing it; with --check it only compares (the test assets_match_source).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from pngwrite import png  # noqa: E402
from uiassets import STRETCH, at, binding, button, colour, image, label, node, rect, write_outputs  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# The prize badges' pictures (their pixels, not the windows' colours): the disc's hue per prize.
BADGE_HUES = {"usd": (47, 166, 106), "btc": (242, 153, 48), "exp": (242, 194, 48), "rep": (63, 169, 245)}


def backdrop(name, components, children, clips):
    return node(name, rect(**STRETCH),
                [image("backdrop"), {"type": "CanvasGroup"},
                 {"type": "Animation", "clips": ["CanvasGroupShow"] + clips, "clip": "CanvasGroupShow",
                  "playAutomatically": True},
                 {"type": "EditorHelper"}] + components, children)


def rate_panel():
    C = "GameRateController"
    stars = [button(str(i), at(-260 + 130 * (i - 1), 20, 110, 110), None,
                    [binding("", "SetStars", C, i)], color="rewards.starOff") for i in range(1, 6)]
    win = node("Window", at(0, 0, 900, 560), [image("window")], [
        label("Title", "Enjoying the game?", "heading", at(0, 200, 820, 60), key="rateTitle"),
        label("Question", "How many stars would you give it?", "label", at(0, 130, 820, 50),
              color="muted", key="rateQuestion"),
        node("Stars", at(0, 0, 700, 120), [], stars),
        dict(label("Description", "Thank you! Tell us what to improve with a report from the settings.", "small",
                   at(0, -120, 820, 80), color="hint", key="rateFeedbackNote"), active=False),
        button("CloseIcon", at(0, -210, 260, 76), "Close", [binding("", "Close", C)], key="rateClose",
               active=False),
    ])
    handler = {"type": C, "Stars": [{"ref": "Window/Stars/%d" % i} for i in range(1, 6)],
               "ActiveStarColor": colour("gold"), "NonActiveStarColor": colour("rewards.starOff"), "RateURL": "",
               "Description": {"ref": "Window/Description"}, "CloseIcon": {"ref": "Window/CloseIcon"}}
    p = backdrop("RatePanel", [{"type": "Button", "interactable": False, "onClick": [binding("", "Close", C)]},
                               handler], [win], ["RatePanelHide"])
    return p


def prize_tile():
    return node("PrizeTile", at(0, 0, 200, 220), [image("card"), {"type": "Prize", "imageToKey": [
        {"key": k, "sprite": "Sprites/Rewards/" + k} for k in ("btc", "usd", "exp", "rep")],
        "quantity": {"ref": "Quantity"}, "image": {"ref": "Image"}}], [
        node("Image", at(0, 30, 130, 130), [image("rewards.picture", raycast=False)]),
        label("Quantity", "0", "label", at(0, -75, 190, 50), color="gold"),
    ])


def prizes_panel():
    win = node("Window", at(0, 0, 1100, 600), [image("window")], [
        label("Title", "A gift for you!", "heading", at(0, 230, 1000, 60), key="prizesTitle"),
        node("Content", at(0, 20, 1000, 240), [{"type": "HorizontalLayoutGroup", "spacing": 20,
                                                "childAlignment": 4, "childControlWidth": False,
                                                "childControlHeight": False}]),
        button("Collect", at(0, -210, 320, 84), "Collect", key="prizesCollect", color="success"),
    ])
    return backdrop("PrizesPanel", [{"type": "PrizePanelController", "PrizeTile": {"prefab": "Prefabs/Rewards/PrizeTile"},
                                     "collectButton": {"ref": "Window/Collect"},
                                     "giftContent": {"ref": "Window/Content"}}], [win], [])


def report_panel():
    C = "ReportController"
    field = node("Input", at(0, 20, 1000, 300), [image("rewards.input"), {
        "type": "InputField", "textComponent": {"ref": "Window/Input/Text"},
        "placeholder": {"ref": "Window/Input/Placeholder"}}], [
        label("Placeholder", "Describe what happened...", "body", at(0, 0, 960, 280), color="muted",
              align="UpperLeft", key="reportPlaceholder"),
        label("Text", "", "body", at(0, 0, 960, 280), align="UpperLeft"),
    ])
    send = button("Send", at(0, -220, 320, 84), "Send", key="reportSend", color="accent",
                  after=[node("LoadingCircle", at(0, 0, 48, 48), [image("rewards.loading", raycast=False)],
                              active=False)])
    send["components"].append({"type": "ButtonLoading"})
    win = node("Window", at(0, 0, 1140, 640), [image("window"), {"type": "Button"}], [
        label("Title", "Report a problem", "heading", at(0, 250, 1000, 60), key="reportTitle"),
        field, send,
        node("Thanks", at(0, 0, 1140, 640), [image("window")], [
            label("Text", "Thank you! Your report was sent.", "heading", at(0, 0, 1000, 120), key="reportThanks")],
            active=False),
    ])
    return backdrop("ReportPanels", [{"type": "Button"},
                                     {"type": C, "InputField": {"ref": "Window/Input"}, "Send": {"ref": "Window/Send"}}],
                    [win], ["ReportPanelHide", "ReportPanelThanks"])


def gift_tile():
    return node("GiftTile", at(0, 0, 180, 180), [image("card")], [
        node("Thumb", at(0, 0, 140, 140), [image("rewards.picture", raycast=False)])])


def update_bonus():
    C = "UpdateBonusController"
    win = node("Window", at(0, 0, 1100, 600), [image("window")], [
        label("Title", "Thanks for updating!", "heading", at(0, 230, 1000, 60), key="updateBonusTitle"),
        node("Content", at(0, 20, 1000, 220), [{"type": "HorizontalLayoutGroup", "spacing": 20, "childAlignment": 4,
                                                "childControlWidth": False, "childControlHeight": False}]),
        button("Collect", at(0, -210, 320, 84), "Collect", key="prizesCollect", color="success"),
    ])
    gifts = [{"key": 1, "spriteThumb": "Sprites/Rewards/usd", "quantity": 500},
             {"key": 0, "spriteThumb": "Sprites/Rewards/rep", "quantity": 150}]
    return backdrop("UpdateBonusPanel", [{"type": C, "playerGifts": gifts,
                                          "ResultGiftsContent": {"ref": "Window/Content"},
                                          "GiftTile": {"prefab": "Prefabs/Rewards/GiftTile"},
                                          "CollectButton": {"ref": "Window/Collect"}}], [win], ["CanvasGroupHideDestroy"])


def promo_banner():
    """A banner of its own canvas, above the room's, at the bottom of the screen."""
    panel = node("Panel", rect(anchor_min=(0.5, 0), pivot=(0.5, 0), pos=(0, 24), size=(900, 150)),
                 [image("window")], [
        node("Logo", at(-370, 0, 110, 110), [image("rewards.picture", raycast=False, sprite="Sprites/Rewards/exp")]),
        label("Title", "Build computers in our other game too!", "label", at(-40, 30, 520, 50),
              align="MiddleLeft", key="bannerTitle"),
        label("Text", "Free on your phone's store.", "small", at(-40, -25, 520, 40), color="muted",
              align="MiddleLeft", key="bannerText"),
        button("Install", at(300, 0, 200, 80), "Install", [binding("", "InstallClick", "BannerController")],
               color="success", key="bannerInstall"),
        button("Close", at(425, 50, 44, 44), "X", [binding("", "DestroyMySelf", "EditorHelper")],
               size="small", key="bannerClose"),
    ])
    return node("PromoBanner", rect(**STRETCH),
                [{"type": "Canvas", "sortingOrder": 50}, {"type": "CanvasScaler", "uiScaleMode": 1,
                                                           "referenceResolution": [1920, 1080],
                                                           "matchWidthOrHeight": 0.5},
                 {"type": "EditorHelper"}, {"type": "BannerController"}], [panel])


# The teaser's steps: category name, folder of its icons, where its piece sits in the computer
# picture (x, y, w, h inside the picture), the three choices' background colours.
TEASER_STEPS = [
    ("PCCase", "CASE", (0, 0, 300, 400)),
    ("MotherBoard", "MB", (-10, 40, 210, 250)),
    ("CPU", "CPU", (-10, 110, 70, 70)),
    ("RAM", "RAM", (70, 110, 30, 110)),
    ("HDD", "HDD", (60, -150, 110, 60)),
    ("VideoCard", "GPU", (-10, -20, 200, 50)),
    ("PowerSupply", "PS", (-60, -150, 120, 70)),
    ("Cooler", "Cooler", (-10, 110, 90, 90)),
]
TEASER_COLOURS = ["accent", "rewards.choice1", "rewards.choice2"]


def teaser_choices(folder):
    names = sorted(os.listdir(os.path.join(ROOT, "Sprites", "Inventory", "HWIcons", folder)))[:3]
    return [{"Icon": "Sprites/Inventory/HWIcons/%s/%s" % (folder, n[:-4]), "colorBG": colour(TEASER_COLOURS[i])}
            for i, n in enumerate(names)]


def teaser_banner():
    """A banner with the playable teaser: a computer picture assembled part by part from a
    row of three choices, then a winner panel with the install button."""
    picture = node("Picture", at(-260, 0, 320, 420), [], [
        node(cat, at(*where), [image("rewards.teaserPart", raycast=False, preserveAspect=True)])
        for cat, _, where in TEASER_STEPS])
    choices = [node("Choice%d" % j, at(-150 + 150 * j, 0, 130, 130),
                    [image(TEASER_COLOURS[j]), {"type": "Button"},
                     {"type": "Animation", "clips": ["elementSwap"]},
                     {"type": "BanerElement", "Icon": {"ref": "Panel/Row/Choice%d/Icon" % j},
                      "colorBG": {"ref": "Panel/Row/Choice%d" % j}, "btn": {"ref": "Panel/Row/Choice%d" % j},
                      "anim": {"ref": "Panel/Row/Choice%d" % j}}],
                    [node("Icon", at(0, 0, 100, 100), [image("rewards.picture", raycast=False, preserveAspect=True)])])
               for j in range(3)]
    teaser = {"type": "BanerBuilding", "startBuilding": {"ref": "Panel/Start"}, "startBuildAnim": {"ref": "Panel"},
              "banerElement": [{"ref": "Panel/Row/Choice%d" % j} for j in range(3)],
              "elements": {"pairs": [{"key": cat, "value": teaser_choices(folder)} for cat, folder, _ in TEASER_STEPS]},
              "items": {"pairs": [{"key": cat, "value": [{"ref": "Panel/Picture/" + cat}]}
                                  for cat, _, _ in TEASER_STEPS]},
              "winnerPanel": {"prefab": "Prefabs/Rewards/TeaserWinner"}}
    panel = node("Panel", rect(pos=(0, 0), size=(1000, 560)),
                 [image("window"), {"type": "Animation", "clips": ["BuildingStart", "StopBuilding"]}, teaser], [
        picture,
        label("Title", "Build a computer in our other game!", "label", at(170, 220, 600, 60), key="teaserTitle"),
        label("Hint", "Pick each part of the computer.", "small", at(170, 160, 600, 44), color="muted",
              key="teaserHint"),
        node("Row", at(170, -20, 480, 150), [], choices, active=False),
        button("Start", at(170, -20, 320, 100), "Start building", color="success", key="teaserStart"),
        button("Install", at(170, -200, 260, 80), "Install", [binding("", "InstallClick", "BannerController")],
               color="success", key="bannerInstall"),
        button("Close", at(470, 250, 44, 44), "X", [binding("", "DestroyMySelf", "EditorHelper")],
               size="small", key="bannerClose"),
    ])
    return node("PromoBannerTeaser", rect(**STRETCH),
                [{"type": "Canvas", "sortingOrder": 50}, {"type": "CanvasScaler", "uiScaleMode": 1,
                                                           "referenceResolution": [1920, 1080],
                                                           "matchWidthOrHeight": 0.5},
                 image("rewards.bannerBackdrop"), {"type": "EditorHelper"}, {"type": "BannerController"}], [panel])


def teaser_winner():
    return node("TeaserWinner", at(170, 0, 560, 300), [image("rewards.winner"), {"type": "EditorHelper"}], [
        label("Title", "Well built!", "heading", at(0, 60, 520, 70), key="teaserWinner"),
        label("Text", "Many more computers wait in the full game.", "small", at(0, -10, 520, 60),
              key="teaserWinnerText"),
        button("Close", at(0, -90, 200, 64), "Close", [binding("", "DestroyMySelf", "EditorHelper")],
               key="teaserWinnerClose"),
    ])


def clips():
    hide = {"length": 0.2, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
            "events": [{"time": 0.2, "function": "DestroyMySelf"}]}
    thanks = {"length": 2.2, "tracks": [{"path": "Window/Thanks", "property": "active", "keys": [[0, 1]]},
                                        {"property": "alpha", "keys": [[0, 1], [2.0, 1], [2.2, 0]]}],
              "events": [{"time": 2.2, "function": "DestroyMySelf"}]}
    # The teaser: its row of choices in place of the start button, the row's swap, its end.
    building_start = {"length": 0.3, "tracks": [{"path": "Row", "property": "active", "keys": [[0, 1]]},
                                                {"path": "Hint", "property": "active", "keys": [[0, 1]]}]}
    stop_building = {"length": 0.3, "tracks": [{"path": "Row", "property": "active", "keys": [[0.3, 0]]}]}
    swap = {"length": 0.25, "tracks": [{"property": "scale", "keys": [[0, [0.8, 0.8, 1]], [0.25, [1, 1, 1]]]}]}
    return {"RatePanelHide": hide, "ReportPanelHide": hide, "ReportPanelThanks": thanks,
            "BuildingStart": building_start, "StopBuilding": stop_building, "elementSwap": swap}


def picture(kind):
    """A 64x64 badge: a coloured disc with a simple sign, one per prize kind."""
    r0, g0, b0 = BADGE_HUES[kind]
    n = 64
    out = bytearray()
    for y in range(n):
        for x in range(n):
            dx, dy = x - 31.5, y - 31.5
            d = (dx * dx + dy * dy) ** 0.5
            if d > 30:
                out += bytes((0, 0, 0, 0))
                continue
            inner = (abs(dx) < 5 and abs(dy) < 18) or (kind in ("exp", "rep") and abs(dy) < 5 and abs(dx) < 18)
            out += bytes((255, 255, 255, 255) if inner else (r0, g0, b0, 255))
    return png(n, n, bytes(out))


def outputs():
    files = {"Prefabs/Rewards/RatePanel.json": rate_panel(),
             "Prefabs/Rewards/PrizesPanel.json": prizes_panel(),
             "Prefabs/Rewards/PrizeTile.json": prize_tile(),
             "Prefabs/Rewards/ReportPanels.json": report_panel(),
             "Prefabs/Rewards/UpdateBonusPanel.json": update_bonus(),
             "Prefabs/Rewards/GiftTile.json": gift_tile(),
             "Prefabs/Rewards/PromoBanner.json": promo_banner(),
             "Prefabs/Rewards/PromoBannerTeaser.json": teaser_banner(),
             "Prefabs/Rewards/TeaserWinner.json": teaser_winner()}
    for name, c in clips().items():
        files["Animations/%s.json" % name] = c
    out = {k: json.dumps(v, indent=2, ensure_ascii=False) + "\n" for k, v in files.items()}
    for kind in ("usd", "btc", "exp", "rep"):
        out["Sprites/Rewards/%s.png" % kind] = picture(kind)
    return out


def main():
    return write_outputs(ROOT, outputs(), "--check" in sys.argv[1:], "tools/rewards/make_reward_assets.py")


if __name__ == "__main__":
    sys.exit(main())
