#!/usr/bin/env bash
# Runs the "plain" reader's fuzz target for a while (through scripts/fuzz), seeded with a few layouts.
# Usage: run_plain_fuzz.sh <build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-plain"
mkdir -p "$corpus"
printf 'graph 1 2.5 3\nnode n0 1.25 2.75 1 0.5 "" solid box black lightgrey\nnode n1 1.25 0.25 1 0.5 "a \\"b\\"" solid box black lightgrey\nedge n0 n1 4 1.25 2.5 1.25 2.2 1.25 1.9 1.25 0.5 solid black\nstop\n' >"$corpus/seed-0"
printf 'graph 1 0 0\nstop\n' >"$corpus/seed-1"
exec "$root/scripts/fuzz" "$build" "$seconds" plain_read_fuzz "$corpus"
