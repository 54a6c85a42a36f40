#!/usr/bin/env python3
"""Writes small Windows metafiles as fuzz seeds: mapping, pens, brushes, fonts, every text record (spacing,
ETO_PDY pairs, opaque and clipped rectangles), shapes, clipping and DIBs. Usage: make_wmf_seeds.py <folder>"""
import os
import struct
import sys


def words(*values):
    return b"".join(struct.pack("<H", v & 0xFFFF) for v in values)


def text_words(text):
    raw = text.encode("latin-1")
    return raw + (b"\0" if len(raw) % 2 else b"")


def record(function, params=b""):
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def metafile(objects, records):
    body = b"".join(records) + record(0)
    biggest = max(len(r) // 2 for r in records + [record(0)])
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, objects, biggest, 0)
    return header + body


def dib(width, height, bpp, palette=b"", pixels=None):
    stride = (width * bpp + 31) // 32 * 4
    colours = len(palette) // 4
    head = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, 0, 0, 0, colours, 0)
    bits = pixels if pixels is not None else bytes((x * 37 + y * 11) & 0xFF for y in range(height) for x in range(stride))
    return head + palette + bits


MAPPING = [record(0x0103, words(8)), record(0x020B, words(0, 0)), record(0x020C, words(300, 400)),
           record(0x020E, words(60, 80))]
TOOLS = [record(0x02FA, words(0, 2, 0) + struct.pack("<I", 0x0000FF)), record(0x012D, words(0)),
         record(0x02FC, words(0) + struct.pack("<I", 0x00FF00) + words(0)), record(0x012D, words(1))]
FONT = [record(0x02FB, words(-24, 0, 0, 0, 700) + bytes([1, 0, 0, 0, 0, 0, 0, 0]) + text_words("Arial\0")),
        record(0x012D, words(2))]

SEEDS = {
    "shapes.wmf": (2, MAPPING + TOOLS + [
        record(0x041B, words(200, 300, 10, 10)), record(0x0418, words(150, 250, 20, 30)),
        record(0x061C, words(20, 20, 100, 120, 5, 5)),
        record(0x0817, words(0, 0, 50, 50, 100, 100, 0, 0)), record(0x081A, words(0, 0, 50, 50, 100, 100, 0, 0)),
        record(0x0830, words(10, 10, 60, 60, 110, 110, 0, 0)),
        record(0x0324, words(3, 0, 0, 100, 0, 50, 80)), record(0x0325, words(4, 0, 0, 10, 10, 20, 0, 30, 10)),
        record(0x0538, words(2, 3, 3, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30)),
        record(0x0214, words(5, 5)), record(0x0213, words(90, 90)),
        record(0x041F, struct.pack("<I", 0xFF00FF) + words(7, 7))]),
    "texts.wmf": (3, MAPPING + TOOLS + FONT + [
        record(0x0209, struct.pack("<I", 0x102030)), record(0x0201, struct.pack("<I", 0xF0E0D0)),
        record(0x0102, words(2)), record(0x012E, words(24)),
        record(0x0521, words(5) + text_words("Hallo") + words(40, 20)),
        record(0x0A32, words(60, 20, 4, 0) + text_words("Text") + words(12, 14, 16, 18)),
        record(0x0A32, words(90, 20, 3, 0x2000) + text_words("PDY") + words(10, 2, 10, 2, 10, 2)),
        record(0x0A32, words(120, 20, 5, 0x0006) + words(0, 110, 200, 140) + text_words("M\xfcller") +
               words(9, 9, 9, 9, 9)),
        record(0x0A32, words(150, 20, 0, 0x0002) + words(0, 140, 50, 160)),
        record(0x012E, words(6)), record(0x0521, words(1) + text_words("x") + words(170, 100))]),
    "clip_and_state.wmf": (2, MAPPING + TOOLS + [
        record(0x001E), record(0x0416, words(150, 200, 20, 20)), record(0x0415, words(60, 60, 40, 40)),
        record(0x0104, words(7)), record(0x0106, words(2)), record(0x041B, words(300, 400, 0, 0)),
        record(0x0127, words(-1)), record(0x01F0, words(1)),
        record(0x02FC, words(2) + struct.pack("<I", 0x0000FF) + words(3)), record(0x012D, words(1)),
        record(0x041B, words(100, 100, 0, 0))]),
    "objects.wmf": (4, MAPPING + [
        record(0x00F7, words(0x300, 2) + bytes([255, 0, 0, 0, 0, 255, 0, 0])),
        record(0x06FF, words(0, 6, 0, 0, 0, 20, 1, 0, 0, 10, 10)),
        record(0x0142, words(5, 0) + dib(8, 8, 1, bytes([0, 0, 0, 0, 255, 255, 255, 0]))),
        record(0x01F9, words(0) * 8),
        record(0x012D, words(2)), record(0x041B, words(50, 50, 0, 0)), record(0x01F0, words(0)),
        record(0x01F0, words(9))]),
    "bitmaps.wmf": (0, MAPPING + [
        record(0x0107, words(4)),
        record(0x0F43, struct.pack("<I", 0xCC0020) + words(0, 0, 0, 4, 3, 0, 0, 40, 30, 10, 10) + dib(4, 3, 24)),
        record(0x0F43, struct.pack("<I", 0xCC0020) + words(0, 0, 0, 2, 2, 0, 0, 20, 20, 60, 60) +
               dib(2, 2, 8, bytes([0, 0, 255, 0, 0, 255, 0, 0]), bytes([0, 1, 0, 0, 1, 0, 0, 0]))),
        record(0x0B41, struct.pack("<I", 0xCC0020) + words(0, 0, 3, 3, 0, 0, 30, 30, 100, 100) + dib(3, -3, 32))]),
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (objects, records) in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(metafile(objects, records))


if __name__ == "__main__":
    main()
