#!/usr/bin/env python3
"""Writes TarvolinSymbols, the small TrueType font of the chart's event symbols:
g star (birth), t drop (christening), s cross (death), b grave stone (burial), H two linked rings (marriage),
V one ring (engagement), G two rings apart (divorce), U an open ring (engagement in the symbol table).
The characters these letters stand for in files written without the font are listed in SymbolFont.h.
Usage: make_symbol_font.py <output.ttf>"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000
ADVANCE = 800


def polygon(pen, points):
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def circle(cx, cy, r, clockwise=True, steps=32):
    points = [(round(cx + r * math.cos(2 * math.pi * k / steps)), round(cy + r * math.sin(2 * math.pi * k / steps)))
              for k in range(steps)]
    # TrueType fills clockwise outer contours; holes run the other way.
    return list(reversed(points)) if clockwise else points


def ring(pen, cx, cy, outer, inner):
    polygon(pen, circle(cx, cy, outer, True))
    polygon(pen, circle(cx, cy, inner, False))


def star(pen):
    points = []
    for k in range(10):
        r = 380 if k % 2 == 0 else 160
        a = math.pi / 2 - k * math.pi / 5
        points.append((round(400 + r * math.cos(a)), round(330 + r * math.sin(a))))
    polygon(pen, points)


def drop(pen):
    points = [(400, 720)]
    for k in range(0, 21):
        a = math.pi + k * math.pi / 20
        points.append((round(400 - 220 * math.cos(a)), round(260 + 220 * math.sin(a))))
    polygon(pen, list(reversed(points)))


def cross(pen):
    polygon(pen, [(340, -50), (340, 450), (180, 450), (180, 560), (340, 560), (340, 720), (460, 720), (460, 560),
                  (620, 560), (620, 450), (460, 450), (460, -50)])


def stone(pen):
    points = [(200, 0), (200, 450)]
    for k in range(1, 20):
        a = math.pi - k * math.pi / 20
        points.append((round(400 + 200 * math.cos(a)), round(450 + 200 * math.sin(a))))
    points += [(600, 450), (600, 0)]
    polygon(pen, points)


def two_rings(gap):
    def draw(pen):
        ring(pen, 400 - gap, 330, 210, 150)
        ring(pen, 400 + gap, 330, 210, 150)
    return draw


def one_ring(pen):
    ring(pen, 400, 330, 250, 180)


def open_ring(pen):
    outer = circle(400, 330, 250, True, 32)
    inner = circle(400, 330, 180, False, 32)
    polygon(pen, outer)
    polygon(pen, inner)
    polygon(pen, [(370, 560), (370, 720), (430, 720), (430, 560)])


GLYPHS = {"g": star, "t": drop, "s": cross, "b": stone, "H": two_rings(130), "V": one_ring, "G": two_rings(240),
          "U": open_ring}


def main(path):
    order = [".notdef", "space"] + list(GLYPHS)
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(order)
    cmap = {ord(" "): "space"}
    cmap.update({ord(c): c for c in GLYPHS})
    fb.setupCharacterMap(cmap)
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(None)
        if name == ".notdef":
            polygon(pen, [(100, 0), (100, 700), (700, 700), (700, 0)])
            polygon(pen, [(150, 50), (650, 50), (650, 650), (150, 650)])
        elif name != "space":
            GLYPHS[name](pen)
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (ADVANCE, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "TarvolinSymbols", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
