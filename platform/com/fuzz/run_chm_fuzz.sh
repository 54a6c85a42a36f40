#!/usr/bin/env bash
# Runs the fuzz target of the compiled help file reader for a while (through scripts/fuzz), seeded with the
# program's help books and with help files compiled from projects shaped like the HTML export's (an index
# folder, one page a person, enough files for a listing of several chunks).
# Usage: run_chm_fuzz.sh <build dir> <seconds> [help book folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$1
seconds=$2
books=${3:-}
corpus="$build/fuzz/corpus-chm_storage"
mkdir -p "$corpus"
if [ -n "$books" ] && [ -d "$books" ]; then
  find "$books" -iname '*.chm' | while read -r book; do cp "$book" "$corpus/book-$(echo "$book" | md5sum | cut -c1-8).chm"; done
fi
if command -v chmcmd >/dev/null && [ ! -f "$corpus/export-small.chm" ]; then
  python3 "$here/make_chm_seeds.py" "$corpus"
fi
echo "fuzz: chm_storage"
"$root/scripts/fuzz" "$build" "$seconds" chm_storage_fuzz "$corpus"
