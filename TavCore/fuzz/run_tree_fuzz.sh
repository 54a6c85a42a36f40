#!/usr/bin/env bash
# Runs the fuzz targets that read whole family trees for a while each (through scripts/fuzz): the GEDCOM
# reader and the GEDCOM round trip on the sample GEDCOM files and the damaged ones found before, the ZIP unpacker
# on the small seed archives, the chart configuration round trip on the seed .gfg files, the upload manifest on its
# seed texts and archives, the table configuration files on theirs.
# Usage: run_tree_fuzz.sh <build dir> <seconds> <GEDCOM seed dir> [target ...]
# The targets are gedcom_read, gedcom_round_trip, zip_unpack, gfg_round_trip, manifest and table_config; the first
# three when none is named.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
gedcoms=$3
shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(gedcom_read gedcom_round_trip zip_unpack)
# The reader logs every damaged line; thousands of runs need none of them.
export TAV_LOG_LEVEL=OFF
for target in "${targets[@]}"; do
  corpus="$build/fuzz/corpus-$target"
  mkdir -p "$corpus"
  if [ "$target" = zip_unpack ]; then
    cp -n "$here"/seeds/zip/*.zip "$corpus"/
  elif [ "$target" = manifest ]; then
    cp -n "$here"/seeds/manifest/* "$corpus"/
  elif [ "$target" = gfg_round_trip ]; then
    cp -n "$here"/seeds/gfg/*.gfg "$corpus"/
  elif [ "$target" = table_config ]; then
    cp -n "$here"/seeds/tableconfig/* "$corpus"/
  else
    cp -n "$gedcoms"/*.GED "$gedcoms"/*.ged "$here"/seeds/gedcom/*.ged "$corpus"/ 2>/dev/null || true
  fi
  "$root/scripts/fuzz" "$build" "$seconds" "tavcore_${target}_fuzz" "$corpus"
done
