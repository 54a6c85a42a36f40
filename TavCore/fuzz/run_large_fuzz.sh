#!/usr/bin/env bash
# Runs the GEDCOM reader targets for a while each (through scripts/fuzz) on inputs of several MB: libFuzzer's
# length and the targets' own cap are lifted to TAV_FUZZ_MAX_LEN (16 MB unless set), and the seeds are big files
# (zero bytes, garbage lines, one endless line, many continuation lines, one person of many families, a sample
# repeated). The run's memory limit stays: reading a file must stay within a small multiple of its size.
# Usage: run_large_fuzz.sh <build dir> <seconds> <GEDCOM seed dir> [gedcom_read|gedcom_round_trip|gedcom_lines ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
gedcoms=$3
shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(gedcom_read gedcom_round_trip)
export TAV_FUZZ_MAX_LEN=${TAV_FUZZ_MAX_LEN:-$((16 << 20))}
# A seed of several MB takes some 15 s on a quiet machine in the instrumented build: one input may take 120 s,
# which still catches a hang, without failing on a loaded machine.
export TAV_FUZZ_TIMEOUT=${TAV_FUZZ_TIMEOUT:-120}
export TAV_LOG_LEVEL=OFF
for target in "${targets[@]}"; do
  corpus="$build/fuzz/corpus-large-$target"
  mkdir -p "$corpus"
  python3 "$here/make_large_seeds.py" "$corpus" "$gedcoms/royal92.ged"
  echo "fuzz: $target with inputs up to $TAV_FUZZ_MAX_LEN bytes"
  "$root/scripts/fuzz" "$build" "$seconds" "tavcore_${target}_fuzz" "$corpus"
done
