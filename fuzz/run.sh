#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and runs one.
#   fuzz/run.sh [SECONDS] [TARGET]   default 600 s of pipeline_fuzzer; or dxf_read_fuzzer
#   KX_FUZZ_JOBS=N                    parallel workers (default 1); a finding does not stop the run
# Crashers land in fuzz/crashers/; worth keeping ones go to fuzz/regressions/, which the tests replay.
# The seed corpus is a drawing of every DXF version (ezdxf) plus the round-trip fixtures and the
# regression inputs.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=${KX_FUZZ_WORK:-$root/build-fuzz}
seconds=${1:-600}
target=${2:-pipeline_fuzzer}
jobs=${KX_FUZZ_JOBS:-1}
mkdir -p "$work/corpus" "$here/crashers"

if [ ! -x "$work/bin/$target" ] || [ "${KX_FUZZ_REBUILD:-1}" = 1 ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$work" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_SANITIZE=ON \
        -DKX_BUILD_TESTS=OFF -DKX_BUILD_FUZZ=ON >/dev/null
    cmake --build "$work" -j"${KX_FUZZ_BUILD_JOBS:-4}" --target dxf_read_fuzzer pipeline_fuzzer
fi
if [ -z "$(ls -A "$work/corpus")" ]; then
    /usr/bin/python3 "$here/make_seeds.py" "$work/corpus" >/dev/null
    /usr/bin/python3 "$root/tests/e2e/fixtures/make_dxf_fixtures.py" "$work/corpus" >/dev/null
fi
cp "$here"/regressions/* "$work/corpus/" 2>/dev/null || true
exec "$work/bin/$target" "$work/corpus" -max_total_time="$seconds" -max_len=300000 -timeout=20 \
    -rss_limit_mb=4096 -artifact_prefix="$here/crashers/" -print_final_stats=1 \
    -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
