#!/usr/bin/env python3
"""Resource compiler: turns a module's resource scripts (.rc) into the C++ tables the platform registers.

Usage: tavrc.py --out DIR [--catalogues DIR] [--module NAME] FILE.rc...

Each FILE.rc gives DIR/FILE.cpp, written only when its text changes, which includes no more than the
platform's resource headers. The scripts of one module are checked together: a number that names two
different German texts fails, and so does a text shown by a control or menu item, or held by a
translated string table, without its catalogue entry (messages/po/messages.pot, under its number, with the same German text) unless
messages/po/untranslatable.txt lists it as a known gap, and so does an id given twice to one kind of
resource.

A script holds these blocks (// starts a comment; texts are UTF-8 with \\t \\n \\r \\" \\\\ escapes):

    DIALOG 8931 186, 104
    STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
    EXSTYLE 0
    CAPTION "Bild drehen"
    FONT 8, "MS Sans Serif"
    BEGIN
        STATIC 8634, "Winkel:", 7, 38, 43, 8, SS_RIGHT
        EDIT 8935, "", 57, 35, 40, 14, ES_AUTOHSCROLL | WS_BORDER, WS_EX_CLIENTEDGE
        CUSTOM 8936, "", 4, 32, 200, 120, WS_TABSTOP CLASS "WebBrowser" HIDDEN
        CONTROL 8937, "", 5, 5, 170, 170 CLSID {6F1A...}
        INIT 8938, CB_ADDSTRING, "Erster Eintrag"
    END

    MENU 9061
    BEGIN
        POPUP "&Popup"
        BEGIN
            ITEM 16715, "&Bearbeiten"
            SEPARATOR
            ITEM 57670, "Hilfe", MF_GRAYED
        END
    END

    ACCELERATORS 9043
    BEGIN
        'D', 8041, FCONTROL
        VK_ESCAPE, 2
    END

    STRINGTABLE TRANSLATED
    BEGIN
        101, "Neue Person"
        102, "%s von %d"
    END

    TOOLBAR 9060 16, 16
    BEGIN
        BUTTON 57600
        SEPARATOR
    END

    LINK "quivet::link_MainMenus"

TRANSLATED marks a table whose texts the module asks the language object for by number: each text needs
its catalogue entry, in the message tables' form (printf conversions become inserts: "%s von %d" is
"%1 von %2!d!"). A table without it holds texts that are never translated (file names, addresses).

LINK gives the tables a function to call: a program that links them from a static library calls it, so
that the linker keeps them.

Control kinds are the platform's (ui::Ctl): BUTTON DEFBUTTON CHECK RADIO GROUP STATIC ICON EDIT COMBO
COMBOLIST LISTBOX LISTVIEW TREEVIEW TAB SPIN SLIDER PROGRESS RICHEDIT CUSTOM CONTROL. Styles are the
platform's names (platform/resources/dialogs.h, menus.h) joined by "|", or numbers.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

KINDS = ["BUTTON", "DEFBUTTON", "CHECK", "RADIO", "GROUP", "STATIC", "ICON", "EDIT", "COMBO", "COMBOLIST",
         "LISTBOX", "LISTVIEW", "TREEVIEW", "TAB", "SPIN", "SLIDER", "PROGRESS", "RICHEDIT", "CUSTOM", "CONTROL"]
CTL_NAMES = ["Button", "DefButton", "Check", "Radio", "Group", "Static", "Icon", "Edit", "Combo", "ComboList",
             "ListBox", "ListView", "TreeView", "Tab", "Spin", "Slider", "Progress", "RichEdit", "Custom",
             "Control"]
# Kinds whose window class is a static or a button: the language object sets their texts by id.
LABELLED = {"BUTTON", "DEFBUTTON", "CHECK", "RADIO", "GROUP", "STATIC"}
NO_ID = (-1, 0, 65535)


class RcError(Exception):
    pass


def read_constants(*headers):
    """NAME -> value of the `inline constexpr TYPE NAME = value;` lines of the platform's headers."""
    names = {}
    for header in headers:
        with open(os.path.join(ROOT, header), encoding="utf-8") as f:
            for match in re.finditer(r"inline constexpr \w+ (\w+) = ([^;]+);", f.read()):
                expression = re.sub(r"\b([A-Z_][A-Z0-9_]*)\b", lambda m: str(names.get(m.group(1), m.group(1))),
                                    match.group(2))
                try:
                    names[match.group(1)] = int(eval(expression, {"__builtins__": {}}))
                except Exception:
                    pass
    return names


