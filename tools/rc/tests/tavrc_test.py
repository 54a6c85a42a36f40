#!/usr/bin/env python3
"""The resource compiler's reading, its C++ tables and the checks that fail a module's build."""
import os
import subprocess
import sys
import tempfile
import unittest

# The compiler is imported from the source tree: leave no byte code there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import tavrc  # noqa: E402

POT_HEADER = 'msgid ""\nmsgstr ""\n\n'


def pot_entry(number, german):
    return f'msgctxt "{number}"\nmsgid "{german}"\nmsgstr ""\n\n'


class Module:
    """A folder with catalogues and scripts; compile() runs the compiler on them as the build does."""

    def __init__(self, texts, gaps=()):
        self.dir = tempfile.TemporaryDirectory()
        self.po = os.path.join(self.dir.name, "po")
        os.makedirs(self.po)
        with open(os.path.join(self.po, "messages.pot"), "w", encoding="utf-8") as f:
            f.write(POT_HEADER + "".join(pot_entry(n, t) for n, t in texts.items()))
        with open(os.path.join(self.po, "untranslatable.txt"), "w", encoding="utf-8") as f:
            f.write("# known gaps\n" + "".join(f"{n}\t{t}\n" for n, t in gaps))
        self.out = os.path.join(self.dir.name, "out")

    def script(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def compile(self, *paths):
        return tavrc.main(["--out", self.out, "--catalogues", self.po, *paths])

    def output(self, name):
        with open(os.path.join(self.out, name), encoding="utf-8") as f:
            return f.read()


DIALOG = """// A dialog.
DIALOG 8931 186, 104
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Bild drehen"
FONT 8, "MS Sans Serif"
BEGIN
    STATIC 8634, "Winkel:", 7, 38, 43, 8, SS_RIGHT
    EDIT 8935, "", 57, 35, 40, 14, ES_AUTOHSCROLL | WS_BORDER, WS_EX_CLIENTEDGE
    CUSTOM 8936, "", 4, 32, 200, 120, WS_TABSTOP CLASS "WebBrowser" HIDDEN
    CONTROL 8937, "", 5, 5, 170, 170 CLSID {A0E21822-0AC1-4D56-9B4A-448D75ED36BC}
    COMBOLIST 8938, "", 5, 5, 70, 100
    INIT 8938, DLGINIT_CB_ADDSTRING, "Grad \\"links\\""
END
"""


class Compiling(unittest.TestCase):
    def test_every_block_becomes_its_registered_table(self):
        m = Module({8931: "Bild drehen", 8634: "Winkel:", 16715: "&Bearbeiten", 57670: "Hilfe", 101: "x",
                    12302: "&Datei"})
        path = m.script("all.rc", DIALOG + """
MENU 9061
BEGIN
    POPUP "0x300e"
    BEGIN
        ITEM 16715, "&Bearbeiten\\tStrg+B"
        SEPARATOR
        POPUP "&Leer"
        BEGIN
        END
        ITEM 57670, "Hilfe", MF_GRAYED
    END
END
ACCELERATORS 9043
BEGIN
    'D', 8041, FCONTROL | FSHIFT
    VK_ESCAPE, 2
END
STRINGTABLE
BEGIN
    101, "Neue Person \\u00e4"
END
TOOLBAR 9060 16, 15
BEGIN
    BUTTON 57600
    SEPARATOR
END
LINK "quivet::link_MainMenus"
""".replace("\\u00e4", "ä"))
        self.assertEqual(m.compile(path), 0)
        cpp = m.output("all.cpp")
        for line in [
            '{8634, ui::Ctl::Static, u"Winkel:", {7, 38, 43, 8}, SS_RIGHT, 0},',
            '{8935, ui::Ctl::Edit, u"", {57, 35, 40, 14}, ES_AUTOHSCROLL | WS_BORDER, WS_EX_CLIENTEDGE},',
            '{8936, ui::Ctl::Custom, u"", {4, 32, 200, 120}, WS_TABSTOP, 0, u"WebBrowser", nullptr, true},',
            '{8937, ui::Ctl::Control, u"", {5, 5, 170, 170}, 0, 0, {}, &kClsid0, false},',
            "constexpr GUID kClsid0 = GUID{0xA0E21822, 0x0AC1, 0x4D56, {0x9B, 0x4A, 0x44, 0x8D, 0x75, 0xED, 0x36, "
            "0xBC}};",
            '{8938, DLGINIT_CB_ADDSTRING, u"Grad \\"links\\""},',
            "constexpr ui::DialogTemplate kDialog8931{8931, {186, 104}, DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, "
            'u"Bild drehen", u"MS Sans Serif", 8, kDialog8931Items, kDialog8931Init};',
            'RES_DIALOG(kDialog8931);',
            '{16715, u"&Bearbeiten\\tStrg+B", 0},',
            '{0, u"&Leer", MF_POPUP},',
            "RES_ACCELERATORS(9043, {FCONTROL | FSHIFT, 'D', 8041}, {0, 27, 2});",
            'RES_STRINGTABLE({101, u"Neue Person \\u00e4"});',
            "RES_TOOLBAR(9060, 16, 15, 57600, 0);",
            "namespace quivet {\nvoid link_MainMenus();\nvoid link_MainMenus() {}\n}  // namespace quivet",
        ]:
            self.assertIn(line, cpp)
        self.assertIn('RES_MENU(9061, {0, u"0x300e", 0, kMenuItems', cpp)
        self.assertNotIn("#include", cpp.replace('#include "platform/resources/', ""))

    def test_an_unchanged_script_leaves_its_table_untouched(self):
        m = Module({8931: "Bild drehen", 8634: "Winkel:"})
        path = m.script("d.rc", DIALOG)
        self.assertEqual(m.compile(path), 0)
        target = os.path.join(m.out, "d.cpp")
        os.utime(target, (1, 1))
        self.assertEqual(m.compile(path), 0)
        self.assertEqual(os.stat(target).st_mtime, 1)

    def test_mistakes_name_their_file_and_line(self):
        cases = [
            ("DIALOG 1 10, 10\nBEGIN\n    STATIC 5, \"\", 1, 2, 3, 4, SS_NONSENSE\nEND\n", "x.rc:3: unknown style"),
            ("DIALOG 1 10, 10\nBEGIN\n    KNOB 5, \"\", 1, 2, 3, 4\nEND\n", "x.rc:3: unknown control kind"),
            ("DIALOG 1 10, 10\nBEGIN\n    STATIC 5, \"\", 1, 2, 3\nEND\n", "x.rc:3: expected ,"),
            ("MENU 5\nBEGIN\n    ITEM 7, \"a\\q\"\nEND\n", "x.rc:3: unknown escape"),
            ("ACCELERATORS 5\nBEGIN\n    VK_NOKEY, 7\nEND\n", "x.rc:3: unknown key"),
            ("WINDOW 5\n", "x.rc:1: unknown statement"),
        ]
        for text, message in cases:
            with self.subTest(message):
                m = Module({})
                path = m.script("x.rc", text)
                with self.assertRaises(tavrc.RcError) as raised:
                    tavrc.read_Script(path)
                self.assertIn(message, str(raised.exception))
                self.assertEqual(m.compile(path), 1)


class Checking(unittest.TestCase):
    def problems(self, module, *scripts):
        paths = [module.script(f"s{i}.rc", text) for i, text in enumerate(scripts)]
        shown = []
        for path in paths:
            shown += tavrc.shown_Texts(path, tavrc.read_Script(path))
        return tavrc.check_Texts(shown, module.po)

    def test_one_number_that_shows_two_texts_in_a_module_fails_even_across_scripts(self):
        first = 'DIALOG 1 10, 10\nBEGIN\n    STATIC 8644, "Zeilen:", 1, 2, 3, 4\nEND\n'
        second = 'DIALOG 2 10, 10\nBEGIN\n    CHECK 8644, "Spalten:", 1, 2, 3, 4\nEND\n'
        problems = self.problems(Module({8644: "Zeilen:"}), first, second)
        self.assertTrue(any("8644 shows two different texts" in p for p in problems), problems)
        # A text the catalogues list as a known gap lets the other one be the number's own.
        self.assertEqual(self.problems(Module({8644: "Zeilen:"}, gaps=[(8644, "Spalten:")]), first, second), [])

    def test_a_shown_text_needs_its_catalogue_entry(self):
        cases = [
            ('DIALOG 1 10, 10\nCAPTION "Titel"\nBEGIN\nEND\n', {}, "1 \"Titel\" has no catalogue entry"),
            ('DIALOG 1 10, 10\nBEGIN\n    BUTTON 5, "&Neu", 1, 2, 3, 4\nEND\n', {5: "&Alt"},
             "the catalogue's text of 5 is \"&Alt\""),
            ('DIALOG 1 10, 10\nBEGIN\n    STATIC -1, "Name:", 1, 2, 3, 4\nEND\n', {}, "has no id of its own"),
            ('MENU 9\nBEGIN\n    POPUP "0x300e"\n    BEGIN\n        ITEM 7, "&Neu"\n    END\nEND\n', {7: "&Neu"},
             "12302 \"0x300e\" has no catalogue entry"),
        ]
        for script, texts, message in cases:
            with self.subTest(message):
                problems = self.problems(Module(texts), script)
                self.assertTrue(any(message in p for p in problems), problems)

    def test_a_translated_string_table_needs_its_entries_in_the_message_form(self):
        translated = 'STRINGTABLE TRANSLATED\nBEGIN\n    4394, "Sortiert nach"\n    4886, "%s: Nummer %d, 100%%"\nEND\n'
        cases = [
            ({4886: "%1: Nummer %2!d!, 100%%"}, "4394 \"Sortiert nach\" has no catalogue entry"),
            ({4394: "Sortiert nach", 4886: "%s: Nummer %d, 100%%"},
             "the catalogue's text of 4886 is \"%s: Nummer %d, 100%%\""),
        ]
        for texts, message in cases:
            with self.subTest(message):
                problems = self.problems(Module(texts), translated)
                self.assertTrue(any(message in p for p in problems), problems)
        complete = Module({4394: "Sortiert nach", 4886: "%1: Nummer %2!d!, 100%%"})
        self.assertEqual(self.problems(complete, translated), [])
        # A table without the mark holds texts that are never translated: a file name.
        self.assertEqual(self.problems(Module({}), 'STRINGTABLE\nBEGIN\n    4102, "Ostrelle.chm"\nEND\n'), [])
        self.assertEqual(tavrc.message_Inserts("%s von %d (%5.1f) %ls"), "%1 von %2!d! (%3!5.1f!) %4")

    def test_an_id_given_twice_to_one_kind_in_a_module_fails(self):
        cases = [
            ('STRINGTABLE\nBEGIN\n    101, "Neu"\nEND\n', 'STRINGTABLE\nBEGIN\n    102, "A"\n    101, "Neu"\nEND\n'),
            ("MENU 9016\nBEGIN\n    SEPARATOR\nEND\n", "MENU 9016\nBEGIN\nEND\n"),
            ("DIALOG 5 1, 1\nBEGIN\nEND\n", "DIALOG 5 2, 2\nBEGIN\nEND\n"),
            ("TOOLBAR 7 16, 16\nBEGIN\nEND\n", "TOOLBAR 7 16, 16\nBEGIN\nEND\n"),
        ]
        for first, second in cases:
            with self.subTest(first.split()[0]):
                m = Module({})
                a, b = m.script("a.rc", first), m.script("b.rc", second)
                self.assertEqual(m.compile(a), 0)
                self.assertEqual(m.compile(a, b), 1)
        # A menu and a dialog may share a number.
        m = Module({})
        self.assertEqual(m.compile(m.script("a.rc", cases[1][0]), m.script("b.rc", "DIALOG 9016 1, 1\nBEGIN\nEND\n")),
                         0)

    def test_what_the_language_object_never_translates_passes(self):
        script = """DIALOG 1 10, 10
BEGIN
    EDIT 5, "Vorgabe", 1, 2, 3, 4
    ICON 6, "IDI_ICON", 1, 2, 3, 4
    STATIC 65535, "...", 1, 2, 3, 4
    CUSTOM 7, "Custom1", 1, 2, 3, 4 CLASS "ChartCtrl"
    CUSTOM 8, "Fett", 1, 2, 3, 4 CLASS "Button"
END
MENU 9
BEGIN
    POPUP "&Datei"
    BEGIN
        ITEM 7, "Hilfe"
    END
END
"""
        problems = self.problems(Module({8: "Fett", 7: "Help"}), script)
        self.assertEqual(problems, [])


CHECK_STRING_IDS = os.path.join(tavrc.ROOT, "scripts", "check-string-ids")


class StringIds(unittest.TestCase):
    """scripts/check-string-ids: one id, one text among a module's C++ tables and its scripts' tables."""

    def check(self, files):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, text in files.items():
                paths.append(os.path.join(folder, name))
                with open(paths[-1], "w", encoding="utf-8") as f:
                    f.write(text)
            stamp = os.path.join(folder, "ids.stamp")
            run = subprocess.run([sys.executable, CHECK_STRING_IDS, stamp, *paths], capture_output=True,
                                 text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
            return run.returncode, run.stderr, os.path.exists(stamp)

    def test_a_second_text_for_an_id_fails_wherever_the_tables_are(self):
        cpp = 'constexpr UINT kTextTitle = 4424;\nRES_STRINGTABLE({kTextTitle, u"Titel"}, {4425, u"Lese %s"})\n'
        script = 'STRINGTABLE\nBEGIN\n    4426, "Personen"\n    4427, "Familien"\nEND\n'
        cases = [
            ("script and source", {"a.cpp": cpp, "b.rc": script.replace("4427", "4424")}, "b.rc:4: string id 4424"),
            ("two scripts", {"a.rc": script, "b.rc": script.replace("4426", "4500")}, "string id 4427"),
            ("one script", {"a.rc": script.replace("4427", "4426")}, "already given by"),
        ]
        for name, files, message in cases:
            with self.subTest(name):
                code, errors, stamped = self.check(files)
                self.assertEqual(code, 1, errors)
                self.assertIn(message, errors)
                self.assertFalse(stamped)
        code, errors, stamped = self.check({"a.cpp": cpp, "b.rc": script})
        self.assertEqual((code, errors, stamped), (0, "", True))

    def test_a_broken_script_fails_with_its_line(self):
        code, errors, _ = self.check({"a.rc": "STRINGTABLE\nBEGIN\n    4426 \"Personen\"\nEND\n"})
        self.assertEqual(code, 1)
        self.assertIn("a.rc:3", errors)


if __name__ == "__main__":
    unittest.main()
