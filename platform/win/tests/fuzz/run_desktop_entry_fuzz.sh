#!/usr/bin/env bash
# Runs the desktop entry reader's fuzz target for a while (through scripts/fuzz), seeded with the small entries
# beside this script (shortcuts as this program writes them, escapes, other groups, what the fuzzer found before)
# and with a few of the desktop's own entries where the machine has them.
# Usage: run_desktop_entry_fuzz.sh <build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-desktop-entry"
mkdir -p "$corpus"
cp "$here"/seeds/* "$corpus"/
if compgen -G "/usr/share/applications/*.desktop" >/dev/null; then
  find /usr/share/applications -maxdepth 1 -name '*.desktop' -size -16k | sort | head -40 |
    while read -r file; do cp "$file" "$corpus/"; done
fi
# Each run writes two small files: in memory where the machine has a memory file system.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
exec "$root/scripts/fuzz" "$build" "$seconds" desktop_entry_fuzz "$corpus"