STYLES = read_constants("platform/resources/dialogs.h", "platform/resources/menus.h")
KEYS = read_constants("platform/ui/messages.h")


# --- reading --------------------------------------------------------------------------------------------

TOKEN = re.compile(r"""\s*(?:(//[^\n]*)|("(?:[^"\\\n]|\\.)*")|('(?:[^'\\]|\\.)')|(\{[0-9A-Fa-f-]{36}\})|"""
                   r"""(-?0[xX][0-9A-Fa-f]+|-?\d+)|([A-Za-z_]\w*)|([,|=])|(\S))""")
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "'": "'"}


class Token:
    def __init__(self, kind, value, line):
        self.kind, self.value, self.line = kind, value, line


def tokens(text, path):
    out, line = [], 1
    pos = 0
    while pos < len(text):
        match = TOKEN.match(text, pos)
        if not match or match.end() == pos:
            break
        line += text.count("\n", pos, match.start(match.lastindex))
        pos = match.end()
        comment, string, char, guid, number, word, punct, other = match.groups()
        if comment:
            continue
        if other:
            raise RcError(f"{path}:{line}: unexpected '{other}'")
        if string is not None:
            out.append(Token("text", unescape(string[1:-1], path, line), line))
        elif char is not None:
            out.append(Token("number", ord(unescape(char[1:-1], path, line)), line))
        elif guid:
            out.append(Token("guid", guid[1:-1].upper(), line))
        elif number:
            out.append(Token("number", int(number, 0), line))
        elif word:
            out.append(Token("word", word, line))
        else:
            out.append(Token("punct", punct, line))
        line += text.count("\n", match.start(match.lastindex), pos)
    return out


def unescape(text, path, line):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\":
            i += 1
            if i >= len(text) or text[i] not in ESCAPES:
                raise RcError(f"{path}:{line}: unknown escape in a text")
            out.append(ESCAPES[text[i]])
        else:
            out.append(text[i])
        i += 1
    return "".join(out)


class Reader:
    def __init__(self, path, text):
        self.path = path
        self.items = tokens(text, path)
        self.at = 0

    def fail(self, what):
        # The line of the last token read: the wrong one, or the one a missing token should follow.
        line = self.items[min(max(self.at - 1, 0), len(self.items) - 1)].line if self.items else 1
        raise RcError(f"{self.path}:{line}: {what}")

    def peek(self, value=None):
        if self.at >= len(self.items):
            return None
        token = self.items[self.at]
        return token if value is None or token.value == value else None

    def take(self, value=None):
        token = self.peek()
        if token is None or (value is not None and token.value != value):
            self.fail(f"expected {value or 'more'}")
        self.at += 1
        return token

    def comma(self):
        if self.peek(","):
            self.at += 1
            return True
        return False

    def number(self):
        token = self.take()
        if token.kind != "number":
            self.fail(f"expected a number, not '{token.value}'")
        return token.value

    def text(self):
        token = self.take()
        if token.kind != "text":
            self.fail("expected a text in double quotes")
        return token.value

    def flags(self, names=STYLES):
        """NAME | NAME | number: the expression as written and its value."""
        parts, value = [], 0
        while True:
            token = self.take()
            if token.kind == "number":
                parts.append(hex(token.value) if token.value > 9 else str(token.value))
                value |= token.value
            elif token.kind == "word" and token.value in names:
                parts.append(token.value)
                value |= names[token.value]
            else:
                self.fail(f"unknown style '{token.value}'")
            if not self.peek("|"):
                return " | ".join(parts), value
            self.at += 1

    def at_Flags(self):
        token = self.peek()
        return token is not None and (token.kind == "number" or (token.kind == "word" and token.value in STYLES))


class Dialog:
    def __init__(self):
        self.id, self.size, self.style, self.ex = 0, (0, 0), ("0", 0), ("0", 0)
        self.caption, self.face, self.pt = "", "", 0
        self.items, self.init = [], []


