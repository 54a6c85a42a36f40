#!/usr/bin/env bash
# Runs the fuzz target of the FTP settings files for a while (through scripts/fuzz), seeded with the small .ftp files
# beside this script: plain, escaped, UTF-16 and longer than the reader's buffer.
# Usage: run_ftp_fuzz.sh <build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$1
seconds=$2
corpus="$build/fuzz/corpus-ftp"
mkdir -p "$corpus"
cp "$here"/seeds-ftp/* "$corpus"/
export TAV_LOG_LEVEL=OFF
exec "$root/scripts/fuzz" "$build" "$seconds" ftp_file_fuzz "$corpus"
