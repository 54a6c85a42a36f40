#!/usr/bin/env bash
# Runs the "plain" reader's fuzz target for a while (through scripts/fuzz), seeded with the layouts Graphviz
# made of kennedy's charts (written by the chart tests into the seed folder; none without Graphviz).
# Usage: run_plain_fuzz.sh <build dir> <seconds> <seed dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
seeds=$3
corpus="$build/fuzz/corpus-plain"
mkdir -p "$corpus"
if compgen -G "$seeds/*.plain" >/dev/null; then
  cp "$seeds"/*.plain "$corpus"/
fi
exec "$root/scripts/fuzz" "$build" "$seconds" plain_read_fuzz "$corpus"