def read_Dialog(r):
    d = Dialog()
    d.id = r.number()
    cx = r.number()
    r.take(",")
    d.size = (cx, r.number())
    while not r.peek("BEGIN"):
        word = r.take().value
        if word == "STYLE":
            d.style = r.flags()
        elif word == "EXSTYLE":
            d.ex = r.flags()
        elif word == "CAPTION":
            d.caption = r.text()
        elif word == "FONT":
            d.pt = r.number()
            r.take(",")
            d.face = r.text()
        else:
            r.fail(f"unknown dialog statement '{word}'")
    r.take("BEGIN")
    while not r.peek("END"):
        token = r.take()
        line = token.line
        if token.value == "INIT":
            control = r.number()
            r.take(",")
            message = r.take()
            r.take(",")
            d.init.append((control, message.value, r.text()))
            continue
        if token.value not in KINDS:
            r.fail(f"unknown control kind '{token.value}'")
        item = {"kind": token.value, "line": line, "style": ("0", 0), "ex": ("0", 0), "cls": None,
                "clsid": None, "hidden": False}
        item["id"] = r.number()
        r.take(",")
        item["text"] = r.text()
        rc = []
        for _ in range(4):
            r.take(",")
            rc.append(r.number())
        item["rc"] = rc
        if r.comma():
            item["style"] = r.flags()
            if r.comma():
                item["ex"] = r.flags()
        while r.peek() and r.peek().value in ("CLASS", "CLSID", "HIDDEN"):
            word = r.take().value
            if word == "CLASS":
                item["cls"] = r.text()
            elif word == "CLSID":
                token = r.take()
                if token.kind != "guid":
                    r.fail("expected a GUID in braces")
                item["clsid"] = token.value
            else:
                item["hidden"] = True
        d.items.append(item)
    r.take("END")
    return d


def read_Menu_Items(r):
    items = []
    r.take("BEGIN")
    while not r.peek("END"):
        word = r.take().value
        if word == "SEPARATOR":
            items.append({"id": 0, "text": "", "flags": ("MF_SEPARATOR", STYLES["MF_SEPARATOR"]), "sub": None})
        elif word == "ITEM":
            item = {"id": r.number(), "sub": None, "flags": ("0", 0)}
            r.take(",")
            item["text"] = r.text()
            if r.comma():
                item["flags"] = r.flags()
            items.append(item)
        elif word == "POPUP":
            item = {"id": 0, "text": r.text(), "flags": ("0", 0)}
            if r.comma():
                item["flags"] = r.flags()
            if r.peek("ID"):
                r.take()
                item["id"] = r.number()
            item["sub"] = read_Menu_Items(r)
            items.append(item)
        else:
            r.fail(f"unknown menu statement '{word}'")
    r.take("END")
    return items


def read_Script(path):
    with open(path, encoding="utf-8") as f:
        r = Reader(path, f.read())
    script = {"dialogs": [], "menus": [], "accelerators": [], "strings": [], "translated": [], "toolbars": [],
              "links": []}
    while r.peek():
        word = r.take().value
        if word == "DIALOG":
            script["dialogs"].append(read_Dialog(r))
        elif word == "MENU":
            script["menus"].append((r.number(), read_Menu_Items(r)))
        elif word == "ACCELERATORS":
            number = r.number()
            keys = []
            r.take("BEGIN")
            while not r.peek("END"):
                token = r.take()
                if token.kind == "number":
                    key = token.value
                elif token.value in KEYS:
                    key = KEYS[token.value]
                else:
                    r.fail(f"unknown key '{token.value}'")
                r.take(",")
                command = r.number()
                mods = r.flags() if r.comma() else ("0", 0)
                keys.append((mods, key, command))
            r.take("END")
            script["accelerators"].append((number, keys))
        elif word == "LINK":
            name = r.text()
            if not re.fullmatch(r"(\w+::)*\w+", name):
                r.fail(f"'{name}' is not a function name")
            script["links"].append(name)
        elif word == "STRINGTABLE":
            translated = r.peek("TRANSLATED")
            if translated:
                r.take()
            r.take("BEGIN")
            table = []
            while not r.peek("END"):
                number = r.number()
                r.take(",")
                table.append((number, r.text()))
            r.take("END")
            script["strings"].append(table)
            if translated:
                script["translated"].append(table)
        elif word == "TOOLBAR":
            number = r.number()
            cx = r.number()
            r.take(",")
            cy = r.number()
            buttons = []
            r.take("BEGIN")
            while not r.peek("END"):
                word = r.take().value
                if word == "SEPARATOR":
                    buttons.append(0)
                elif word == "BUTTON":
                    buttons.append(r.number())
                else:
                    r.fail(f"unknown toolbar statement '{word}'")
            r.take("END")
            script["toolbars"].append((number, cx, cy, buttons))
        else:
            r.fail(f"unknown statement '{word}'")
    return script


