#!/usr/bin/env bash
# Runs the importer's fuzz target for a while, seeded with the hand-written data files and with kennedy.ged
# and royal92.ged written in the dialect by the generator.
# Usage: plugins/Tarvolin/fuzz/run_tarvolin_fuzz.sh <build dir> <seconds>
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/tarvolin-corpus"
mkdir -p "$corpus"
fixtures="$root/plugins/tests/fixtures/tarvolin"
cp "$fixtures"/*.gdf "$corpus"/
testdata="${TAV_TESTDATA:-$root/../shared/testdata}"
for name in kennedy royal92; do
  python3 "$fixtures/make_gdf.py" "$testdata/gedcom/$name.ged" "$corpus/$name.gdf"
done
exec "$root/scripts/fuzz" "$build" "$seconds" tarvolin_import_fuzz "$corpus"
