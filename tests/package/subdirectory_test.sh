#!/usr/bin/env bash
# The repository added to a parent project with add_subdirectory, as
# FetchContent does: only the libraries are built, GTest is never looked for,
# the parent's build type stays its own, the parent's program, which sets
# no C++ standard, includes <Prozel/Prozel.h> with Xlib's header, and the
# parent's install holds nothing of Prozel's, also when it is cross-built for
# Windows.
#   subdirectory_test.sh BUILD_DIR SOURCE_DIR
# The parent's build is kept in BUILD_DIR/package-parent.
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
build=$1/package-parent
src=$2
make_work prozel-parent

parent=$build/source
mkdir -p "$parent"
cat >"$parent/CMakeLists.txt.new" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Parent LANGUAGES C CXX)
add_subdirectory("$src" prozel)
add_executable(parent main.cpp)
target_link_libraries(parent PRIVATE Prozel::prozel Prozel::teksturowanie)
install(TARGETS parent)
CMAKE
cat >"$parent/main.cpp.new" <<'CPP'
#include <X11/Xlib.h>

#include <Prozel/Prozel.h>
#include <Prozel/ProzelVersion.h>
#include <Prozel/Teksturowanie.h>

class TForma : public TProzel {
public:
    using TProzel::TProzel;
    void RysujScene() override {}
};

int WinMain(void*, void*, char*, int) {
    int w = 0, h = 0;
    return (PROZEL_VERSION_MAJOR == 1 && Forms::Screen && sizeof(::Screen) > 0) ? 0 * w * h : 1;
}
CPP
# Rewritten only when changed, so a kept build stays up to date.
for f in CMakeLists.txt main.cpp; do cmp -s "$parent/$f.new" "$parent/$f" || mv "$parent/$f.new" "$parent/$f"; rm -f "$parent/$f.new"; done

# No build type given: the parent's cache must keep it empty. GTest cannot be
# found at all.
step configure cmake -S "$parent" -B "$build/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
bt=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/build/CMakeCache.txt")
[ -z "$bt" ] || fail "the parent's build type became '$bt'"
if grep -q 'GTest_DIR\|GTEST_INCLUDE_DIR' "$build/build/CMakeCache.txt"; then fail "GTest was looked for"; fi
step targets cmake --build "$build/build" --target help
for t in prozel-demo gentekstury spine_bench framework_form_unit_test prozel_xharness; do
  if grep -q "\.\.\. $t\$" "$work/targets.log"; then fail "the parent project builds $t"; fi
done
for t in prozel prozel_platform teksturowanie parent; do
  grep -q "\.\.\. $t\$" "$work/targets.log" || fail "the parent project has no target $t"
done
step build cmake --build "$build/build" -j"${PROZEL_JOBS:-$(nproc)}" --target parent
env -u DISPLAY "$build/build/parent" || fail "the parent's program failed"

# The parent's install holds the parent's program and nothing of Prozel's
# (PROZEL_INSTALL is off below the top level).
step install cmake --install "$build/build" --prefix "$work/prefix"
[ -x "$work/prefix/bin/parent" ] || fail "the parent's own install rule did not run"
others=$(cd "$work/prefix" && find . -type f ! -path ./bin/parent)
[ -z "$others" ] || fail "the parent's install holds Prozel's files: $others"

# A parent that sets its own build type keeps it.
step configure-debug cmake -S "$parent" -B "$work/debug" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
grep -q '^CMAKE_BUILD_TYPE:STRING=Debug$' "$work/debug/CMakeCache.txt" || fail "the parent's Debug build type was changed"

# A parent cross-built for Windows (when MinGW-w64 is here) installs nothing
# of Prozel's either; with no target of its own it installs without a build.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  mkdir -p "$build/windows"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(Parent LANGUAGES C CXX)\nadd_subdirectory("%s" prozel)\n' \
    "$src" >"$build/windows/CMakeLists.txt.new"
  cmp -s "$build/windows/CMakeLists.txt.new" "$build/windows/CMakeLists.txt" ||
    mv "$build/windows/CMakeLists.txt.new" "$build/windows/CMakeLists.txt"
  rm -f "$build/windows/CMakeLists.txt.new"
  step configure-windows cmake -S "$build/windows" -B "$build/windows/build" \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake"
  mkdir "$work/windows-prefix"
  step install-windows cmake --install "$build/windows/build" --prefix "$work/windows-prefix"
  others=$(find "$work/windows-prefix" -type f)
  [ -z "$others" ] || fail "the Windows parent's install holds Prozel's files: $others"
  echo "subdirectory: the Windows parent's install holds nothing of Prozel's"
fi
echo "subdirectory: only the libraries, no GTest, the parent's build type kept"
