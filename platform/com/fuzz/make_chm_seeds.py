#!/usr/bin/env python3
"""Writes help files into the corpus folder: projects shaped like the HTML export's (index/main.html, one page
a person under persons/, contents, index and topic map), a small one and one whose listing takes several
chunks, compiled with chmcmd."""
import os
import subprocess
import sys
import tempfile


def project(folder, persons):
    pages = ["index/main.html"] + ["persons/p%04d.html" % i for i in range(persons)]
    for page in pages:
        os.makedirs(os.path.join(folder, os.path.dirname(page)), exist_ok=True)
        with open(os.path.join(folder, page), "w") as out:
            out.write('<html><head><title>%s</title></head><body><a href="../index/main.html">Start</a>'
                      '<img src="../index/p.png"></body></html>' % page)
    with open(os.path.join(folder, "index/p.png"), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + bytes(range(64)))
    items = "".join('<LI> <OBJECT type="text/sitemap"><param name="Name" value="%s">'
                    '<param name="Local" value="%s"></OBJECT>\n' % (p, p) for p in pages)
    for name in ("content.hhc", "key.hhk"):
        with open(os.path.join(folder, name), "w") as out:
            out.write("<HTML><BODY><UL>\n%s</UL></BODY></HTML>\n" % items)
    aliases = "".join("IDH_%d=%s\n" % (i, p) for i, p in enumerate(pages[:20]))
    defines = "".join("#define IDH_%d %d\n" % (i, 1000 + i) for i in range(min(20, len(pages))))
    with open(os.path.join(folder, "project.hhp"), "w") as out:
        out.write("[OPTIONS]\nCompiled file=out.chm\nContents file=content.hhc\nIndex file=key.hhk\n"
                  "Default topic=index/main.html\nTitle=Export\n\n[FILES]\n%s\nindex/p.png\n\n[ALIAS]\n%s\n"
                  "[MAP]\n%s" % ("\n".join(pages), aliases, defines))


def main():
    corpus = sys.argv[1]
    for name, persons in (("export-small", 3), ("export-large", 400)):
        with tempfile.TemporaryDirectory() as folder:
            project(folder, persons)
            subprocess.run(["chmcmd", "project.hhp"], cwd=folder, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False)
            made = os.path.join(folder, "out.chm")
            if os.path.exists(made):
                with open(made, "rb") as source, open(os.path.join(corpus, name + ".chm"), "wb") as target:
                    target.write(source.read())


if __name__ == "__main__":
    main()
