#!/usr/bin/env bash
# Fuzzes the bounding-box readers and the Ghostscript settings file for a while, from a few seed files.
# Usage: run_ps_fuzz.sh <fuzz build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-ps_boxes"
mkdir -p "$corpus"
cp -n "$here"/seeds/ps/* "$corpus"/
exec "$root/scripts/fuzz" "$build" "$seconds" ps_boxes_fuzz "$corpus"
