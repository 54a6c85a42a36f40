#!/usr/bin/env bash
# Runs the fuzz target of the compiled help file reader for a while (through scripts/fuzz), seeded with the
# program's help books and with help files compiled from projects shaped like the HTML export's (an index
# folder, one page a person, enough files for a listing of several chunks).
# A test program that makes a help file through the HTML export of a family file adds that file too.
# Usage: run_chm_fuzz.sh <build dir> <seconds> [help book folder] [HTML export test program]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$1
seconds=$2
books=${3:-}
exporter=${4:-}
corpus="$build/fuzz/corpus-chm_storage"
mkdir -p "$corpus"
if [ -n "$books" ] && [ -d "$books" ]; then
  find "$books" -iname '*.chm' | while read -r book; do cp "$book" "$corpus/book-$(echo "$book" | md5sum | cut -c1-8).chm"; done
fi
if command -v chmcmd >/dev/null && [ ! -f "$corpus/export-small.chm" ]; then
  python3 "$here/make_chm_seeds.py" "$corpus"
fi
if [ -n "$exporter" ] && [ -x "$exporter" ] && [ ! -f "$corpus/html-export-kennedy.chm" ]; then
  TAV_CHM_SEEDS="$corpus" "$exporter" --gtest_filter='HelpFileTest.ListsAndGivesBackEveryFile' >/dev/null 2>&1 ||
    echo "fuzz: the HTML export made no help file" >&2
fi
echo "fuzz: chm_storage"
"$root/scripts/fuzz" "$build" "$seconds" chm_storage_fuzz "$corpus"
