#!/usr/bin/env bash
# Runs the fuzz target of every image reader for a while (through scripts/fuzz), each on seeds made by
# ImageMagick. Usage: run_fuzz.sh <build dir> <seconds per format>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
# Rejected inputs are logged as errors; thousands of runs need none of them.
export TAV_LOG_LEVEL=OFF
for format in bmp gif jpeg png tiff pcx tga pcd; do
  corpus="$build/fuzz/corpus-$format"
  "$here/make_seeds.sh" "$format" "$corpus"
  echo "fuzz: $format"
  "$root/scripts/fuzz" "$build" "$seconds" "pixelon_${format}_fuzz" "$corpus"
done
