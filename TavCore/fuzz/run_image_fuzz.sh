#!/usr/bin/env bash
# Runs the preview reader's and the URI-list parser's fuzz targets for a while (through scripts/fuzz).
# Usage: run_image_fuzz.sh <build dir> <seconds>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
previews="$build/fuzz/corpus-previews"
uris="$build/fuzz/corpus-uri-lists"
mkdir -p "$previews" "$uris"
# A 1 x 1 preview with the stamp 7, and a list of two files.
printf '22RP\x07\0\0\0\x01\0\0\0\x01\0\0\0(\0\0\0\x01\0\0\0\x01\0\0\0\x01\0 \0\0\0\0\0\x04\0\0\0`\0\0\0`\0\0\0\0\0\0\0\0\0\0\0\xff\0\0\0\0\0\0\0' \
  >"$previews/seed-0"
printf 'file:///a/b%%20c.jpg\r\n# note\r\nfile://localhost/d.jpg\r\n' >"$uris/seed-0"
"$root/scripts/fuzz" "$build" "$seconds" preview_read_fuzz "$previews"
exec "$root/scripts/fuzz" "$build" "$seconds" uri_list_fuzz "$uris"
