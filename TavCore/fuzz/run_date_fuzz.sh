#!/usr/bin/env bash
# Runs the date parser's fuzz target for a while (through scripts/fuzz), seeded with a few texts and with the
# DATE values of the family files in the test data folder, when given.
# Usage: run_date_fuzz.sh <build dir> <seconds> [GEDCOM folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-dates"
mkdir -p "$corpus"
# Seeds as UTF-16LE, the units the target reads.
i=0
for seed in "20.11.1970" "BEF 20 NOV 1970" "??.6.1928" "? ?.0.?" "ca. März 1900" "10021970" "6.?" "Maj 1900"; do
  printf '%s' "$seed" | iconv -f UTF-8 -t UTF-16LE >"$corpus/seed-$i"
  i=$((i + 1))
done
# A spread of the real DATE values (the files' bytes read as Latin-1, so no value is dropped).
if [ -n "${3:-}" ]; then
  cat "$3"/*.ged "$3"/*.GED 2>/dev/null | grep -a -E '^[0-9]+ DATE ' | sed -E 's/^[0-9]+ DATE //; s/\r$//' |
    sort -u | awk 'NR % 8 == 1' | head -n 400 | while IFS= read -r value; do
    printf '%s' "$value" | iconv -f ISO-8859-1 -t UTF-16LE >"$corpus/file-$i"
    i=$((i + 1))
  done || true  # a missing file pattern or the cut of head is no failure
fi
exec "$root/scripts/fuzz" "$build" "$seconds" date_parse_fuzz "$corpus"
