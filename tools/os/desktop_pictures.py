"""The desktop's pictures and sounds, for make_os_panel.py: a program icon for every program
and game, the custom wallpapers, a gameplay clip (a strip of frames the panel's video
player steps through) and a menu picture for every game and the benchmark, the download
arrow, the cartoons' scenes, their voice clips and their music. All drawn here from
shapes; the drawing helpers are make_os_panel's."""
import io
import math
import struct
import wave

import desktop

CLIP_W, CLIP_H, CLIP_FRAMES = 128, 72, 6


def P():
    return desktop.P


def hue(name, shift=0.0):
    """A colour of its own for each name: hue from the letters."""
    h = (sum(ord(c) * (i + 3) for i, c in enumerate(name)) % 360) / 360.0 + shift
    s, v = 0.62, 0.86
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    return [[v, t, p], [q, v, p], [p, v, t], [p, q, v], [t, p, v], [v, p, q]][i] + [1.0]


# 3x5 block letters for the icons' initials.
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111",
    "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010",
    "P": "110101110100100", "Q": "010101101110011", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111",
    "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111",
    "1": "010110010010111", "2": "110001010100111", "3": "110001010001110",
    "4": "101101111001001", "5": "111100110001110", "6": "011100111101111",
    "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
}


def letters(px, text, cx, cy, cell, color):
    text = [c for c in text.upper() if c in FONT]
    if not text:
        return
    width = len(text) * 4 * cell - cell
    x0 = cx - width / 2
    for k, ch in enumerate(text):
        bits = FONT[ch]
        for r in range(5):
            for c in range(3):
                if bits[r * 3 + c] == "1":
                    x = x0 + (k * 4 + c) * cell
                    y = cy - 2.5 * cell + r * cell
                    P().box(px, x, y, x + cell - 1, y + cell - 1, color)


def initials(name):
    words = name.split()
    if len(words) > 1:
        return "".join(w[0] for w in words[:3])
    return name[:2]


def rounded(px, x0, y0, x1, y1, r, c):
    P().box(px, x0 + r, y0, x1 - r, y1, c)
    P().box(px, x0, y0 + r, x1, y1 - r, c)
    for cx, cy in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
        P().disc(px, cx, cy, r, c)


def icon(name):
    n = 96
    px = P().canvas(n, n)
    base = hue(name)
    dark = [c * 0.55 for c in base[:3]] + [1.0]
    rounded(px, 4, 4, 92, 92, 18, dark)
    rounded(px, 8, 8, 88, 84, 15, base)
    white = [1, 1, 1, 1]
    if name in desktop.GAMES or name in desktop.WEB_GAMES:
        # A game: a pad's buttons in the corner.
        for k, (dx, dy) in enumerate(((0, -7), (7, 0), (0, 7), (-7, 0))):
            P().disc(px, 72 + dx, 70 + dy, 3.2, [1, 1, 1, 0.85])
    elif name in ("AVAST", "ESET"):
        # A shield.
        for y in range(56, 84):
            half = 14 * (1 - max(0, y - 70) / 14.0)
            P().box(px, 74 - half, y, 74 + half, y + 1, [1, 1, 1, 0.85])
    else:
        P().ring(px, 74, 70, 7, 11, [1, 1, 1, 0.85])
    letters(px, initials(name), 42 if len(initials(name)) < 3 else 44, 40, 7, white)
    return P().encode(px)


def download_arrow():
    px = P().canvas(32, 32)
    w = [1, 1, 1, 1]
    P().box(px, 13, 4, 19, 18, w)
    for y in range(16, 26):
        half = 26 - y
        P().box(px, 16 - half, y, 16 + half, y + 1, w)
    P().box(px, 5, 27, 27, 30, w)
    return P().encode(px)


