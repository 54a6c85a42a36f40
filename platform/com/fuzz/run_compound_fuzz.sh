#!/usr/bin/env bash
# Runs the fuzz target of the compound file reader for a while (through scripts/fuzz), seeded with a Word
# document and an Excel workbook that LibreOffice writes, when it is installed.
# Usage: run_compound_fuzz.sh <build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-compound_storage"
mkdir -p "$corpus"
if command -v soffice >/dev/null && [ ! -f "$corpus/letter.doc" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  printf 'Lieber Onkel Hans\nviele Gr\xc3\xbc\xc3\x9fe\n' >"$work/letter.txt"
  printf 'Name,Born\nAnna,1901\nJan,1903\n' >"$work/table.csv"
  for pair in "doc letter.txt" "xls table.csv"; do
    set -- $pair
    timeout 180 soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to "$1" \
      --outdir "$corpus" "$work/$2" >/dev/null 2>&1 || echo "fuzz: LibreOffice made no $1 seed" >&2
  done
fi
echo "fuzz: compound_storage"
"$root/scripts/fuzz" "$build" "$seconds" compound_storage_fuzz "$corpus"
