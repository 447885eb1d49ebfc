"""PNG writing with zlib only, for the tools that draw pictures: 8-bit RGBA, rows top first."""
import struct
import zlib


def png(width, height, rgba):
    """rgba: bytes, rows top first."""
    raw = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def premultiplied_png(width, height, px):
    """px: [r, g, b, a] in 0..1 per pixel, colour premultiplied by alpha, rows top first."""
    out = bytearray()
    for p in px:
        a = p[3]
        if a <= 0:
            out += b"\x00\x00\x00\x00"
        else:
            out += bytes([min(255, round(p[0] / a * 255)), min(255, round(p[1] / a * 255)),
                          min(255, round(p[2] / a * 255)), min(255, round(a * 255))])
    return png(width, height, bytes(out))
