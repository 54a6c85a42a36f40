#!/usr/bin/env bash
# Builds the metafile player's fuzz target with clang in its own build folder and runs it for a while.
# Usage: run_fuzz.sh <build dir> <seconds> [corpus seed dir...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
seconds=$2
shift 2
clang=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
if [ -z "$clang" ] || [ -z "$cc" ]; then
  echo "fuzz: clang is not installed, nothing to run"
  exit 0
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1 -g"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_TESTS=OFF -DTAV_SANITIZE=OFF -DTAV_FUZZ=ON \
    -DTAV_PCH=OFF -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$clang" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags -Wno-unused-command-line-argument" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
if ! cmake --build "$build" --target emf_player_fuzz -j "${TAV_JOBS:-$(nproc)}" >"$build/fuzz-build.log" 2>&1; then
  tail -30 "$build/fuzz-build.log"
  echo "fuzz: ERROR: the fuzz target did not build"
  exit 1
fi
corpus="$build/fuzz/corpus"
mkdir -p "$corpus"
for seeds in "$@"; do
  [ -d "$seeds" ] && cp -n "$seeds"/*.emf "$corpus"/ 2>/dev/null || true
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# -rss_limit_mb keeps a runaway allocation from taking the machine; crashes leave their input in $build/fuzz.
"$build/fuzz/emf_player_fuzz" "$corpus" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$build/fuzz/" -print_final_stats=1 2>&1 | tail -25
