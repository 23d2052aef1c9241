#!/usr/bin/env bash
# The Windows install as a Windows program outside this repository uses it:
# installs the cross build into a fresh prefix, cross-builds the outside
# example against it with find_package(Prozel) (only CMAKE_PREFIX_PATH says
# where), and runs it under Wine: its report, the form library's answers to
# three questions of the loop, then a window that draws and closes itself.
#   windows_package_test.sh WIN_BUILD_DIR SOURCE_DIR WINE_RUN
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
win=$1
src=$2
wine_run=$3
make_work prozel-windows-package
prefix=$work/prefix

[ -f "$win/CMakeCache.txt" ] || fail "$win is not a cross build (run the Windows stage first)"
step install cmake --install "$win" --prefix "$prefix"
for f in include/Prozel/Prozel.h include/Prozel/Forms.h include/Prozel/Teksturowanie.h include/Prozel/ProzelVersion.h \
         lib/libprozel.a lib/libprozel_platform.a lib/libprozel_winmain.a lib/libprozel_teksturowanie.a \
         lib/cmake/Prozel/ProzelConfig.cmake lib/cmake/Prozel/ProzelTargets.cmake; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# Windows files only: the program beside its textures, the read-me and the
# licence at the top; nothing for a Linux desktop.
for f in bin/prozel-demo.exe bin/tekstura1.bmp bin/tekstura2.bmp bin/tekstura3.bmp README.txt LICENSE.txt; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$prefix/share" ] || fail "the Windows install has a share/ folder: $(find "$prefix/share" | head -5)"

step configure cmake -S "$src/examples/outside" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$prefix"
grep -q "Prozel_DIR:PATH=$prefix/lib/cmake/Prozel" "$work/build/CMakeCache.txt" || fail "Prozel was not found in $prefix"
step build cmake --build "$work/build" -j"${PROZEL_JOBS:-$(nproc)}"
flags=$work/build/CMakeFiles/prozel-outside.dir/flags.make
! grep -q -- "$src" "$flags" || fail "the example's flags reach into the source tree"
! grep -q -- "-include" "$flags" || fail "the example is built with a forced include"

exe=$work/build/prozel-outside.exe
out=$("$wine_run" "$exe" --info 2>"$work/info.err" | tr -d '\r') || { cat "$work/info.err" >&2; fail "$exe --info"; }
[ "$out" = "Prozel 1.2, screens: 1" ] || fail "--info printed '$out'"
out=$("$wine_run" "$exe" --table 2>"$work/table.err" | tr -d '\r') || { cat "$work/table.err" >&2; fail "$exe --table"; }
[ "$out" = $'Interval 0: 0 ticks\nthrowing hook: the loop went on\nafter Terminate: 1 tick' ] ||
  fail "--table printed '$out'"
out=$(timeout 120 "$wine_run" "$exe" --close 2>"$work/close.err" | tr -d '\r') || {
  cat "$work/close.err" >&2
  fail "$exe --close"
}
grep -q "^closed after 10 ticks$" <<<"$out" || fail "--close printed '$out'"
echo "windows package: the example found Prozel in $prefix, built, and ran under Wine"
