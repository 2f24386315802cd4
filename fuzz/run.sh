#!/bin/sh
# Builds the DXF reader fuzzer with clang (libFuzzer + AddressSanitizer) and runs it.
#   fuzz/run.sh [SECONDS]        default 600; crashers land in fuzz/crashers/
# The seed corpus is made from the round-trip fixtures (ezdxf) and the regression inputs.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=${KX_FUZZ_WORK:-$root/build-fuzz}
seconds=${1:-600}
mkdir -p "$work/corpus" "$here/crashers"

sources="$(ls "$root"/platform/rx/*.cpp "$root"/platform/ge/*.cpp "$root"/platform/dxf/*.cpp) $(find "$root/platform/db" -name '*.cpp')"
[ -n "${KX_FUZZ_EXTRA_SOURCES:-}" ] && sources="$sources $KX_FUZZ_EXTRA_SOURCES"
if [ ! -x "$work/dxf_read_fuzzer" ] || [ "${KX_FUZZ_REBUILD:-1}" = 1 ]; then
    # shellcheck disable=SC2086
    clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root/platform" -Wno-unused-parameter $sources "$here/dxf_read_fuzzer.cpp" \
        -o "$work/dxf_read_fuzzer"
fi
if [ -z "$(ls -A "$work/corpus")" ]; then
    /usr/bin/python3 "$root/tests/e2e/fixtures/make_dxf_fixtures.py" "$work/corpus" >/dev/null
fi
cp "$here"/regressions/* "$work/corpus/" 2>/dev/null || true
exec "$work/dxf_read_fuzzer" "$work/corpus" -max_total_time="$seconds" -max_len=300000 -timeout=20 \
    -rss_limit_mb=4096 -artifact_prefix="$here/crashers/" -print_final_stats=1
