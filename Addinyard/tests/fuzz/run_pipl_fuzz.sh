#!/usr/bin/env bash
# Runs the PiPL reader's fuzz target for a while (through scripts/fuzz), seeded with the small PiPL resources
# beside this script (filters, another kind, broken counts and lengths, and what the fuzzer found before).
# Usage: run_pipl_fuzz.sh <build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-pipl"
mkdir -p "$corpus"
cp "$here"/seeds/* "$corpus"/
exec "$root/scripts/fuzz" "$build" "$seconds" pipl_entry_fuzz "$corpus"
