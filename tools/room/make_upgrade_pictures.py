#!/usr/bin/env python3
"""Draws the pictures of the room and monitor shops and of the head-up display as PNG files.

    python3 tools/room/make_upgrade_pictures.py           write the pictures
    python3 tools/room/make_upgrade_pictures.py --check   fail if a picture differs

  assets/Sprites/Rooms/Room<n>.png      480x300, each room preset seen from its door, in the
                                        colours of its template (Prefabs/Room/Room<n>.json),
                                        with as many computers as the room takes
  assets/Sprites/Monitors/Monitor<n>.png 320x240, the monitors of the monitor shop
  assets/Sprites/Stats/<kind>.png       96x96 icons of the four counters (Reputation,
                                        Experience, Dollar, Bitcoin) and the level badge

Everything is drawn here from filled shapes (polygons, circles, rounded boxes) with 4x4
supersampling, no fonts and no downloads, and written with zlib. Run it after the room
templates change (tools/room/make_room_assets.py): the room pictures read their colours."""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from pngwrite import premultiplied_png  # noqa: E402
from uiassets import write_outputs  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
SPRITES = os.path.join(ASSETS, "Sprites")
S = 4  # samples per pixel along each axis


def hexc(text, a=1.0):
    text = text.lstrip("#")
    alpha = int(text[6:8], 16) / 255 if len(text) >= 8 else a
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def shade(c, k):
    """A colour lighter (k > 1) or darker (k < 1)."""
    return tuple(min(1.0, v * k) for v in c[:3]) + (c[3],)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))

# ---------------------------------------------------------------- shapes
# A shape answers, for a height y in pixels, the spans [x0, x1) it covers there.


def poly(points):
    n = len(points)

    def spans(y):
        xs = []
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > y) != (y1 > y):
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        return [(xs[i], xs[i + 1]) for i in range(0, len(xs) - 1, 2)]
    return spans, (min(p[1] for p in points), max(p[1] for p in points))


def box(x0, y0, x1, y1, r=0.0):
    def spans(y):
        if y < y0 or y >= y1:
            return []
        inset = 0.0
        if r > 0:
            dy = max(y0 + r - y, y - (y1 - r), 0)
            if dy > r:
                return []
            inset = r - math.sqrt(r * r - dy * dy)
        return [(x0 + inset, x1 - inset)]
    return spans, (y0, y1)


def ellipse(cx, cy, rx, ry):
    def spans(y):
        d = (y - cy) / ry
        if abs(d) >= 1:
            return []
        w = rx * math.sqrt(1 - d * d)
        return [(cx - w, cx + w)]
    return spans, (cy - ry, cy + ry)


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def star(cx, cy, r_out, r_in, points=5):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def ngon(cx, cy, r, n, turn=0.0):
    return poly([(cx + r * math.cos(turn + 2 * math.pi * i / n), cy + r * math.sin(turn + 2 * math.pi * i / n))
                 for i in range(n)])


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied

    def fill(self, shape, color):
        """color: an (r, g, b, a) or a function of the height in 0..1 over the shape."""
        spans_of, (top, bottom) = shape
        w = self.w
        for py in range(max(0, int(top)), min(self.h, int(math.ceil(bottom)) + 1)):
            cov = {}
            for s in range(S):
                for a, b in spans_of(py + (s + 0.5) / S):
                    a, b = max(a, 0.0), min(b, float(w))
                    if b <= a:
                        continue
                    ia, ib = int(a), int(math.ceil(b)) - 1
                    for x in range(ia, ib + 1):
                        part = min(b, x + 1) - max(a, x)
                        if part > 0:
                            cov[x] = cov.get(x, 0.0) + part / S
            if not cov:
                continue
            c = color((py + 0.5 - top) / max(bottom - top, 1e-6)) if callable(color) else color
            r, g, bl, al = c
            for x, k in cov.items():
                k = min(1.0, k) * al
                p = self.px[py * w + x]
                p[0] = r * k + p[0] * (1 - k)
                p[1] = g * k + p[1] * (1 - k)
                p[2] = bl * k + p[2] * (1 - k)
                p[3] = k + p[3] * (1 - k)

    def encode(self):
        return premultiplied_png(self.w, self.h, self.px)

# ---------------------------------------------------------------- rooms


def room_colours(n):
    with open(os.path.join(ASSETS, "Prefabs", "Room", "Room%d.json" % n)) as f:
        doc = json.load(f)
    found = {}

    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "MeshRenderer" and o["name"] not in found:
                found[o["name"]] = c["colors"][0]
        for k in o.get("children", []):
            walk(k)
    walk(doc)
    return {k: hexc(found[k]) for k in ("Floor", "BackWall", "LeftWall", "Rug", "Canvas", "Sky", "Top")}


def room_capacities():
    with open(os.path.join(ASSETS, "Scenes", "Main.json")) as f:
        scene = json.load(f)
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "GameController":
                return [p["pcCapacity"] for p in c["roomPresets"]]
    raise SystemExit("Scenes/Main.json has no room presets")


