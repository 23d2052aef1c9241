#!/usr/bin/env bash
# The test command. Installs what is missing, configures and builds
# everything into build/ (whatever configured it before), and runs every test:
# those that need no display, then the GL and end-to-end ones under a private
# X server, then the Windows build's tests under Wine, then the HTML reference
# (failing on any Doxygen warning, such as an undocumented public member),
# then the release packages, then a short fuzz run of each decoder. Each test
# stage ends by naming the tests it skipped and why. Fails when a stage fails
# or when no test ran.
#
# Knobs (environment variables; the README lists them too):
#   PROZEL_BUILD_DIR=DIR     build directory (default build)
#   PROZEL_JOBS=N            parallel build and test jobs (default: nproc)
#   PROZEL_FUZZ_SECONDS=S    seconds each decoder is fuzzed (default 60; 0 skips fuzzing)
#   PROZEL_WIN_BUILD_DIR=DIR the Windows cross build's directory (default build-win)
#
# Each stage is one function and one `stage` line below; a new stage is a new
# pair.
set -euo pipefail
cd "$(dirname "$0")"

build=${PROZEL_BUILD_DIR:-build}
build_win=${PROZEL_WIN_BUILD_DIR:-build-win}
jobs=${PROZEL_JOBS:-$(nproc)}
fuzz_seconds=${PROZEL_FUZZ_SECONDS:-60}
case $fuzz_seconds in '' | *[!0-9]*) echo "test.sh: PROZEL_FUZZ_SECONDS must be a whole number, not '$fuzz_seconds'" >&2; exit 2 ;; esac
start=$SECONDS

# stage NAME FUNCTION: runs one stage and says how long it took.
stage_name=
stage() {
  local t=$SECONDS
  stage_name=$1
  echo "== test.sh: $1"
  "$2"
  echo "== test.sh: $1: done in $((SECONDS - t)) s"
}

deps() { scripts/deps.sh test; }

# Unformatted code fails the run, but only at the end, so the tests still run.
format_failed=0
format() { scripts/format-check.sh || format_failed=1; }

# Every option the suite depends on is named, so a directory that another
# command configured differently (a by-hand build, an older checkout) gets
# the tests back.
configure() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=OFF -DPROZEL_SANITIZE=OFF \
    -DPROZEL_BUILD_TESTS=ON -DPROZEL_BUILD_BENCH=ON -DPROZEL_BUILD_DEMO=ON -DPROZEL_BUILD_TOOLS=ON \
    -DPROZEL_BUILD_EXAMPLES=ON -DPROZEL_BUILD_DOC=ON -DPROZEL_INSTALL=ON >/dev/null
}

# Rebuilds whatever changed, test binaries included; the test lists are
# taken from the binaries as they are built.
build_all() { cmake --build "$build" -j"$jobs"; }

# A test that carries none of the labels below would never run, and one
# without a timeout of its own would hang its stage when it hangs.
labels() {
  local n
  n=$(ctest --test-dir "$build" -N -LE '^(unit|gl|e2e|wine)$' | sed -n 's/^Total Tests: //p')
  [ "$n" = 0 ] || { ctest --test-dir "$build" -N -LE '^(unit|gl|e2e|wine)$'; echo "test.sh: $n tests without a label" >&2; return 1; }
  # A count first; the script that names the tests without one is slower.
  local timed
  ctest --test-dir "$build" --show-only=json-v1 >"$build/tests.json"
  n=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
  timed=$(grep -c '"name" : "TIMEOUT"' "$build/tests.json" || true)
  [ "$n" = "$timed" ] || cmake -DTESTS="$build/tests.json" -P scripts/untimed-tests.cmake
}

# tests_of RUNNER LABELS JUNIT [CTEST_OPTION...]: runs the tests of the labels
# (under RUNNER when it is not empty), then names those it skipped with their
# reasons, whether or not the run passed.
tests_of() {
  local runner=$1 labels=$2 junit rc=0
  junit=$(cd "$build" && pwd)/$3
  shift 3
  rm -f "$junit"
  ${runner:+"$runner"} ctest --test-dir "$build" -L "$labels" --no-tests=error --output-on-failure \
    --output-junit "$junit" "$@" || rc=$?
  scripts/skipped-tests.sh "$junit" "$stage_name"
  return $rc
}

unit() { tests_of "" '^unit$' junit-unit.xml -j"$jobs"; }

gl_e2e() { tests_of tests/run-with-x.sh '^(gl|e2e)$' junit-gl-e2e.xml; }

# Windows: the cross build, its display-free tests under Wine, then the
# demo.exe end to end under Wine, all on one private X server; the Wine
# prefix is the test run's own, in the cross build's folder.
windows() {
  if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v wine >/dev/null; then
    echo "skipped: MinGW-w64 or Wine cannot be installed here"
    return 0
  fi
  export PROZEL_WINEPREFIX=$PWD/$build_win/wineprefix
  # The Linux build's Wine tests run the programs of this cross build.
  export PROZEL_WIN_BUILD=$PWD/$build_win
  cmake -S . -B "$build_win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPROZEL_BUILD_TESTS=ON >/dev/null
  cmake --build "$build_win" -j"$jobs"
  local rc=0 junit_win junit
  junit_win=$(cd "$build_win" && pwd)/junit-wine.xml
  junit=$(cd "$build" && pwd)/junit-wine.xml
  rm -f "$junit_win" "$junit"
  tests/run-with-x.sh bash -c "ctest --test-dir '$build_win' -L wine --no-tests=error --output-on-failure --output-junit '$junit_win' &&
                               ctest --test-dir '$build' -L wine --no-tests=error --output-on-failure --output-junit '$junit'" || rc=$?
  WINEPREFIX=$PROZEL_WINEPREFIX wineserver -k 2>/dev/null || true
  scripts/skipped-tests.sh "$junit_win" "the Windows build's tests"
  scripts/skipped-tests.sh "$junit" "the Wine tests of $build"
  return $rc
}

# The HTML reference of every installed header: Doxygen warns about every
# public member without a comment, and any warning fails the stage, as does
# a header without its page or a page without its <Prozel/...> include.
reference() {
  if ! command -v doxygen >/dev/null; then
    echo "skipped: Doxygen is not installed (scripts/deps.sh run installs it), so the reference is not checked"
    return 0
  fi
  cmake --build "$build" --target doc
  scripts/check-reference.sh "$build/doc/reference/html" "$build/doc/include/Prozel" "$build/doc/reference-warnings.log"
}

# The Debian package and the Windows zip, built with CPack and checked as
# their users get them; as root (CI) the Debian package is really installed
# with apt and removed again (tests/package/release_packages_test.sh says
# when it leaves the system alone).
packages() { tests/package/release_packages_test.sh "$build" "$build_win"; }

fuzzing() {
  if [ "$fuzz_seconds" -eq 0 ]; then
    echo "skipped (PROZEL_FUZZ_SECONDS=0)"
  else
    fuzz/run.sh "$fuzz_seconds"
  fi
}

stage "dependencies" deps
stage "formatting" format
stage "configure $build" configure
stage "build" build_all
stage "every test has a label and a timeout" labels
stage "tests without a display" unit
stage "GL and end-to-end tests under Xvfb" gl_e2e
stage "Windows build and its tests under Wine" windows
stage "reference (Doxygen)" reference
stage "release packages" packages
stage "fuzzing" fuzzing
if [ "$format_failed" -ne 0 ]; then
  echo "test.sh: code not formatted as .clang-format says (see scripts/format-check.sh above)" >&2
  exit 1
fi
echo "test.sh: every stage passed in $((SECONDS - start)) s"
