#!/usr/bin/env python3
"""Runs every asset generator under tools/: writes what they generate into assets/, or with
--check writes nothing and fails when any committed asset differs from its source (the CTest
test "assets_match_source"). A generator is a tools/<folder>/make_*.py that takes --check;
the order is the one below, since some read what others write (the part views copy the
part models, the workshop reads the catalogue's colours).

    make_assets.py [--check] [NAME...]   NAME: a generator's file name, to run only those
"""
import os
import re
import subprocess
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The generators, in the order they must run.
GENERATORS = [
    "catalogue/make_catalogue.py",
    "music/make_music.py",
    "partmodels/make_part_models.py",
    "partmodels/make_sprites.py",
    "views/make_view_templates.py",
    "room/make_upgrade_pictures.py",
    "room/make_room_assets.py",
    "rooms/make_room_scenes.py",
    "orders/make_order_assets.py",
    "orders/make_help_panel.py",
    "shops/make_shop_assets.py",
    "shops/make_world_map.py",
    "shops/make_own_shop.py",
    "companies/make_company_assets.py",
    "workshop/make_workshop_assets.py",
    "os/make_os_panel.py",
    "os/make_overclocking_scene.py",
    "career/make_career_assets.py",
    "rewards/make_reward_assets.py",
    "battle/make_battle_assets.py",
    "tutorial/make_tutorial_assets.py",
    "social/make_social_assets.py",
    "social/make_trading_assets.py",
    "market/make_market_assets.py",
    "minigames/make_minigame_assets.py",
]

# The generators that draw pictures or write data, not windows or scenes: their colours are the
# pictures' own.
NOT_UI = {
    "catalogue/make_catalogue.py",
    "music/make_music.py",
    "partmodels/make_part_models.py",
    "partmodels/make_sprites.py",
    "room/make_upgrade_pictures.py",
}
# The modules of its own that a UI generator builds with.
MODULES = {
    "room/make_room_assets.py": ["room/upgrade_panels.py"],
    "os/make_os_panel.py": ["os/bios_screen.py", "os/desktop.py"],
    "career/make_career_assets.py": ["career/road_map.py"],
}
# Every UI generator and its modules, and the builder they share, take every colour from the
# style's roles (tools/common/style.json): --check fails when one of them writes a colour as a
# literal.
STYLED_GENERATORS = ["common/uiassets.py"] + [
    source for rel in GENERATORS if rel not in NOT_UI for source in [rel] + MODULES.get(rel, [])
]

_LITERAL_COLOUR = re.compile(r"#[0-9A-Fa-f]{6}(?:[0-9A-Fa-f]{2})?\b")


def literal_colours(rel):
    """The lines of a generator's source that write a colour as "#RRGGBB[AA]"."""
    with open(os.path.join(TOOLS, rel), encoding="utf-8") as f:
        return [f"{rel}:{n}: {line.strip()}" for n, line in enumerate(f, 1) if _LITERAL_COLOUR.search(line)]


def found_generators():
    """Every make_*.py under tools/, so a new generator cannot be left out of the list."""
    out = set()
    for folder in sorted(os.listdir(TOOLS)):
        path = os.path.join(TOOLS, folder)
        if os.path.isdir(path):
            out |= {folder + "/" + f for f in os.listdir(path) if f.startswith("make_") and f.endswith(".py")}
    out.discard("common/make_assets.py")
    return out


def main(argv):
    check = "--check" in argv
    only = [a for a in argv if not a.startswith("--")]
    missing = found_generators() - set(GENERATORS)
    if missing:
        print("generators not in make_assets.py's list:", ", ".join(sorted(missing)))
        return 1
    literals = [line for rel in STYLED_GENERATORS for line in literal_colours(rel)]
    if literals:
        print("colours written as literals instead of the style's roles:\n" + "\n".join(literals))
        return 1
    failed = []
    for rel in GENERATORS:
        if only and os.path.basename(rel) not in only:
            continue
        cmd = [sys.executable, os.path.join(TOOLS, rel)] + (["--check"] if check else [])
        run = subprocess.run(cmd, capture_output=True, text=True)
        out = (run.stdout + run.stderr).strip()
        if run.returncode != 0:
            failed.append(rel)
            print(f"{rel}: {'out of date' if check else 'failed'}\n{out}")
        elif out and not check:
            print(f"{rel}:\n{out}")
    if failed:
        print(f"{len(failed)} of the generators' assets differ from their sources: run "
              f"python3 tools/common/make_assets.py" if check else f"{len(failed)} generators failed")
        return 1
    print("every generated asset matches its source" if check else "every generator ran")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
