#!/usr/bin/env bash
# Runs the WAV parser's fuzz target for a while (through scripts/fuzz), seeded with small WAV images.
# Usage: run_wave_fuzz.sh <build dir> <seconds> [seed dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
build=$1
seconds=$2
seeds=${3:-}
corpus="$build/fuzz/corpus-wave"
mkdir -p "$corpus"
if [ -n "$seeds" ] && compgen -G "$seeds/*.wav" >/dev/null; then
  cp "$seeds"/*.wav "$corpus"/
fi
# Two frames of 16-bit stereo; 8-bit mono after an odd-sized LIST chunk; 32-bit float in the extensible form.
printf 'RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0data\x08\0\0\0\x01\x02\x03\x04\x05\x06\x07\x08' \
  >"$corpus/seed-pcm16"
printf 'RIFF\x32\0\0\0WAVELIST\x03\0\0\0abc\0fmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\x02\0\0\0\x80\x81' \
  >"$corpus/seed-list"
printf 'RIFF\x40\0\0\0WAVEfmt \x28\0\0\0\xfe\xff\x01\0\x80\xbb\0\0\0\xee\x02\0\x04\0\x20\0\x16\0\x20\0\x04\0\0\0\x03\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71data\x04\0\0\0\0\0\x80\x3f' \
  >"$corpus/seed-float"
exec "$root/scripts/fuzz" "$build" "$seconds" wave_parse_fuzz "$corpus"
