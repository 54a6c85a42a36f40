#!/usr/bin/env python3
"""Checks an exported HTML folder: every href, src, frame and background that names a file inside the folder
must exist, and every #anchor must be defined on its target page. Prints one line per broken link and exits
with 1 when there is any."""
import os
import sys
from html.parser import HTMLParser
from urllib.parse import unquote, urldefrag


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.anchors = set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name in ("href", "src", "background"):
                self.links.append(value)
            if name in ("name", "id") and tag == "a":
                self.anchors.add(value)

    handle_startendtag = handle_starttag


def parse(path, cache):
    if path not in cache:
        page = Page()
        with open(path, encoding="utf-8", errors="replace") as f:
            page.feed(f.read())
        cache[path] = page
    return cache[path]


def main(root):
    root = os.path.abspath(root)
    cache = {}
    broken = 0
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.endswith(".html"):
                continue
            path = os.path.join(folder, name)
            for link in parse(path, cache).links:
                if link.strip().lower() == "mailto:":
                    print(f"{os.path.relpath(path, root)}: mail link without an address")
                    broken += 1
                    continue
                if ":" in link.split("/")[0]:
                    continue  # mailto:, http:, javascript:
                target, anchor = urldefrag(link)
                full = os.path.normpath(os.path.join(folder, unquote(target))) if target else path
                if not full.startswith(root) or not os.path.exists(full):
                    print(f"{os.path.relpath(path, root)}: missing {link}")
                    broken += 1
                elif anchor and full.endswith(".html") and anchor not in parse(full, cache).anchors:
                    print(f"{os.path.relpath(path, root)}: no anchor {link}")
                    broken += 1
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
