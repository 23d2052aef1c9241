#!/usr/bin/env bash
# Builds the demo into build/ and starts it with demo/ as its working directory.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROZEL_BUILD_TESTS=OFF -DPROZEL_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target prozel-demo
cd demo
exec ../build/demo/prozel-demo