# --- writing ------------------------------------------------------------------------------------------

def cpp_Text(text):
    out = ['u"']
    for c in text:
        code = ord(c)
        if c in '"\\':
            out.append("\\" + c)
        elif c in "\t\n\r":
            out.append({"\t": "\\t", "\n": "\\n", "\r": "\\r"}[c])
        elif code < 0x20:
            out.append(f'\\{code:03o}')
        elif 0x20 <= code < 0x7F:
            out.append(c)
        elif code < 0x10000:
            out.append(f"\\u{code:04x}")
        else:
            out.append(f"\\U{code:08x}")
    out.append('"')
    return "".join(out)


def cpp_Guid(text):
    parts = text.split("-")
    tail = parts[3] + parts[4]
    data4 = ", ".join("0x" + tail[i:i + 2] for i in range(0, 16, 2))
    return f"GUID{{0x{parts[0]}, 0x{parts[1]}, 0x{parts[2]}, {{{data4}}}}}"


def write_Cpp(script, source, tag):
    lines = [f"// Made by tools/rc/tavrc.py from {source}; edit that file instead.", ]
    if script["dialogs"] or script["toolbars"]:
        lines.append('#include "platform/resources/dialogs.h"')
    if script["menus"] or script["accelerators"]:
        lines.append('#include "platform/resources/menus.h"')
    if script["toolbars"]:
        lines.append('#include "platform/resources/toolbars.h"')
    if script["strings"]:
        lines.append('#include "platform/resources/resources.h"')
    lines += ["", f"namespace tav_rc_{tag} {{", "namespace {", ""]
    registrations = []
    guids = {}
    for d in script["dialogs"]:
        for item in d.items:
            if item["clsid"] and item["clsid"] not in guids:
                guids[item["clsid"]] = f"kClsid{len(guids)}"
                lines.append(f"constexpr GUID {guids[item['clsid']]} = {cpp_Guid(item['clsid'])};")
    if guids:
        lines.append("")
    for d in script["dialogs"]:
        name = f"kDialog{d.id}"
        if d.items:
            lines.append(f"constexpr ui::Item {name}Items[] = {{")
            for item in d.items:
                x, y, cx, cy = item["rc"]
                fields = [str(item["id"]), "ui::Ctl::" + CTL_NAMES[KINDS.index(item["kind"])],
                          cpp_Text(item["text"]), f"{{{x}, {y}, {cx}, {cy}}}", item["style"][0], item["ex"][0]]
                if item["cls"] is not None or item["clsid"] or item["hidden"]:
                    fields.append(cpp_Text(item["cls"]) if item["cls"] is not None else "{}")
                    fields.append("&" + guids[item["clsid"]] if item["clsid"] else "nullptr")
                    fields.append("true" if item["hidden"] else "false")
                lines.append("    {" + ", ".join(fields) + "},")
            lines.append("};")
        if d.init:
            lines.append(f"constexpr ui::DlgInit {name}Init[] = {{")
            for control, message, text in d.init:
                lines.append(f"    {{{control}, {message}, {cpp_Text(text)}}},")
            lines.append("};")
        items = f"{name}Items" if d.items else "{}"
        init = f", {name}Init" if d.init else ""
        lines.append(f"constexpr ui::DialogTemplate {name}{{{d.id}, {{{d.size[0]}, {d.size[1]}}}, {d.style[0]}, "
                     f"{d.ex[0]}, {cpp_Text(d.caption)}, {cpp_Text(d.face)}, {d.pt}, {items}{init}}};")
        registrations.append(f"RES_DIALOG({name});")
        lines.append("")

    counter = [0]

    def menu_Entries(items):
        body = []
        for item in items:
            if item["sub"] is not None:
                flags = item["flags"][0]
                if not item["sub"]:
                    flags = "MF_POPUP" if flags == "0" else flags + " | MF_POPUP"
                    body.append(f"{{{item['id']}, {cpp_Text(item['text'])}, {flags}}}")
                else:
                    body.append(f"{{{item['id']}, {cpp_Text(item['text'])}, {flags}, {menu_Array(item['sub'])}}}")
            else:
                text = "{}" if not item["text"] else cpp_Text(item["text"])
                body.append(f"{{{item['id']}, {text}, {item['flags'][0]}}}")
        return body

    def menu_Array(items):
        body = menu_Entries(items)
        counter[0] += 1
        name = f"kMenuItems{counter[0]}"
        lines.append(f"constexpr res::MenuItem {name}[] = {{")
        lines.extend("    " + b + "," for b in body)
        lines.append("};")
        return name

    for number, items in script["menus"]:
        body = menu_Entries(items)
        registrations.append(f"RES_MENU({number}, {', '.join(body)});")
    for number, keys in script["accelerators"]:
        entries = []
        for mods, key, command in keys:
            shown = f"'{chr(key)}'" if (0x30 <= key <= 0x39 or 0x41 <= key <= 0x5A) else str(key)
            entries.append(f"{{{mods[0]}, {shown}, {command}}}")
        registrations.append(f"RES_ACCELERATORS({number}, {', '.join(entries)});")
    for table in script["strings"]:
        entries = [f"{{{number}, {cpp_Text(text)}}}" for number, text in table]
        registrations.append("RES_STRINGTABLE(" + ",\n    ".join(entries) + ");")
    for number, cx, cy, buttons in script["toolbars"]:
        registrations.append(f"RES_TOOLBAR({number}, {cx}, {cy}, {', '.join(map(str, buttons))});")
    lines += ["}  // namespace", ""] + registrations + ["", f"}}  // namespace tav_rc_{tag}", ""]
    for name in script["links"]:
        *space, function = name.split("::")
        # The call that keeps a static library's tables in the program that links it.
        lines += [f"namespace {'::'.join(space)} {{" if space else "", f"void {function}();",
                  f"void {function}() {{}}", f"}}  // namespace {'::'.join(space)}" if space else "", ""]
    return "\n".join(lines)


