#!/usr/bin/env python3
"""Writes GEDCOM seeds of several MB for the runs with large inputs: zero bytes (what a crash leaves), garbage
lines, one endless line, a note of many continuation lines, one person with many families, and a sample file
repeated. Usage: make_large_seeds.py <folder> <sample GEDCOM file>"""
import os
import sys

MB = 1 << 20
HEAD = b"0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"


def families(n):
    out = [HEAD.decode(), "0 @I0@ INDI\n1 NAME Dad /X/\n"]
    out += ["1 FAMS @F%d@\n" % i for i in range(n)]
    for i in range(n):
        out.append("0 @F%d@ FAM\n1 HUSB @I0@\n1 WIFE @W%d@\n0 @W%d@ INDI\n1 NAME W%d /Y/\n1 FAMS @F%d@\n"
                   % (i, i, i, i, i))
    return "".join(out + ["0 TRLR\n"]).encode()


def main():
    folder, sample = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    with open(sample, "rb") as f:
        sample_bytes = f.read()
    seeds = {
        "zeros_8mb.ged": bytes(8 * MB),
        "head_then_zeros.ged": HEAD + bytes(6 * MB) + b"0 TRLR\n",
        "garbage_lines.ged": b"".join(b"x%07d \xff\xfe garbage\r\n" % i for i in range(180000)),
        "one_line.ged": HEAD + b"0 @N1@ NOTE " + b"a" * (3 * MB) + b"\n0 TRLR\n",
        "many_conc.ged": HEAD + b"0 @N1@ NOTE start\n" + b"1 CONC continued text of a note\n" * 120000 +
                         b"0 TRLR\n",
        "many_families.ged": families(25000),
        "sample_repeated.ged": sample_bytes * max(1, (6 * MB) // max(1, len(sample_bytes))),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
