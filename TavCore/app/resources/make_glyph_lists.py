"""Writes the glyph-name lists of the font conversion.

glyphlist.txt: the Adobe Glyph List as "code;name" lines, the code as four hex digits (several codes of a name
separated by spaces), in the list's own order.
asciinames.txt: the standard PostScript glyph names of the byte codes 32 to 251 as "code;name" lines with
decimal codes; codes without a glyph are named ".notdef".
"""

import sys
from pathlib import Path

from fontTools.agl import LEGACY_AGL2UV
from fontTools.encodings.StandardEncoding import StandardEncoding


def glyph_list():
    for name, codes in LEGACY_AGL2UV.items():
        yield " ".join(f"{code:04X}" for code in codes) + ";" + name


def ascii_names():
    for code in range(32, 252):
        yield f"{code};{StandardEncoding[code]}"


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    (out / "glyphlist.txt").write_text("\n".join(glyph_list()) + "\n", encoding="ascii", newline="\n")
    (out / "asciinames.txt").write_text("\n".join(ascii_names()) + "\n", encoding="ascii", newline="\n")


if __name__ == "__main__":
    main(sys.argv[1])
