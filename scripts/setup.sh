#!/usr/bin/env bash
# From a fresh clone: installs the missing Debian packages, builds what the main job needs (Release,
# no tests) and runs the main job on the sample drawing: purge everything unused (nested), remove
# duplicate and overlapping geometry, save the cleaned copy as build/sample-clean.dxf.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_TESTS=OFF -DKX_WERROR=ON
cmake --build build -j"$(nproc)"
build/bin/kxcad samples/sample.dxf --settings build/settings \
  -c -PURGE -c _Settings -c _Nested -c _Yes -c _All -c "" -c _No \
  -c -OVERKILL -c ALL -c "" -c "" \
  -o build/sample-clean.dxf
