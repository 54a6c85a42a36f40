#!/usr/bin/env python3
"""scripts/check-layers: the repository passes, and a planted include against the order fails it.

Usage: check_layers_test.py <repository root>
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1])
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")


def run(*arguments):
    result = subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), "w", encoding="utf-8") as file:
        file.write(text)


# (what, planted includes, expected status, text the output must hold)
REPOSITORY_CASES = [
    ("the repository as it is", [], 0, "every include goes down"),
    ("a layer includes one above it", ["TavCore/foundation/Digest.cpp=TavCore/app/CHelpTarget.h"], 1,
     "TavCore/foundation/Digest.cpp includes TavCore/app/CHelpTarget.h: layer TavCore/app is above"),
    ("a header of a lower layer includes the tree", ["TavCore/record/dates/DateTexts.h=TavCore/tree/CFamilyTree.h"],
     1, "layer TavCore/tree is above TavCore/record"),
    ("the image library's layers", ["Pixelon/codecs/CCodec.h=Pixelon/services/FilterManagers.h"], 1,
     "layer Pixelon/services is above Pixelon/codecs"),
    ("a library includes a higher one", ["Pixelon/base/Module.cpp=TavCore/tree/CFamilyTree.h"], 1,
     "TavCore is a higher library than Pixelon"),
    ("an unlayered library includes a higher one", ["platform/com/guid.cpp=streams/streams.h"], 1,
     "streams is a higher library than platform"),
    ("the common library includes the model", ["TavCommon/settings/FilterString.cpp=model/IText.h"], 1,
     "model is a higher library than TavCommon"),
    ("includes that go down or sideways",
     ["TavCore/app/TreeFactory.cpp=TavCore/foundation/Digest.h", "Pixelon/codecs/CCodec.h=model/IText.h",
      "TavCore/record/dates/DateTexts.h=TavCore/record/events/CEvent.h",
      "TavCore/tests/tree_fixtures.h=TavCore/app/CHelpTarget.h"],
     0, "every include goes down"),
]

CONFIG = """libraries: low lib
lib: a b   # lowest first
above: tests
allow: low/known.cpp lib/
"""


def fixture_cases():
    """(what, files, expected status, text) over a small tree of its own."""
    return [
        ("a file outside every layer folder", {"lib/loose/x.cpp": ""}, 1, "lib/loose/x.cpp: not in a layer folder"),
        ("an allowed include", {"low/known.cpp": '#include "lib/b/y.h"\n'}, 0, "every include goes down"),
        ("only the allowed file", {"low/other.cpp": '#include "lib/b/y.h"\n'}, 1, "lib is a higher library"),
        ("a layer below includes one above", {"lib/a/x.cpp": '  #  include "lib/b/y.h"\n'}, 1,
         "layer lib/b is above lib/a"),
        ("tests above every layer", {"lib/tests/t.cpp": '#include "lib/b/y.h"\n#include <vector>\n'}, 0,
         "every include goes down"),
    ]


def main():
    passed = failed = 0

    def expect(what, status, output, expected, text):
        nonlocal passed, failed
        if status == expected and text in output:
            passed += 1
        else:
            failed += 1
            print(f"FAILED: {what}: status {status} (expected {expected}), output:\n{output}")

    for what, planted, expected, text in REPOSITORY_CASES:
        status, output = run(*[f"--plant={item}" for item in planted])
        expect(what, status, output, expected, text)

    for what, files, expected, text in fixture_cases():
        with tempfile.TemporaryDirectory() as root:
            write(root, "layers.conf", CONFIG)
            write(root, "lib/b/y.h", "")
            for path, content in files.items():
                write(root, path, content)
            status, output = run("--root", root, "--config", os.path.join(root, "layers.conf"))
            expect(what, status, output, expected, text)

    status, output = run("--plant=TavCore/no/such.cpp=TavCore/app/CHelpTarget.h")
    expect("a planted include in a missing file", status, output, 2, "expected an existing FILE=HEADER")

    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