def tower(p, x, base, h, body="#23262D", light="#49C6E5"):
    w = h * 0.48
    p.fill(poly([(x, base - h), (x + w, base - h), (x + w, base), (x, base)]), hexc(body))
    p.fill(poly([(x + w, base - h), (x + w * 1.22, base - h * 1.06), (x + w * 1.22, base - h * 0.05), (x + w, base)]),
           shade(hexc(body), 1.5))
    p.fill(poly([(x, base - h), (x + w, base - h), (x + w * 1.22, base - h * 1.06), (x + w * 0.22, base - h * 1.06)]),
           shade(hexc(body), 1.9))
    p.fill(box(x + w * 0.2, base - h * 0.82, x + w * 0.8, base - h * 0.76), hexc(light))
    p.fill(circle(x + w * 0.5, base - h * 0.6, h * 0.05), hexc(light))


def room_picture(n, capacity):
    col = room_colours(n)
    W, H = 480, 300
    p = Picture(W, H)
    bx0, by0, bx1, by1 = 120, 30, 400, 176  # the back wall
    # Ceiling, walls and floor in one-point perspective.
    p.fill(poly([(0, 0), (W, 0), (bx1, by0), (bx0, by0)]), shade(col["BackWall"], 1.12))
    p.fill(poly([(bx0, by0), (bx1, by0), (bx1, by1), (bx0, by1)]), col["BackWall"])
    p.fill(poly([(0, 0), (bx0, by0), (bx0, by1), (0, H + 40)]), shade(col["LeftWall"], 0.86))
    p.fill(poly([(bx1, by0), (W, 0), (W, H + 40), (bx1, by1)]), shade(col["LeftWall"], 0.93))
    p.fill(poly([(bx0, by1), (bx1, by1), (W, H + 40), (0, H + 40)]),
           lambda t: mix(shade(col["Floor"], 0.9), shade(col["Floor"], 1.15), t))
    # The window on the right wall.
    p.fill(poly([(412, 62), (452, 44), (452, 150), (412, 142)]), shade(col["Sky"], 1.0))
    p.fill(poly([(430, 54), (434, 52), (434, 147), (430, 146)]), hexc("#F4F1EA"))
    p.fill(poly([(410, 142), (454, 150), (454, 156), (410, 147)]), hexc("#F4F1EA"))
    # The picture and a shelf on the back wall.
    p.fill(box(232, 54, 288, 92), hexc("#3B3A36"))
    p.fill(box(236, 58, 284, 88), col["Canvas"])
    p.fill(poly([(244, 88), (262, 70), (280, 88)]), hexc("#5E8C4A"))
    p.fill(box(140, 84, 200, 88), hexc("#7B5535"))
    for i, (dx, hh, c) in enumerate([(4, 16, "#8E3B46"), (12, 20, "#2E6F95"), (20, 14, "#E0A458"), (40, 12, "#D9D4C7")]):
        p.fill(box(140 + dx, 84 - hh, 140 + dx + 7, 84), hexc(c))
    # The rug, the work table with its monitor.
    p.fill(poly([(190, 196), (330, 196), (372, 240), (148, 240)]), col["Rug"])
    top = col["Top"]
    p.fill(poly([(206, 140), (314, 140), (324, 150), (196, 150)]), top)
    p.fill(box(196, 150, 324, 155), shade(top, 0.7))
    for lx in (200, 316):
        p.fill(box(lx, 155, lx + 4, 186), shade(top, 0.55))
    p.fill(box(286, 150, 314, 178), shade(top, 0.8))
    p.fill(box(238, 110, 282, 138), hexc("#15171B"))
    p.fill(box(241, 113, 279, 135), lambda t: mix(hexc("#3F7FB8"), hexc("#1E3F66"), t))
    p.fill(box(257, 138, 263, 141), hexc("#15171B"))
    # As many computers as the room takes, along the side walls, front ones larger.
    left = [(70, 222, 46), (28, 262, 58), (96, 200, 38), (52, 246, 52), (6, 292, 66)]
    right = [(382, 222, 46), (424, 262, 58), (356, 200, 38), (398, 246, 52), (440, 292, 66)]
    spots = []
    for i in range(5):
        spots += [left[i], right[i]]
    order = sorted(spots[:capacity], key=lambda s: s[1])
    for x, base, h in order:
        tower(p, x, base, h)
    return p.encode()

# ---------------------------------------------------------------- monitors

# (bezel, screen top, screen bottom, aspect, size, bezel width, stand)
MONITORS = [
    ("#1B1D22", "#3F7FB8", "#1E3F66", 16 / 9, 0.62, 0.07, "#202226"),
    ("#2A2D34", "#4FA3F7", "#24548A", 16 / 9, 0.70, 0.05, "#3A3E47"),
    ("#121417", "#E24C4B", "#5A1E3F", 16 / 9, 0.78, 0.035, "#B8322F"),
    ("#17191D", "#35C9A4", "#184E5E", 21 / 9, 0.94, 0.03, "#202226"),
    ("#0B0C0E", "#F6C344", "#7B4FB0", 16 / 9, 0.86, 0.015, "#C8CCD4"),
]


