#!/usr/bin/env bash
# Checks the formatting, builds everything and runs every test: those that
# need no display first, then the GL and end-to-end ones under a private X
# server, then a short fuzz run of each decoder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
# Unformatted code fails the run, after the tests have still been run.
if ! scripts/format-check.sh; then
  trap 'echo "test.sh: code not formatted (scripts/format-check.sh)"; exit 1' EXIT
fi
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -L unit --output-on-failure -j"$jobs"
tests/run-with-x.sh ctest --test-dir build -L 'gl|e2e' --output-on-failure
if [ -x fuzz/run.sh ]; then
  fuzz/run.sh "${PROZEL_FUZZ_SECONDS:-60}"
fi