def custom_wallpaper(k):
    w, h = 320, 180
    px = P().canvas(w, h)
    a, b = hue("wall%d" % k), hue("wall%d" % k, 0.35)
    for y in range(h):
        f = y / (h - 1)
        row = [a[i] * (1 - f) + b[i] * f for i in range(3)] + [1.0]
        for x in range(w):
            px[y][x] = list(row)
    if k == 1:
        for i in range(9):
            P().box(px, i * 40 - 10, 0, i * 40 + 6, h, [1, 1, 1, 0.08])
    elif k == 2:
        for i in range(5):
            P().ring(px, 80 + i * 40, 90, 30, 36, [1, 1, 1, 0.15])
    elif k == 3:
        for x in range(w):
            y = 90 + 30 * math.sin(x / 30.0)
            P().box(px, x, y, x + 1, h, [0, 0, 0, 0.18])
    else:
        for gy in range(10, h, 24):
            for gx in range(10, w, 24):
                P().disc(px, gx, gy, 4, [1, 1, 1, 0.22])
    return P().encode(px)


def scene_colors(game):
    sky, ground = hue(game), hue(game, 0.4)
    return ([c * 0.9 for c in sky[:3]] + [1.0]), ([c * 0.6 for c in ground[:3]] + [1.0])


def clip_strip(game):
    """CLIP_FRAMES frames, one under the other: a horizon with stripes rushing past and a
    runner crossing, its own colours per game."""
    w, h = CLIP_W, CLIP_H
    px = P().canvas(w, h * CLIP_FRAMES)
    sky, ground = scene_colors(game)
    horizon = 40 if game != "3DMARK" else 36
    for f in range(CLIP_FRAMES):
        top = f * h
        for y in range(h):
            c = sky if y < horizon else ground
            shade = 1 - 0.3 * abs(y - horizon) / h
            row = [c[0] * shade, c[1] * shade, c[2] * shade, 1.0]
            for x in range(w):
                px[top + y][x] = list(row)
        for s in range(6):
            x = (s * 26 - f * 9) % (w + 20) - 10
            P().box(px, x, top + horizon + 6 + s % 3 * 8, x + 12, top + horizon + 9 + s % 3 * 8,
                    [1, 1, 1, 0.35])
        rx = 20 + f * (w - 40) / (CLIP_FRAMES - 1)
        P().disc(px, rx, top + horizon - 2, 7, [1, 1, 1, 1])
        P().disc(px, rx + 2, top + horizon - 4, 2, [0, 0, 0, 1])
        if game == "3DMARK":
            for k in range(3):
                P().ring(px, 64, top + 24, 8 + k * 6 + f, 10 + k * 6 + f, [1, 0.9, 0.3, 0.5])
    return P().encode(px)


def game_menu(game):
    w, h = 256, 144
    px = P().canvas(w, h)
    sky, ground = scene_colors(game)
    for y in range(h):
        f = y / (h - 1)
        c = [sky[i] * (1 - f) + ground[i] * f for i in range(3)] + [1.0]
        for x in range(w):
            px[y][x] = list(c)
    P().box(px, 0, 100, w, h, [0, 0, 0, 0.35])
    letters(px, initials(game), w / 2, 50, 9, [1, 1, 1, 1])
    return P().encode(px)


