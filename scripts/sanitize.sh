#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer
# (every finding fatal) in a build directory of its own and runs the whole
# test suite there: the tests that need no display, then the GL and
# end-to-end ones under a private X server. The demo the end-to-end tests
# start is the sanitizer build too.
#
#   scripts/sanitize.sh              build-asan next to build
#   PROZEL_ASAN_DIR=DIR scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${PROZEL_ASAN_DIR:-build-asan}
jobs=$(nproc)
start=$SECONDS

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROZEL_SANITIZE=ON -DPROZEL_BUILD_BENCH=OFF \
  -DPROZEL_BUILD_TESTS=ON -DPROZEL_BUILD_TOOLS=ON -DPROZEL_BUILD_DEMO=ON >/dev/null
cmake --build "$dir" -j"$jobs"

# Leaks are checked; tests/lsan.supp names what libraries outside the project
# keep. Child processes the tests start inherit these settings.
export ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

ctest --test-dir "$dir" -L unit --output-on-failure -j"$jobs"
tests/run-with-x.sh ctest --test-dir "$dir" -L 'gl|e2e' --output-on-failure
echo "sanitize.sh: all tests passed under ASan and UBSan in $((SECONDS - start)) s"
