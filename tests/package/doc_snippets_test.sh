#!/usr/bin/env bash
# Builds every code snippet of README.md and doc/guide.md against a fresh
# Linux install (tests/package/windows_package_test.sh builds them for
# Windows): each ```cpp block is a translation unit of its own, compiled with
# the package's pkg-config flags and, when it has WinMain or main, linked
# into a program; each ```cmake block is a project built with the first
# WinMain program of its document as main.cpp.
# With "run" (under X), each program of the guide is then run from a folder
# holding kwadrat.bmp, as tests/package/snippets.sh's run_snippet says.
#   doc_snippets_test.sh BUILD_DIR SOURCE_DIR CXX [run]
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
. "$(dirname "$0")/snippets.sh"
build=$1
src=$2
cxx=$3
mode=${4:-build}
make_work prozel-snippets
if [ "$mode" = run ]; then
  [ -n "${DISPLAY:-}" ] || fail "run needs an X display (tests/run-with-x.sh)"
  . "$(dirname "$0")/../e2e/boxes.sh"
fi

install_build "$build" "$work/prefix"
export PKG_CONFIG_PATH=$work/prefix/$libdir/pkgconfig
flags=$(pkg-config --cflags --libs prozel-teksturowanie prozel)

count=0
for doc in README.md doc/guide.md; do
  name=$(basename "$doc" .md)
  split_snippets "$src/$doc" "$name" "$work"
  main=
  for f in "$work/$name"-*.cpp; do
    [ -e "$f" ] || continue
    count=$((count + 1))
    if is_program "$f"; then
      grep -q 'WinMain(' "$f" && [ -z "$main" ] && main=$f
      # shellcheck disable=SC2086
      "$cxx" -Wall -Wextra -Werror -o "${f%.cpp}" "$f" $flags || fail "$doc: snippet $(basename "$f") does not build"
    else
      # shellcheck disable=SC2086
      "$cxx" -Wall -Wextra -Werror -c -o "${f%.cpp}.o" "$f" $flags || fail "$doc: snippet $(basename "$f") does not compile"
    fi
  done
  for f in "$work/$name"-*.cmake; do
    [ -e "$f" ] || continue
    count=$((count + 1))
    [ -n "$main" ] || fail "$doc: a CMake snippet but no program to build with it"
    d=${f%.cmake}
    mkdir -p "$d"
    cp "$f" "$d/CMakeLists.txt"
    cp "$main" "$d/main.cpp"
    { cmake -S "$d" -B "$d/build" -DCMAKE_PREFIX_PATH="$work/prefix" && cmake --build "$d/build"; } >"$d.log" 2>&1 ||
      { cat "$d.log"; fail "$doc: CMake snippet $(basename "$f") does not build"; }
  done
done
[ "$count" -gt 0 ] || fail "no snippets found"
echo "$count snippets built"

if [ "$mode" = run ]; then
  runs=0
  for f in "$work"/guide-*.cpp; do
    is_program "$f" || continue
    d=${f%.cpp}.run
    mkdir -p "$d"
    cp "$src/demo/tekstura1.bmp" "$d/kwadrat.bmp"
    run_snippet "$d" "${f%.cpp}"
    echo "$(basename "$f"): status 0, $(wc -l <"$d/out") lines of output"
    runs=$((runs + 1))
  done
  [ "$runs" -gt 0 ] || fail "the guide has no program"
  echo "$runs programs of the guide ran"
fi
