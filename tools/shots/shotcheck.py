"""Share-of-pixels checks for the scripts that check screenshots: each check names what the
picture should show, the box of the frame to look in (fractions, from its top-left corner),
a test of a pixel's red, green and blue, and the least share of the box's pixels that pass."""
from pngread import read_png

WHOLE_FRAME = (0.0, 0.0, 1.0, 1.0)


def share(img, box, test):
    """The share of every other pixel (in both directions) of the box that passes the test."""
    width, height, channels, rows = img
    x0, y0, x1, y1 = int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height)
    hits = total = 0
    for y in range(y0, y1, 2):
        row = rows[y]
        for x in range(x0, x1, 2):
            r, g, b = row[x * channels], row[x * channels + 1], row[x * channels + 2]
            total += 1
            hits += bool(test(r, g, b))
    return hits / max(total, 1)


def run_checks(path, checks, digits=2):
    """Reads the PNG at path, prints one line per check and returns the exit code: 1 when any
    check failed. checks holds (name, box, test, least)."""
    img = read_png(path)
    failed = 0
    for name, box, test, least in checks:
        got = share(img, box, test)
        ok = got >= least
        failed += not ok
        print("%s: %s (%.*f of the pixels, at least %.*f)" % ("ok" if ok else "FAILED", name, digits, got,
                                                               digits, least))
    return 1 if failed else 0
