#!/usr/bin/env bash
# Runs the metafile player's fuzz target for a while (through scripts/fuzz) on the seed metafiles.
# Usage: run_fuzz.sh <build dir> <seconds> [corpus seed dir...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
shift 2
corpus="$build/fuzz/corpus"
mkdir -p "$corpus"
for seeds in "$@"; do
  [ -d "$seeds" ] && cp -n "$seeds"/*.emf "$corpus"/ 2>/dev/null || true
done
exec "$root/scripts/fuzz" "$build" "$seconds" emf_player_fuzz "$corpus"