# --- checks -------------------------------------------------------------------------------------------

def message_Form(text):
    return text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "%n")


def has_Letters(text):
    return any(("A" <= c <= "Z") or ("a" <= c <= "z") or ord(c) >= 0xC0 for c in text)


def is_Labelled(item):
    if not item["text"]:
        return False
    if item["kind"] in LABELLED:
        return True
    if item["kind"] == "CUSTOM" and item["cls"]:
        return item["cls"][:6].lower() in ("static", "button")
    return False


PRINTF = re.compile(r"%(%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|I64|I32|z|j|t)?([diouxXeEfgGcsSp]))")


def message_Inserts(text):
    """A printf-style text in the message tables' form: %s becomes %1, %d %2!d!, and so on; %% stays."""
    count = 0

    def insert(match):
        nonlocal count
        if match.group(1) == "%":
            return "%%"
        count += 1
        spec = match.group(1)
        return f"%{count}" if spec in ("s", "ls", "S") else f"%{count}!{spec}!"

    return PRINTF.sub(insert, text)


def shown_Texts(path, script):
    """(number, where, message-form text, is a menu) of every text the language object translates."""
    out = []
    name = os.path.relpath(path, ROOT)
    for table in script["translated"]:
        for number, text in table:
            out.append((number, f"{name} string {number}", message_Form(message_Inserts(text)), False))
    for d in script["dialogs"]:
        where = f"{name} template {d.id}"
        if d.caption:
            out.append((d.id, where, message_Form(d.caption), False))
        for item in d.items:
            if is_Labelled(item):
                number = 0 if item["id"] in NO_ID or item["id"] < 0 else item["id"]
                out.append((number, f"{name}:{item['line']}", message_Form(item["text"]), False))

    def walk(items, where):
        for item in items:
            if item["text"] and not item["flags"][1] & STYLES["MF_SEPARATOR"]:
                number = item["id"]
                if item["sub"] is not None:
                    number = int(item["text"], 16) if item["text"].lower().startswith("0x") else 0
                if number or item["sub"] is None:
                    out.append((number, where, message_Form(item["text"]), True))
            if item["sub"]:
                walk(item["sub"], where)

    for number, items in script["menus"]:
        walk(items, f"{name} menu {number}")
    return out


