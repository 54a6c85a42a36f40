#!/usr/bin/env bash
# Runs the GEDCOM lines' fuzz target for a while (through scripts/fuzz) on the sample GEDCOM files.
# Usage: run_gedcom_fuzz.sh <build dir> <seconds> [corpus seed dir...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
shift 2
corpus="$build/fuzz/corpus-gedcom"
mkdir -p "$corpus"
for seeds in "$@"; do
  [ -d "$seeds" ] && cp -n "$seeds"/*.GED "$seeds"/*.ged "$corpus"/ 2>/dev/null || true
done
# The sniffer logs every unknown character set as an error; thousands of runs need none of them.
export TAV_LOG_LEVEL=OFF
exec "$root/scripts/fuzz" "$build" "$seconds" tavcore_gedcom_lines_fuzz "$corpus"
