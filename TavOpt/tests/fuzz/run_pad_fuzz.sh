#!/usr/bin/env bash
# Runs the fuzz target of the PAD file and update feed readers for a while (through scripts/fuzz), seeded with the
# small PAD files and feeds beside this script (and what the fuzzer found before).
# Usage: run_pad_fuzz.sh <build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-pad"
mkdir -p "$corpus"
cp "$here"/seeds/* "$corpus"/
# The XML library logs every document it refuses; thousands of runs need none of them.
export TAV_LOG_LEVEL=OFF
exec "$root/scripts/fuzz" "$build" "$seconds" pad_file_fuzz "$corpus"
