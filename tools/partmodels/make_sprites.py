#!/usr/bin/env python3
"""Draws the part-type glyphs and the player avatars as PNG files.

    python3 tools/partmodels/make_sprites.py           write the pictures
    python3 tools/partmodels/make_sprites.py --check   fail if a picture differs

  assets/Sprites/Glyphs/<type>.png    64x64, white on transparent, one per record type
                                      (the rich-text sprite set tints them)
  assets/Sprites/Avatars/<n>.png      128x128 round player pictures
  assets/Sprites/Persons/<n>.png      256x256, the same people larger

Everything is drawn here from simple shapes (no fonts, no downloads), with 4x4
supersampling for smooth edges, and written with zlib.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from pngwrite import premultiplied_png  # noqa: E402
from uiassets import write_outputs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SPRITES = os.path.join(ROOT, "assets", "Sprites")

GLYPH_TYPES = ["PCCase", "MotherBoard", "CPU", "RAM", "VideoCard", "HDD", "SSD", "PowerSupply",
               "Cooler", "ThermalGrease", "OS", "OSProgram"]
AVATAR_IDS = list(range(12)) + [25]

# ---------------------------------------------------------------- shapes
# Coordinates are in 0..1 across the picture, y down. A shape is (test, bbox).


def circle(cx, cy, r):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    return (lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1), (cx - rx, cy - ry, cx + rx, cy + ry)


def ring(cx, cy, r, w, a0=None, a1=None):
    """A circle's outline of width w; with a0/a1 (degrees, 0 = right, counter-clockwise
    as seen, y down) only that arc."""
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        if a0 is None:
            return True
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    e = r + w / 2
    return test, (cx - e, cy - e, cx + e, cy + e)


def rect(x0, y0, x1, y1, radius=0.0):
    def test(x, y):
        if radius <= 0:
            return x0 <= x <= x1 and y0 <= y <= y1
        qx = max(abs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius), 0)
        qy = max(abs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius), 0)
        return qx * qx + qy * qy <= radius * radius
    return test, (x0, y0, x1, y1)


def frame(x0, y0, x1, y1, w, radius=0.0):
    outer, _ = rect(x0, y0, x1, y1, radius)
    inner, _ = rect(x0 + w, y0 + w, x1 - w, y1 - w, max(radius - w, 0))
    return (lambda x, y: outer(x, y) and not inner(x, y)), (x0, y0, x1, y1)


def segment(ax, ay, bx, by, w):
    def test(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= w / 2
    return test, (min(ax, bx) - w, min(ay, by) - w, max(ax, bx) + w, max(ay, by) + w)


def polygon(points):
    def test(x, y):
        inside = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                inside = not inside
        return inside
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return test, (min(xs), min(ys), max(xs), max(ys))


def clipped(shape, keep):
    test, box = shape
    return (lambda x, y: test(x, y) and keep(x, y)), box


class Canvas:
    def __init__(self, size, samples=4):
        self.size = size
        self.samples = samples
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied

    def draw(self, shape, color):
        test, (bx0, by0, bx1, by1) = shape
        r, g, b, a = color
        n, s = self.size, self.samples
        x0, y0 = max(0, int(bx0 * n) - 1), max(0, int(by0 * n) - 1)
        x1, y1 = min(n, int(bx1 * n) + 2), min(n, int(by1 * n) + 2)
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(s):
                    for sx in range(s):
                        if test((px + (sx + 0.5) / s) / n, (py + (sy + 0.5) / s) / n):
                            hits += 1
                if hits:
                    cov = a * hits / (s * s)
                    p = self.px[py * n + px]
                    p[0] = r * cov + p[0] * (1 - cov)
                    p[1] = g * cov + p[1] * (1 - cov)
                    p[2] = b * cov + p[2] * (1 - cov)
                    p[3] = cov + p[3] * (1 - cov)

    def erase(self, shape):
        """Cuts a shape out (makes it transparent)."""
        test, (bx0, by0, bx1, by1) = shape
        n, s = self.size, self.samples
        x0, y0 = max(0, int(bx0 * n) - 1), max(0, int(by0 * n) - 1)
        x1, y1 = min(n, int(bx1 * n) + 2), min(n, int(by1 * n) + 2)
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = sum(1 for sy in range(s) for sx in range(s)
                           if test((px + (sx + 0.5) / s) / n, (py + (sy + 0.5) / s) / n))
                if hits:
                    keep = 1 - hits / (s * s)
                    self.px[py * n + px] = [v * keep for v in self.px[py * n + px]]

    def encode(self):
        return premultiplied_png(self.size, self.size, self.px)


def hexc(text, a=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, a)


W = (1, 1, 1, 1)

# ---------------------------------------------------------------- glyphs (white, 64x64)


def glyph(kind):
    c = Canvas(64)
    if kind == "PCCase":
        c.draw(frame(0.26, 0.08, 0.74, 0.92, 0.07, 0.06), W)
        c.draw(circle(0.5, 0.22, 0.055), W)
        for k in range(4):
            c.draw(rect(0.37, 0.4 + k * 0.1, 0.63, 0.44 + k * 0.1), W)
    elif kind == "MotherBoard":
        c.draw(frame(0.1, 0.1, 0.9, 0.9, 0.06, 0.04), W)
        c.draw(frame(0.22, 0.22, 0.48, 0.48, 0.05), W)
        for k in range(2):
            c.draw(rect(0.6 + k * 0.12, 0.2, 0.66 + k * 0.12, 0.55), W)
        for k in range(2):
            c.draw(rect(0.22, 0.62 + k * 0.13, 0.78, 0.67 + k * 0.13), W)
    elif kind == "CPU":
        c.draw(rect(0.24, 0.24, 0.76, 0.76, 0.05), W)
        c.erase(rect(0.36, 0.36, 0.64, 0.64, 0.03))
        c.draw(rect(0.42, 0.42, 0.58, 0.58), W)
        for k in range(4):
            t = 0.32 + k * 0.12
            c.draw(rect(t - 0.025, 0.08, t + 0.025, 0.2), W)
            c.draw(rect(t - 0.025, 0.8, t + 0.025, 0.92), W)
            c.draw(rect(0.08, t - 0.025, 0.2, t + 0.025), W)
            c.draw(rect(0.8, t - 0.025, 0.92, t + 0.025), W)
    elif kind == "RAM":
        c.draw(rect(0.04, 0.3, 0.96, 0.66, 0.03), W)
        for k in range(4):
            c.erase(rect(0.1 + k * 0.215, 0.37, 0.25 + k * 0.215, 0.52))
        c.erase(rect(0.56, 0.6, 0.62, 0.67))
        for k in range(10):
            c.draw(rect(0.07 + k * 0.088, 0.68, 0.12 + k * 0.088, 0.76), W)
    elif kind == "VideoCard":
        c.draw(rect(0.06, 0.16, 0.14, 0.86), W)
        c.draw(rect(0.16, 0.24, 0.94, 0.72, 0.05), W)
        for cx in (0.36, 0.72):
            c.erase(circle(cx, 0.48, 0.17))
            c.draw(circle(cx, 0.48, 0.06), W)
            for a in range(0, 360, 90):
                c.draw(segment(cx, 0.48, cx + 0.13 * math.cos(math.radians(a + 30)),
                               0.48 - 0.13 * math.sin(math.radians(a + 30)), 0.05), W)
        c.draw(rect(0.3, 0.72, 0.62, 0.8), W)
    elif kind == "HDD":
        c.draw(rect(0.16, 0.08, 0.84, 0.92, 0.07), W)
        c.erase(circle(0.5, 0.42, 0.25))
        c.draw(circle(0.5, 0.42, 0.07), W)
        c.draw(segment(0.72, 0.8, 0.56, 0.5, 0.06), W)
        c.draw(circle(0.72, 0.8, 0.06), W)
    elif kind == "SSD":
        c.draw(rect(0.14, 0.12, 0.86, 0.88, 0.07), W)
        for k in range(3):
            c.erase(rect(0.26, 0.22 + k * 0.2, 0.74, 0.36 + k * 0.2, 0.02))
        c.draw(rect(0.3, 0.88, 0.7, 0.95), W)
    elif kind == "PowerSupply":
        c.draw(rect(0.08, 0.14, 0.92, 0.86, 0.06), W)
        c.erase(circle(0.42, 0.5, 0.27))
        c.draw(ring(0.42, 0.5, 0.17, 0.05), W)
        c.draw(rect(0.4, 0.24, 0.44, 0.76), W)
        c.draw(rect(0.16, 0.48, 0.68, 0.52), W)
        c.erase(polygon([(0.8, 0.26), (0.72, 0.52), (0.79, 0.52), (0.75, 0.74), (0.86, 0.44), (0.79, 0.44), (0.84, 0.26)]))
    elif kind == "Cooler":
        c.draw(ring(0.5, 0.5, 0.39, 0.07), W)
        c.draw(circle(0.5, 0.5, 0.09), W)
        for k in range(5):
            a = math.radians(k * 72)
            b = a + math.radians(40)
            c.draw(polygon([(0.5 + 0.09 * math.cos(a), 0.5 - 0.09 * math.sin(a)),
                            (0.5 + 0.33 * math.cos(a + 0.2), 0.5 - 0.33 * math.sin(a + 0.2)),
                            (0.5 + 0.3 * math.cos(b), 0.5 - 0.3 * math.sin(b)),
                            (0.5 + 0.09 * math.cos(b - 0.3), 0.5 - 0.09 * math.sin(b - 0.3))]), W)
    elif kind == "ThermalGrease":
        c.draw(segment(0.22, 0.78, 0.62, 0.38, 0.22), W)
        c.draw(segment(0.62, 0.38, 0.76, 0.24, 0.1), W)
        c.draw(rect(0.7, 0.12, 0.9, 0.3, 0.03), W)
        c.draw(segment(0.1, 0.9, 0.26, 0.74, 0.26), W)
        c.erase(segment(0.12, 0.88, 0.2, 0.8, 0.04))
    elif kind == "OS":
        c.draw(frame(0.08, 0.14, 0.92, 0.7, 0.07, 0.04), W)
        c.draw(rect(0.44, 0.7, 0.56, 0.82), W)
        c.draw(rect(0.3, 0.8, 0.7, 0.87, 0.03), W)
        c.draw(polygon([(0.3, 0.56), (0.45, 0.34), (0.56, 0.48), (0.63, 0.4), (0.74, 0.56)]), W)
    elif kind == "OSProgram":
        c.draw(frame(0.08, 0.14, 0.92, 0.86, 0.06, 0.06), W)
        c.draw(rect(0.08, 0.14, 0.92, 0.3, 0.06), W)
        c.draw(segment(0.38, 0.46, 0.26, 0.58, 0.06), W)
        c.draw(segment(0.26, 0.58, 0.38, 0.7, 0.06), W)
        c.draw(segment(0.62, 0.46, 0.74, 0.58, 0.06), W)
        c.draw(segment(0.74, 0.58, 0.62, 0.7, 0.06), W)
        c.draw(segment(0.54, 0.44, 0.46, 0.72, 0.05), W)
    elif kind == "USD":
        # A dollar sign: an S of two arcs and a bar through it.
        c.draw(ring(0.5, 0.34, 0.17, 0.07, 20, 270), W)
        c.draw(ring(0.5, 0.66, 0.17, 0.07, 200, 450), W)
        c.draw(rect(0.465, 0.08, 0.535, 0.92), W)
    elif kind == "FortuneWheel":
        # A wheel: rim, six spokes, hub and the pointer on top.
        c.draw(ring(0.5, 0.54, 0.36, 0.07), W)
        for k in range(6):
            a = math.pi * k / 3
            c.draw(segment(0.5, 0.54, 0.5 + 0.33 * math.cos(a), 0.54 + 0.33 * math.sin(a), 0.045), W)
        c.draw(circle(0.5, 0.54, 0.08), W)
        c.draw(polygon([(0.42, 0.06), (0.58, 0.06), (0.5, 0.2)]), W)
    else:
        raise ValueError(kind)
    return c.encode()


# ---------------------------------------------------------------- avatars
# One person per id: a round background, shoulders, a head, hair and one accessory.

SKIN = ["#F2D0B5", "#E0AC86", "#C68863", "#8D5A3C", "#5E3B27", "#F5DCC8"]
PEOPLE = {
    # background, skin, hair colour, hair style, shirt, accessory
    0: ("#4F8EDC", 0, "#3B2A20", "short", "#F2F2F2", None),
    1: ("#E57373", 1, "#1E1A18", "long", "#283593", None),
    2: ("#81C784", 2, "#111111", "spiky", "#FFB300", "glasses"),
    3: ("#FFD54F", 3, "#2A1B12", "bun", "#6A1B9A", None),
    4: ("#9575CD", 0, "#C9792B", "curly", "#00897B", "headphones"),
    5: ("#4DB6AC", 4, "#0D0D0D", "bald", "#D84315", "beard"),
    6: ("#F06292", 5, "#E8C25A", "long", "#1565C0", "glasses"),
    7: ("#90A4AE", 1, "#5D4037", "cap", "#C62828", None),
    8: ("#FF8A65", 2, "#3E2723", "short", "#2E7D32", "beard"),
    9: ("#64B5F6", 3, "#1B1B1B", "curly", "#F9A825", "glasses"),
    10: ("#AED581", 0, "#8E3B2E", "bun", "#37474F", "headphones"),
    11: ("#BA68C8", 4, "#101010", "spiky", "#00ACC1", None),
    25: ("#102040", 5, "#DDE6F0", "short", "#1A2A50", "goggles"),
}


def person(canvas, spec):
    bg, skin_i, hair, style, shirt, extra = spec
    skin = hexc(SKIN[skin_i])
    disc = circle(0.5, 0.5, 0.5)
    canvas.draw(disc, hexc(bg))
    inside = disc[0]
    # shoulders
    canvas.draw(clipped(ellipse(0.5, 1.02, 0.36, 0.3), inside), hexc(shirt))
    canvas.draw(clipped(rect(0.44, 0.62, 0.56, 0.76), inside), skin)  # neck
    canvas.draw(clipped(ellipse(0.5, 0.74, 0.1, 0.05), inside), hexc(shirt))
    hc = hexc(hair)
    if style == "long":
        canvas.draw(rect(0.27, 0.3, 0.73, 0.78, 0.12), hc)
    # head and ears
    canvas.draw(circle(0.3, 0.46, 0.05), skin)
    canvas.draw(circle(0.7, 0.46, 0.05), skin)
    canvas.draw(ellipse(0.5, 0.44, 0.2, 0.23), skin)
    # hair
    if style in ("short", "long", "bun", "curly"):
        canvas.draw(clipped(ellipse(0.5, 0.4, 0.215, 0.22), lambda x, y: y < 0.34 + 0.05 * abs(x - 0.5) / 0.2), hc)
    if style == "long":
        canvas.draw(rect(0.28, 0.32, 0.33, 0.62), hc)
        canvas.draw(rect(0.67, 0.32, 0.72, 0.62), hc)
    if style == "bun":
        canvas.draw(circle(0.5, 0.16, 0.08), hc)
    if style == "curly":
        for k in range(7):
            a = math.radians(200 - k * 36.7)
            canvas.draw(circle(0.5 + 0.2 * math.cos(a), 0.4 - 0.21 * math.sin(a), 0.065), hc)
    if style == "spiky":
        pts = [(0.29, 0.38)]
        for k in range(6):
            pts.append((0.31 + k * 0.076 + 0.038, 0.13 + (k % 2) * 0.04))
            pts.append((0.31 + (k + 1) * 0.076, 0.27))
        pts.append((0.71, 0.38))
        canvas.draw(polygon(pts), hc)
    if style == "cap":
        canvas.draw(clipped(ellipse(0.5, 0.36, 0.22, 0.2), lambda x, y: y < 0.33), hexc(shirt))
        canvas.draw(rect(0.46, 0.3, 0.8, 0.35, 0.02), hexc(shirt))
        canvas.draw(circle(0.5, 0.17, 0.025), W)
    # face
    eye = hexc("#1A1A1A")
    canvas.draw(ellipse(0.42, 0.45, 0.022, 0.028), eye)
    canvas.draw(ellipse(0.58, 0.45, 0.022, 0.028), eye)
    if extra == "beard":
        canvas.draw(clipped(ellipse(0.5, 0.52, 0.2, 0.16), lambda x, y: y > 0.52), hc)
        canvas.draw(ring(0.5, 0.52, 0.07, 0.025, 200, 340), hexc("#F2F2F2"))
    else:
        canvas.draw(ring(0.5, 0.5, 0.08, 0.022, 210, 330), hexc("#7A3B2E"))
    canvas.draw(ellipse(0.36, 0.53, 0.035, 0.022), hexc("#FF8A80", 0.45))
    canvas.draw(ellipse(0.64, 0.53, 0.035, 0.022), hexc("#FF8A80", 0.45))
    if extra == "glasses":
        g = hexc("#202020")
        canvas.draw(ring(0.42, 0.45, 0.055, 0.018), g)
        canvas.draw(ring(0.58, 0.45, 0.055, 0.018), g)
        canvas.draw(rect(0.47, 0.44, 0.53, 0.455), g)
    if extra == "goggles":
        canvas.draw(rect(0.3, 0.4, 0.7, 0.5, 0.04), hexc("#22D3EE"))
        canvas.draw(circle(0.42, 0.45, 0.04), hexc("#0B3A4A"))
        canvas.draw(circle(0.58, 0.45, 0.04), hexc("#0B3A4A"))
        canvas.draw(ring(0.5, 0.5, 0.46, 0.02), hexc("#22D3EE"))
    if extra == "headphones":
        p = hexc("#263238")
        canvas.draw(ring(0.5, 0.44, 0.24, 0.04, 15, 165), p)
        canvas.draw(rect(0.23, 0.38, 0.31, 0.54, 0.03), p)
        canvas.draw(rect(0.69, 0.38, 0.77, 0.54, 0.03), p)


def avatar(spec, size):
    c = Canvas(size, 3)
    person(c, spec)
    return c.encode()


# ---------------------------------------------------------------- files


def pictures():
    files = {}
    # The record types', then the inline pictures of prices (the shop's buy buttons).
    for kind in GLYPH_TYPES + ["USD", "FortuneWheel"]:
        files[os.path.join(SPRITES, "Glyphs", kind + ".png")] = glyph(kind)
    for n in AVATAR_IDS:
        files[os.path.join(SPRITES, "Avatars", f"{n}.png")] = avatar(PEOPLE[n], 128)
        files[os.path.join(SPRITES, "Persons", f"{n}.png")] = avatar(PEOPLE[n], 256)
    return files


def main(argv):
    files = {os.path.relpath(path, ROOT): data for path, data in pictures().items()}
    return write_outputs(ROOT, files, "--check" in argv, "python3 tools/partmodels/make_sprites.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