def monitor_picture(spec):
    bezel, s_top, s_bottom, aspect, size, rim, stand = spec
    W, H = 320, 240
    p = Picture(W, H)
    sw = W * size
    sh = min(sw / aspect, H * 0.62)
    x0, y0 = (W - sw) / 2, 18 + (H * 0.62 - sh) / 2
    # Stand and neck, then the bezel and the screen with a soft glare.
    p.fill(poly([(W / 2 - 38, H - 14), (W / 2 + 38, H - 14), (W / 2 + 30, H - 24), (W / 2 - 30, H - 24)]), hexc(stand))
    p.fill(box(W / 2 - 8, y0 + sh - 4, W / 2 + 8, H - 22), shade(hexc(stand), 0.8))
    p.fill(box(x0, y0, x0 + sw, y0 + sh, 6), hexc(bezel))
    b = sw * rim
    p.fill(box(x0 + b, y0 + b, x0 + sw - b, y0 + sh - b * (1.6 if rim > 0.03 else 1.0), 2),
           lambda t: mix(hexc(s_top), hexc(s_bottom), t))
    p.fill(poly([(x0 + b, y0 + b), (x0 + b + sw * 0.28, y0 + b), (x0 + b + sw * 0.12, y0 + sh * 0.55), (x0 + b, y0 + sh * 0.55)]),
           (1, 1, 1, 0.10))
    p.fill(circle(x0 + sw / 2, y0 + sh - b * 0.8, max(1.5, b * 0.25)), hexc("#49C6E5") if rim > 0.03 else (0, 0, 0, 0))
    return p.encode()

# ---------------------------------------------------------------- counter icons


def icon(kind):
    N = 96
    p = Picture(N, N)
    c = N / 2
    if kind == "Reputation":
        p.fill(star(c, c + 3, 44, 19), hexc("#B8860B"))
        p.fill(star(c, c + 3, 38, 16), hexc("#F6C344"))
        p.fill(star(c - 6, c - 4, 12, 5), hexc("#FFF1B8"))
    elif kind == "Experience":
        p.fill(ngon(c, c, 44, 6, math.pi / 6), hexc("#24548A"))
        p.fill(ngon(c, c, 37, 6, math.pi / 6), hexc("#4FA3F7"))
        p.fill(poly([(c, 22), (c + 22, 46), (c + 10, 46), (c + 10, 72), (c - 10, 72), (c - 10, 46), (c - 22, 46)]),
               hexc("#FFFFFF"))
    elif kind == "Dollar":
        p.fill(box(6, 22, 90, 74, 8), hexc("#2E7D4F"))
        p.fill(box(11, 27, 85, 69, 5), hexc("#4CC38A"))
        p.fill(ellipse(c, c, 15, 17), hexc("#2E7D4F"))
        p.fill(ellipse(c, c, 10, 12), hexc("#A8EBC8"))
        for x in (20, 76):
            p.fill(circle(x, c, 4), hexc("#2E7D4F"))
    elif kind == "Bitcoin":
        p.fill(circle(c, c, 44), hexc("#B86E12"))
        p.fill(circle(c, c, 38), hexc("#F2A93B"))
        # A "B" of two rounded lobes on a spine, with the two strokes through it.
        ink = hexc("#FFFFFF")
        p.fill(box(34, 24, 40, 72), ink)
        p.fill(box(34, 26, 60, 48, 10), ink)
        p.fill(box(34, 46, 64, 70, 11), ink)
        p.fill(box(40, 32, 54, 42, 5), hexc("#F2A93B"))
        p.fill(box(40, 52, 57, 64, 6), hexc("#F2A93B"))
        for x in (40, 50):
            p.fill(box(x, 16, x + 4, 26), ink)
            p.fill(box(x, 70, x + 4, 80), ink)
    elif kind == "LevelBadge":
        p.fill(ngon(c, c, 46, 6, math.pi / 6), hexc("#FFFFFF"))
    return p.encode()


KINDS = ["Reputation", "Experience", "Dollar", "Bitcoin", "LevelBadge"]


def pictures():
    files = {}
    for n, cap in enumerate(room_capacities()):
        files[os.path.join(SPRITES, "Rooms", "Room%d.png" % n)] = room_picture(n, cap)
    for n, spec in enumerate(MONITORS):
        files[os.path.join(SPRITES, "Monitors", "Monitor%d.png" % n)] = monitor_picture(spec)
    for k in KINDS:
        files[os.path.join(SPRITES, "Stats", k + ".png")] = icon(k)
    return files


def main(argv):
    files = {os.path.relpath(path, ROOT): data for path, data in pictures().items()}
    return write_outputs(ROOT, files, "--check" in argv, "python3 tools/room/make_upgrade_pictures.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
