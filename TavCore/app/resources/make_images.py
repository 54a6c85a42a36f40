"""Draws the small pictures of the HTML export's resource archives: 16 x 16 images, as PNG or GIF by the
file name's extension, each a simple shape that the name chooses (arrows, rings, a page, a pin, a magnifier).

make_images.py <folder> <file name>...
"""

import struct
import sys
import zlib
from pathlib import Path

SIZE = 16
TRANSPARENT = (255, 255, 255)


def inside_ring(x, y, cx, cy, outer, inner):
    d = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
    return inner * inner <= d <= outer * outer


def shape(stem, x, y):
    """True where the named shape covers the pixel."""
    if stem in ("up", "down"):
        row = y if stem == "up" else SIZE - 1 - y
        half = row // 2 if row < 8 else 1
        return abs(x - 7.5) <= half + 0.5 and 1 <= row <= 14
    if stem in ("marriage", "couple"):
        return inside_ring(x, y, 5.5, 8, 4.5, 2.5) or inside_ring(x, y, 10.5, 8, 4.5, 2.5)
    if stem == "engagement":
        return inside_ring(x, y, 8, 9, 5, 3) or (6 <= x <= 9 and 1 <= y <= 3)
    if stem == "divorce":
        return (inside_ring(x, y, 5, 8, 4.5, 2.5) or inside_ring(x, y, 11, 8, 4.5, 2.5)) and x != 8 and x != 7
    if stem == "date":
        return 2 <= x <= 13 and 2 <= y <= 13 and (y <= 4 or x in (2, 13) or y == 13 or (x % 3 == 0 and y % 3 == 0))
    if stem in ("note", "source"):
        lines = y % 3 == 0 if stem == "note" else y % 2 == 0
        return 3 <= x <= 12 and 1 <= y <= 14 and (x in (3, 12) or y in (1, 14) or (5 <= x <= 10 and lines))
    if stem == "place":
        return inside_ring(x, y, 8, 6, 4.5, 0) or (abs(x - 7.5) <= (14 - y) / 3 and 9 <= y <= 14)
    if stem == "mail":
        return 1 <= x <= 14 and 3 <= y <= 12 and (x in (1, 14) or y in (3, 12) or abs(y - 3 - (x - 1) * 0.6) < 0.8
                                                  or abs(y - 3 - (14 - x) * 0.6) < 0.8)
    if stem in ("zoomin", "zoomout"):
        lens = inside_ring(x, y, 6.5, 6.5, 5.5, 3.5) or (x == y and 10 <= x <= 14)
        sign = (y == 6 and 4 <= x <= 8) or (stem == "zoomin" and x == 6 and 4 <= y <= 8)
        return lens or sign
    if stem.startswith("pat"):
        step = int(stem[3:] or 1) + 1
        return (x + y) % step == 0
    # quivet and anything else: a filled disc
    return inside_ring(x, y, 8, 8, 6.5, 0)


def colour(stem):
    seed = zlib.crc32(stem.encode("ascii"))
    return (40 + seed % 150, 40 + (seed >> 8) % 150, 40 + (seed >> 16) % 150)


def pixels(stem):
    """Rows of palette indexes: 0 background, 1 the shape."""
    return [[1 if shape(stem, x, y) else 0 for x in range(SIZE)] for y in range(SIZE)]


def png(rows, palette):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 3, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", b"".join(bytes(c) for c in palette))
            + chunk(b"tRNS", b"\0") + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def gif(rows, palette):
    # Codes of 3 bits over a two-bit palette; a clear code after every two literals keeps the width fixed.
    clear, end = 4, 5
    codes = [clear]
    flat = [index for row in rows for index in row]
    for position, index in enumerate(flat):
        if position and position % 2 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits, count, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 3
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    colours = b"".join(bytes(c) for c in palette) + bytes(3 * (4 - len(palette)))
    return (b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF1, 0, 0) + colours
            + b"\x21\xF9\x04\x01\x00\x00\x00\x00"
            + b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0) + b"\x02" + blocks + b"\x00\x3B")


def main(folder, names):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    for name in names:
        stem, ext = name.rsplit(".", 1)
        key = stem.lower()
        palette = [TRANSPARENT, colour(key)]
        rows = pixels(key)
        data = png(rows, palette) if ext.lower() == "png" else gif(rows, palette)
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
