#!/usr/bin/env bash
# The Windows package as a Windows program outside this repository uses it,
# from the install (into a fresh prefix) and from the zip (made by CPack and
# unpacked into a folder with a space and Polish letters), each found only
# through CMAKE_PREFIX_PATH and the toolchain file each holds:
# - what each holds, and that the zip holds what its README.txt names;
# - each component alone and all together (tests/package/components),
#   configured, cross-built and run under Wine;
# - the zip's examples, built by their CMakeLists.txt and run under Wine;
# - the outside example (install): its report, the form library's answers
#   to three questions of the loop, then a window that draws and closes;
# - the guide: its first form built by its Windows CMake commands and by its
#   plain g++ line, exactly as printed, and run (install and zip); every
#   other C++ block compiled against the install, and each whole program
#   among them run under Wine (tests/package/snippets.sh says how).
#   windows_package_test.sh WIN_BUILD_DIR SOURCE_DIR WINE_RUN
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
. "$(dirname "$0")/snippets.sh"
. "$(dirname "$0")/../e2e/boxes.sh"
win=$1
src=$2
wine_run=$3
make_work prozel-windows-package
prefix=$work/prefix
jobs=${PROZEL_JOBS:-$(nproc)}
mingw=x86_64-w64-mingw32-g++-posix

[ -f "$win/CMakeCache.txt" ] || fail "$win is not a cross build (run the Windows stage first)"
[ -n "${DISPLAY:-}" ] || fail "needs an X display (tests/run-with-x.sh)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win/CMakeCache.txt")
step install cmake --install "$win" --prefix "$prefix"
for f in include/Prozel/Prozel.h include/Prozel/Forms.h include/Prozel/Teksturowanie.h include/Prozel/ProzelVersion.h \
         include/Prozel/GLProc.h lib/libprozel.a lib/libprozel_platform.a lib/libprozel_winmain.a \
         lib/libprozel_teksturowanie.a lib/libprozel_texture_decoder.a \
         lib/cmake/Prozel/ProzelConfig.cmake lib/cmake/Prozel/ProzelTargets.cmake lib/cmake/Prozel/mingw-w64-x86_64.cmake \
         doc/guide.md doc/examples/CMakeLists.txt doc/examples/own_form/main.cpp; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# Windows files only: the program beside its textures, the read-me and the
# licence at the top; nothing for a Linux desktop.
for f in bin/prozel-demo.exe bin/tekstura1.bmp bin/tekstura2.bmp bin/tekstura3.bmp README.txt LICENSE.txt; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$prefix/share" ] || fail "the Windows install has a share/ folder: $(find "$prefix/share" | head -5)"
[ ! -e "$prefix/doc/examples/outside" ] || fail "the package test's own example is installed"
# The installed guide's links to the examples lead to the installed ones.
links=$(grep -o '](examples/[^)]*)' "$prefix/doc/guide.md" | sed 's/^](//; s/)$//')
[ -n "$links" ] || fail "the installed guide has no link to an example"
while read -r l; do [ -f "$prefix/doc/$l" ] || fail "the installed guide links to $l, which is not installed"; done <<<"$links"
! grep -q '](\.\./examples/' "$prefix/doc/guide.md" || fail "the installed guide links to ../examples/"

# The zip, unpacked as a Windows user's Downloads may be named.
step cpack bash -c "cd '$win' && cpack -G ZIP -B '$work/cpack'"
zip=$work/cpack/prozel-$version-win64.zip
[ -f "$zip" ] || fail "$zip was not made"
mkdir -p "$work/Pobrane pliki – żółw"
unzip -q "$zip" -d "$work/Pobrane pliki – żółw"
zipped="$work/Pobrane pliki – żółw/prozel-$version-win64"
# What the read-me's table for programmers names is there.
named=$(tr -d '\r' <"$zipped/README.txt" | sed -n 's/^  \([a-z][^ ]*\) .*/\1/p' | tr '\\' '/')
[ "$(wc -l <<<"$named")" -ge 5 ] || fail "README.txt names too little: $named"
while read -r p; do [ -e "$zipped/$p" ] || fail "README.txt names $p, which the zip does not hold"; done <<<"$named"
for p in lib/cmake/Prozel/mingw-w64-x86_64.cmake doc/guide.md doc/examples/CMakeLists.txt; do
  [ -f "$zipped/$p" ] || fail "the zip has no $p"
done
tr -d '\r' <"$zipped/README.txt" | grep -q "MSVC .*cannot use them" || fail "README.txt does not say MSVC cannot use the libraries"

# run_exe EXE EXPECTED_STATUS [ARG...]: EXE under Wine from a folder of its
# own; its output is in $out.
run_exe() {
  local exe=$1 expected=$2 d rc=0
  shift 2
  d=$(mktemp -d "$work/run.XXXXXX")
  (cd "$d" && timeout 120 "$wine_run" "$exe" "$@") >"$d/out" 2>"$d/err" </dev/null || rc=$?
  out=$(tr -d '\r' <"$d/out")
  [ "$rc" -eq "$expected" ] || { cat "$d/err" >&2; fail "$(basename "$exe") $*: status $rc, not $expected; printed '$out'"; }
}