def read_Catalogue(path):
    """number -> German text of messages.pot."""
    german, context, field, values = {}, None, None, {}
    if not os.path.exists(path):
        return german

    def flush():
        if values.get("msgctxt", "").isdigit():
            german[int(values["msgctxt"])] = values.get("msgid", "")
        values.clear()

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip():
                flush()
                continue
            match = re.match(r'^(msgctxt|msgid|msgstr)\s+"(.*)"$', line)
            if match:
                field = match.group(1)
                values[field] = unescape(match.group(2), path, 0)
            elif line.startswith('"') and field:
                values[field] += unescape(line[1:-1], path, 0)
    flush()
    return german


def read_Gaps(path):
    gaps = set()
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                number, tab, text = line.rstrip("\n").partition("\t")
                if tab and number.isdigit():
                    gaps.add((int(number), text))
    return gaps


def check_Texts(shown, catalogues):
    german = read_Catalogue(os.path.join(catalogues, "messages.pot"))
    gaps = read_Gaps(os.path.join(catalogues, "untranslatable.txt"))
    problems = []
    texts = {}
    for number, where, text, menu in shown:
        if not has_Letters(text):
            continue
        if not menu and (number, text) in gaps:
            continue
        if number == 0:
            problems.append(f"{where}: \"{text}\" has no id of its own")
            continue
        if not menu:
            texts.setdefault(number, {}).setdefault(text, where)
        if number not in german:
            problems.append(f"{where}: {number} \"{text}\" has no catalogue entry (scripts/message-catalogues)")
        elif not menu and german[number] != text:
            problems.append(f"{where}: {number} \"{text}\": the catalogue's text of {number} is \"{german[number]}\"")
    for number, variants in sorted(texts.items()):
        if len(variants) > 1:
            listed = "; ".join(f"\"{t}\" ({w})" for t, w in variants.items())
            problems.append(f"{number} shows two different texts: {listed}")
    return problems


def check_Ids(scripts):
    """A module gives each id once among its strings, dialogs, menus, accelerator tables and toolbars: of
    two, only one would ever be found."""
    seen, problems = {}, []

    def note(kind, number, path):
        where = os.path.relpath(path, ROOT)
        if (kind, number) in seen:
            problems.append(f"{where}: {kind} {number} is also in {seen[(kind, number)]}")
        seen.setdefault((kind, number), where)

    for path, script in scripts:
        for table in script["strings"]:
            for number, _ in table:
                note("string", number, path)
        for d in script["dialogs"]:
            note("dialog", d.id, path)
        for kind in ("menus", "accelerators", "toolbars"):
            for entry in script[kind]:
                note(kind[:-1], entry[0], path)
    return problems


def main(args):
    out, catalogues, files = None, os.path.join(ROOT, "messages", "po"), []
    i = 0
    while i < len(args):
        if args[i] == "--out":
            out, i = args[i + 1], i + 2
        elif args[i] == "--catalogues":
            catalogues, i = args[i + 1], i + 2
        elif args[i] == "--module":
            i += 2
        else:
            files.append(args[i])
            i += 1
    if not files:
        print(__doc__, file=sys.stderr)
        return 2
    shown, outputs, scripts = [], {}, []
    try:
        for path in files:
            script = read_Script(path)
            scripts.append((path, script))
            shown += shown_Texts(path, script)
            stem = os.path.splitext(os.path.basename(path))[0]
            tag = re.sub(r"\W", "_", os.path.relpath(os.path.splitext(path)[0], ROOT))
            outputs[stem] = write_Cpp(script, os.path.relpath(path, ROOT), tag)
    except RcError as error:
        print(f"tavrc: {error}", file=sys.stderr)
        return 1
    problems = check_Texts(shown, catalogues) + check_Ids(scripts)
    for problem in problems:
        print(f"tavrc: {problem}", file=sys.stderr)
    if problems:
        return 1
    if out:
        os.makedirs(out, exist_ok=True)
        for stem, content in outputs.items():
            target = os.path.join(out, stem + ".cpp")
            current = open(target, encoding="utf-8").read() if os.path.exists(target) else None
            if current != content:
                with open(target, "w", encoding="utf-8") as f:
                    f.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
