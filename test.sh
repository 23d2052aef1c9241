#!/usr/bin/env bash
# Builds everything and runs every test: those that need no display first,
# then the GL and end-to-end ones under a private X server, then the Windows
# build's tests under Wine, then a short fuzz run of each decoder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -L unit --output-on-failure -j"$jobs"
tests/run-with-x.sh ctest --test-dir build -L 'gl|e2e' --output-on-failure
# Windows: the cross build, its display-free tests under Wine, then the
# demo.exe end to end under Wine, all on one private X server; the Wine
# prefix is the test run's own, in the cross build's folder.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  export PROZEL_WINEPREFIX=$PWD/build-win/wineprefix
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-win -j"$jobs"
  tests/run-with-x.sh bash -c 'ctest --test-dir build-win -L wine --output-on-failure &&
                               ctest --test-dir build -L wine --output-on-failure'
  WINEPREFIX=$PROZEL_WINEPREFIX wineserver -k 2>/dev/null || true
else
  echo "Windows build and Wine tests skipped: MinGW-w64 or Wine cannot be installed here"
fi
if [ -x fuzz/run.sh ]; then
  fuzz/run.sh "${PROZEL_FUZZ_SECONDS:-60}"
fi
