#!/usr/bin/env bash
# Runs the date parser's fuzz target for a while (through scripts/fuzz) on a few seed texts.
# Usage: run_date_fuzz.sh <build dir> <seconds>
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
exec "$root/scripts/fuzz" "$build" "$seconds" date_parse_fuzz "$corpus"