# Each component alone and all together, from the install and the zip.
for where in install zip; do
  if [ "$where" = install ]; then root=$prefix; else root=$zipped; fi
  for c in texture_decoder teksturowanie platform winmain prozel all; do
    b=$work/components-$where-$c
    step "configure-$where-$c" cmake -S "$src/tests/package/components" -B "$b" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/lib/cmake/Prozel/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$root" \
      -DPROZEL_COMPONENT="$c"
    grep -q "^Prozel_DIR:PATH=$root/lib/cmake/Prozel$" "$b/CMakeCache.txt" || fail "$where, $c: Prozel was not found in $root"
    step "build-$where-$c" cmake --build "$b" -j"$jobs"
    case $c in
      winmain)
        run_exe "$b/winmain.exe" 7 "a b" c
        [ "$out" = "[a b][c]" ] || fail "$where, winmain printed '$out'"
        ;;
      all) run_exe "$b/together.exe" 0 ;;
      *) run_exe "$b/$c.exe" 0 ;;
    esac
    echo "$where, $c: $out"
  done
done

# The zip's examples, built against it by their own CMakeLists.txt and run.
step configure-examples cmake -S "$zipped/doc/examples" -B "$work/examples" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$zipped/lib/cmake/Prozel/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$zipped"
step build-examples cmake --build "$work/examples" -j"$jobs"
for e in own-form picture-viewer stop-start camera; do
  d=$work/example-$e
  mkdir -p "$d"
  cp "$src/demo/tekstura1.bmp" "$d/kwadrat.bmp"
  # The camera example's caption is its reading (run_snippet reads this).
  # shellcheck disable=SC2034
  snippet_title="Prozel, OpenGL "
  # shellcheck disable=SC2034
  [ "$e" != camera ] || snippet_title="R="
  run_snippet "$d" "$wine_run" "$work/examples/prozel-example-$e.exe"
done
unset snippet_title
echo "zip: the four examples built and ran"

# The outside example, against the install.
step configure cmake -S "$src/examples/outside" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$prefix"
grep -q "Prozel_DIR:PATH=$prefix/lib/cmake/Prozel" "$work/build/CMakeCache.txt" || fail "Prozel was not found in $prefix"
step build cmake --build "$work/build" -j"$jobs"
flags=$work/build/CMakeFiles/prozel-outside.dir/flags.make
! grep -q -- "$src" "$flags" || fail "the example's flags reach into the source tree"
! grep -q -- "-include" "$flags" || fail "the example is built with a forced include"
exe=$work/build/prozel-outside.exe
run_exe "$exe" 0 --info
[ "$out" = "Prozel $version, screens: 1" ] || fail "--info printed '$out'"
run_exe "$exe" 0 --table
[ "$out" = $'Interval 0: 0 ticks\nthrowing hook: the loop went on\nafter Terminate: 1 tick' ] || fail "--table printed '$out'"
run_exe "$exe" 0 --close
grep -q "^closed after 10 ticks$" <<<"$out" || fail "--close printed '$out'"

# The guide's blocks: the Windows section's commands are run as printed,
# with $HOME/prozel-windows the install or the unpacked zip.
guide=$work/guide
mkdir -p "$guide"
split_snippets "$src/doc/guide.md" guide "$guide"
cmake_commands=$(grep -l -- '-S kwadrat' "$guide"/guide-*.sh) || fail "the guide has no CMake commands for Windows"
gxx_line=$(grep -l -- "$mingw" "$guide"/guide-*.sh) || fail "the guide has no g++ line for Windows"
win_project=$(grep -l 'WIN32_EXECUTABLE' "$guide"/guide-*.cmake) || fail "the guide has no Windows project file"
first_form=$guide/guide-01.cpp
grep -q 'WinMain(' "$first_form" || fail "the guide's first block is not the first form"
for where in install zip; do
  if [ "$where" = install ]; then root=$prefix; else root=$zipped; fi
  home=$work/home-$where
  mkdir -p "$home/kwadrat"
  ln -s "$root" "$home/prozel-windows"
  cp "$win_project" "$home/kwadrat/CMakeLists.txt"
  cp "$first_form" "$home/kwadrat/main.cpp"
  step "guide-cmake-$where" env HOME="$home" bash -euc "cd '$home' && . '$cmake_commands'"
  step "guide-g++-$where" env HOME="$home" bash -euc "cd '$home/kwadrat' && . '$gxx_line'"
  for exe in "$home/build-kwadrat-win/kwadrat.exe" "$home/kwadrat/kwadrat.exe"; do
    d=$(mktemp -d "$work/kwadrat.XXXXXX")
    cp "$src/demo/tekstura1.bmp" "$d/kwadrat.bmp"
    run_snippet "$d" "$wine_run" "$exe"
  done
  echo "guide, $where: the first form built with CMake and with g++, and both ran"
done

# Every C++ block against the install, with the guide's flags; the programs
# linked and run. Linux-only blocks are left out.
export HOME=$work/home-install
count=0
for f in "$guide"/guide-*.cpp; do
  case $f in *.linux.cpp) continue ;; esac
  count=$((count + 1))
  name=$(basename "$f" .cpp)
  if is_program "$f"; then
    # The guide's line, with warnings as errors, for this block.
    sed "s|$mingw|$mingw -Wall -Wextra -Werror|; s| main.cpp | $f |; s|-o kwadrat.exe|-o $guide/$name.exe|" "$gxx_line" >"$guide/$name.sh"
    step "snippet-$name" bash -euc ". '$guide/$name.sh'"
    d=$guide/$name.run
    mkdir -p "$d"
    cp "$src/demo/tekstura1.bmp" "$d/kwadrat.bmp"
    run_snippet "$d" "$wine_run" "$guide/$name.exe"
    echo "guide: $name.cpp built and ran, $(tr -d '\r' <"$d/out" | wc -l) lines of output"
  else
    step "snippet-$name" "$mingw" -std=c++20 -Wall -Wextra -Werror -I"$prefix/include" -c -o "$guide/$name.o" "$f"
  fi
done
[ "$count" -gt 5 ] || fail "only $count C++ blocks in the guide"
echo "windows package: install and zip, every component, the outside example and $count guide blocks built and ran"