def cartoon_scene(k, i):
    w, h = 320, 180
    px = P().canvas(w, h)
    top, bottom = ([0.08, 0.1, 0.25, 1], [0.25, 0.1, 0.35, 1]) if k == 0 else \
        ([0.05, 0.2, 0.25, 1], [0.1, 0.35, 0.3, 1])
    for y in range(h):
        f = y / (h - 1)
        c = [top[j] * (1 - f) + bottom[j] * f for j in range(3)] + [1.0]
        for x in range(w):
            px[y][x] = list(c)
    for s in range(30):
        P().disc(px, (s * 73) % w, (s * 41) % 90, 1.2, [1, 1, 1, 0.7])
    cyan, gold, white = [0.4, 0.9, 1, 1], [1, 0.8, 0.3, 1], [1, 1, 1, 1]
    if (k, i) == (0, 0):
        # A small chip with its pins, dreaming.
        P().box(px, 130, 70, 190, 130, [0.2, 0.2, 0.25, 1])
        for p in range(5):
            P().box(px, 136 + p * 11, 62, 141 + p * 11, 70, gold)
            P().box(px, 136 + p * 11, 130, 141 + p * 11, 138, gold)
        P().disc(px, 215, 55, 8, [1, 1, 1, 0.5])
        P().disc(px, 235, 40, 12, [1, 1, 1, 0.6])
    elif (k, i) == (0, 1):
        # Atoms circling a frozen core.
        P().disc(px, 160, 95, 16, cyan)
        for a in range(3):
            for t in range(120):
                ang = t / 120 * 2 * math.pi
                x = 160 + 60 * math.cos(ang) * math.cos(a) - 24 * math.sin(ang) * math.sin(a)
                y = 95 + 60 * math.cos(ang) * math.sin(a) + 24 * math.sin(ang) * math.cos(a)
                P().disc(px, x, y, 1.4, white)
    elif (k, i) == (1, 0):
        # The quantum computer, glowing.
        P().box(px, 110, 50, 210, 150, [0.15, 0.15, 0.2, 1])
        P().box(px, 120, 60, 200, 100, cyan)
        for r in range(4):
            P().ring(px, 160, 125, 4 + r * 4, 5 + r * 4, [0.4, 0.9, 1, 0.6])
    else:
        # A happy customer.
        P().disc(px, 160, 90, 45, [1, 0.85, 0.65, 1])
        P().disc(px, 145, 78, 5, [0.1, 0.1, 0.1, 1])
        P().disc(px, 175, 78, 5, [0.1, 0.1, 0.1, 1])
        P().ring(px, 160, 92, 20, 24, [0.6, 0.2, 0.2, 1], 20, 160)
    return P().encode(px)


def wav(samples, rate):
    out = io.BytesIO()
    with wave.open(out, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767))))
                               for s in samples))
    return out.getvalue()


def voice(seed):
    """Syllables of a soft hum rising and falling: a narrator's voice, without words."""
    rate = 6000
    n = int(desktop.VOICE_SECONDS * rate)
    out = []
    syll = 0.22
    for t in range(n):
        s = t / rate
        k = int(s / syll)
        phase = (s % syll) / syll
        gap = (k + seed) % 5 == 4 or s > desktop.VOICE_SECONDS - 0.4
        env = 0 if gap else math.sin(math.pi * phase) ** 2
        f = 150 + 40 * math.sin(k * 1.7 + seed) + 20 * phase
        out.append(0.3 * env * (math.sin(2 * math.pi * f * s) + 0.3 * math.sin(4 * math.pi * f * s)))
    return wav(out, rate)


def music():
    """A slow loop of four chords, arpeggiated."""
    rate = 6000
    chords = [(220, 277, 330), (196, 247, 294), (175, 220, 262), (196, 247, 294)]
    n = rate * 8
    out = []
    for t in range(n):
        s = t / rate
        chord = chords[int(s / 2) % 4]
        note = chord[int(s * 4) % 3]
        env = math.exp(-((s * 4) % 1) * 3)
        out.append(0.18 * env * math.sin(2 * math.pi * note * s))
    return wav(out, rate)


def outputs():
    out = {}
    for name in desktop.PROGRAMS:
        out["Sprites/Inventory/ProgramIcons/%s.png" % name] = icon(name)
    out["Sprites/OS/Download.png"] = download_arrow()
    for k in range(1, desktop.CUSTOM_WALLPAPERS + 1):
        out["Sprites/OS/Wallpapers/%d.png" % k] = custom_wallpaper(k)
    for g in desktop.GAMES + ["3DMARK"]:
        out["Sprites/OS/Clips/%s.png" % g] = clip_strip(g)
        out["Sprites/OS/Games/%s.png" % g] = game_menu(g)
    for k, scenes in desktop.CARTOONS.items():
        for i, s in enumerate(scenes):
            out["Sprites/OS/Cartoons/%d_%d.png" % (k, i)] = cartoon_scene(k, i)
            out[s["voice"] + ".wav"] = voice(k * 7 + i * 3)
    out["Audio/CartoonMusic.wav"] = music()
    return out
