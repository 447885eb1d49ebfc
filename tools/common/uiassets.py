"""The asset generators' builder: the UI pieces of window templates and scenes (rects,
nodes, images, texts, labels, buttons, translated texts, event calls) in the look of the
style file beside it (style.json: colours by role, font sizes, spacing), the English text
of a translation key, and the writing or checking of generated files against the ones in
assets/. Every generator under tools/ builds with it; tools/common/make_assets.py runs them
all."""
import json
import os

_HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(_HERE, "style.json"), encoding="utf-8") as _f:
    STYLE = json.load(_f)
_LANGUAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Languages.json")
_english = None


def T(key):
    """The English text of a translation key: what a label with that key shows before the
    localization has loaded, and in English."""
    global _english
    if _english is None:
        with open(_LANGUAGES, encoding="utf-8") as f:
            _english = json.load(f)["en"]
    if key not in _english:
        raise SystemExit(f"no English text for the key '{key}' in assets/Languages.json")
    return _english[key]


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    r = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min)}
    if tuple(pivot) != (0.5, 0.5):
        r["pivot"] = list(pivot)
    if tuple(pos) != (0, 0):
        r["anchoredPosition"] = list(pos)
    r["sizeDelta"] = list(size)
    return r


STRETCH = dict(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0))


def at(x, y, w, h, anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    """The rect of a w by h box at (x, y) from its anchor (the parent's centre unless told),
    placed by its pivot."""
    return rect(anchor_min=anchor, anchor_max=anchor_max, pivot=pivot, pos=(x, y), size=(w, h))


def node(name, r=None, components=None, children=None, active=True, tag=None, transform=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if not active:
        n["active"] = False
    if transform is not None:
        n["transform"] = transform
    elif r is not None:
        n["rect"] = r
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def hidden(n):
    """Marks the node n inactive (shown later by the code); returns n."""
    n["active"] = False
    return n


def _role(c):
    roles = STYLE["colours"]
    area, _, role = c.rpartition(".")
    if area:
        roles = roles.get(area)
        if not isinstance(roles, dict):
            raise SystemExit(f"the style has no colour group '{area}' (tools/common/style.json)")
    value = roles.get(role)
    if value is None or isinstance(value, dict):
        raise SystemExit(f"the style has no colour '{c}' (tools/common/style.json)")
    return value


def colour(c):
    """A colour: "#RRGGBB[AA]" as it is, or the name of a role in the style: a shared role
    ("text", "button", ...) or one of an area's own, "area.role" ("os.linuxTaskbar")."""
    if c.startswith("#"):
        return c
    value = _role(c)
    if not isinstance(value, str):
        raise SystemExit(f"the style's colour '{c}' is not written as \"#RRGGBB[AA]\"")
    return value


def rgba(c):
    """A colour written as four numbers (red, green, blue, alpha from 0 to 1), as a scene's
    material or light takes it: a role of the style whose value is such a list."""
    value = _role(c)
    if not (isinstance(value, list) and len(value) == 4):
        raise SystemExit(f"the style's colour '{c}' is not written as [r, g, b, a]")
    return list(value)


def font(size):
    """A font size: a number as it is, or the name of a size in the style."""
    if isinstance(size, (int, float)):
        return size
    if size not in STYLE["fonts"]:
        raise SystemExit(f"the style has no font size '{size}' (tools/common/style.json)")
    return STYLE["fonts"][size]


def space(name):
    """A spacing of the style: "margin", "gap", "padding", ..."""
    return STYLE["spacing"][name]


def image(color, raycast=True, sprite=None, **extra):
    c = {"type": "Image", "color": colour(color)}
    if not raycast:
        c["raycastTarget"] = False
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def text(t, size="body", color="text", align="MiddleCenter", **extra):
    """A Text component; labels never catch taps (the button under them does)."""
    c = {"type": "Text", "text": t, "fontSize": font(size), "alignment": align, "color": colour(color),
         "raycastTarget": False}
    c.update(extra)
    return c


def translator(key):
    """The component that shows the text of a translation key in the player's language."""
    return {"type": "LanguageTranslator", "key": key}


def label(name, t, size="body", r=None, color="text", align="MiddleCenter", key=None, **extra):
    """A node showing a text; with key, the text of that key in the player's language (t is
    then the key's English text, shown before the localization loads)."""
    comps = [text(t, size, color, align, **extra)]
    if key:
        comps.append(translator(key))
    return node(name, r or rect(**STRETCH), comps)


def binding(target, method, component=None, argument=None):
    """One call of a button's or a slider's event: a method of a component on the object at
    the path target ("" for the object itself)."""
    c = {"target": {"ref": target}, "method": method}
    if component:
        c["component"] = component
    if argument is not None:
        c["argument"] = argument
    return c


def button(name, r, caption, on_click=(), color="button", size="button", key=None, active=True,
           children=(), label_name="Label", label_rect=None, label_color="text", after=()):
    """A button: its face in a colour of the style, the calls it makes, and its caption (a
    label named label_name filling it; none when caption is None). children go under the
    caption, after above it."""
    kids = list(children)
    if caption is not None:
        kids.append(label(label_name, caption, size, label_rect, color=label_color, key=key))
    kids += list(after)
    return node(name, r, [image(color), {"type": "Button", "onClick": list(on_click)}], kids,
                active=active)


# ---- the full form: documents whose rects always carry their position and whose nodes always
# carry their component and child lists, even when empty (the system screens, the part views,
# the world map, the own shop and the overclocking scene)

def full_rect(size=(100, 100), pos=(0, 0), amin=(0.5, 0.5), amax=None, pivot=None):
    r = {"anchorMin": list(amin), "anchorMax": list(amax or amin), "anchoredPosition": list(pos),
         "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def full_fill(inset=0):
    """The full-form rect that fills its parent, inset on every side."""
    return full_rect((-2 * inset, -2 * inset), (0, 0), (0, 0), (1, 1))


def scene_node(name, pos=(0, 0), size=(100, 100), comps=(), children=(), anchor=None, pivot=None,
               active=True):
    """A node at pos of size; anchor is (anchorMin, anchorMax) when not the parent's centre."""
    r = {"anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor:
        r["anchorMin"], r["anchorMax"] = list(anchor[0]), list(anchor[1])
    if pivot:
        r["pivot"] = list(pivot)
    o = {"name": name, "rect": r, "components": list(comps), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def scene_image(color, sprite=None, raycast=False, **extra):
    """An Image of the full form, its colour a role of the style or "#RRGGBB[AA]": it lets
    taps through unless told."""
    c = {"type": "Image", "color": colour(color)}
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def scene_text(name, s, pos=(0, 0), size=(400, 60), fs=32, color="sceneText", align="MiddleCenter",
               key=None, anchor=None, pivot=None):
    """A scene_node showing s in color (a role of the style or "#RRGGBB[AA]"); with key, the
    text of that key in the player's language."""
    comps = [{"type": "Text", "text": s, "fontSize": fs, "color": colour(color), "alignment": align,
              "raycastTarget": False}]
    if key:
        comps.append(translator(key))
    return scene_node(name, pos, size, comps, anchor=anchor, pivot=pivot)


# ---- the first-run tutorial's marks on the screens of the other generators

TUTORIAL_STAGE_COUNT = 57


def tutorial_tag(n, tag):
    """Marks the node n with a tutorial tag (the tour finds its button by it); returns n."""
    n.setdefault("components", []).append({"type": "TutorialTag", "tag": tag})
    return n


def tutorial_system():
    """The tutorial's object for the main room: its controller with the 57 stage panels."""
    return node("TutorialSystem", tag="TutorialSystem", components=[{
        "type": "TutorialController",
        "StagePrefabs": [{"prefab": "Prefabs/Tutorial/Stage_%02d" % i} for i in range(TUTORIAL_STAGE_COUNT)]}])


def tutorial_scene_event(scene):
    """The object through which the tour goes on when it enters the scene by a load."""
    return node("TutorialSceneEvent", components=[{"type": "TutorialSceneEvent", "sceneName": scene}])


def write_outputs(root, outputs, check, generator):
    """Writes each file of outputs (relative path -> text, or bytes for pictures) under root
    where it differs; with check, writes nothing and names the files that differ. Returns the
    exit code: 1 when a checked file is out of date."""
    stale = []
    for rel, content in outputs.items():
        path = os.path.join(root, rel)
        binary = isinstance(content, bytes)
        old = (open(path, "rb").read() if binary else open(path, encoding="utf-8").read()) \
            if os.path.exists(path) else None
        if old == content:
            continue
        if check:
            stale.append(rel)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb" if binary else "w", **({} if binary else {"encoding": "utf-8"})) as f:
                f.write(content)
            print("wrote", rel)
    if stale:
        print("out of date (run %s):" % generator, ", ".join(stale))
        return 1
    return 0
