"""What the asset generators share: builders for the UI nodes of window templates and
scenes (rects, nodes, images, texts, labels), and the writing or checking of generated files
against the ones in assets/."""
import os


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    r = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min)}
    if tuple(pivot) != (0.5, 0.5):
        r["pivot"] = list(pivot)
    if tuple(pos) != (0, 0):
        r["anchoredPosition"] = list(pos)
    r["sizeDelta"] = list(size)
    return r


STRETCH = dict(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0))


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


def image(color, raycast=True, sprite=None):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    if sprite:
        c["sprite"] = sprite
    return c


def text(t, size=32, color="#E8ECF2FF", align="MiddleCenter"):
    return {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color,
            "raycastTarget": False}


def label(name, t, size=32, r=None, color="#E8ECF2FF", align="MiddleCenter", key=None):
    comps = [text(t, size, color, align)]
    if key:
        comps.append({"type": "LanguageTranslator", "key": key})
    return node(name, r or rect(**STRETCH), comps)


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
