#!/usr/bin/env bash
# Runs the fuzz target of the provider's command texts for a while (through scripts/fuzz), seeded with the table
# names of the built-in table configurations and texts around them (UTF-16 files beside this script).
# Usage: run_command_fuzz.sh <build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-oledb-command"
mkdir -p "$corpus"
cp "$here"/seeds/* "$corpus"/
# The reader of the small family logs nothing of use for thousands of runs.
export TAV_LOG_LEVEL=OFF
exec "$root/scripts/fuzz" "$build" "$seconds" oledb_command_fuzz "$corpus"
