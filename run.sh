#!/usr/bin/env bash
# Builds the demo into build-run/ and starts it on the textures in demo/.
# Arguments go to the program instead (./run.sh --help, ./run.sh FOLDER).
# Its own build directory, so it never changes the one ./test.sh uses.
#   PROZEL_RUN_BUILD_DIR=DIR   build directory (default build-run)
set -euo pipefail
cd "$(dirname "$0")"
build=${PROZEL_RUN_BUILD_DIR:-build-run}
scripts/deps.sh run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROZEL_BUILD_TESTS=OFF -DPROZEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target prozel-demo
if [ $# -eq 0 ]; then set -- "$PWD/demo"; fi
exec "$build/demo/prozel-demo" "$@"
