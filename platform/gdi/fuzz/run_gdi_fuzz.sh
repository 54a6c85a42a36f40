#!/usr/bin/env bash
# Runs the fuzz targets of the Windows metafile player and of the OLE picture loader for a while each (through
# scripts/fuzz): the metafiles on the test data's Windows metafiles, made ones and EMF+ metafiles, the pictures on the test
# data's bitmaps and bitmaps ImageMagick writes (palettes, 16 and 32 bits with masks, header versions 3 to 5).
# Usage: run_gdi_fuzz.sh <build dir> <seconds> <test data dir> [wmf_player|ole_picture ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$1
seconds=$2
testdata=$3
shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(wmf_player ole_picture)
for target in "${targets[@]}"; do
  corpus="$build/fuzz/corpus-$target"
  mkdir -p "$corpus"
  if [ "$target" = wmf_player ]; then
    find "$testdata" -iname '*.wmf' -exec cp -n {} "$corpus"/ \;
    # enhanced metafiles with EMF+ records, for the EMF+ player behind the GDI+ image
    find "$testdata/emf-plus" "$testdata/emf-fuzz" -iname '*.emf' -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
    python3 "$here/make_wmf_seeds.py" "$corpus"
  else
    find "$testdata" -iname '*.bmp' -exec cp -n {} "$corpus"/ \;
    "$root/Pixelon/fuzz/make_seeds.sh" bmp "$corpus"
    if command -v convert >/dev/null; then
      convert rose: -resize '12x8!' -define bmp:subtype=RGB565 BMP:"$corpus/rgb565.bmp"
      convert rose: -resize '12x8!' -define bmp:subtype=RGB555 BMP:"$corpus/rgb555.bmp"
      convert rose: -resize '12x8!' -alpha set -define bmp:format=bmp4 BMP:"$corpus/v4.bmp"
    fi
  fi
  echo "fuzz: $target"
  "$root/scripts/fuzz" "$build" "$seconds" "${target}_fuzz" "$corpus"
done
