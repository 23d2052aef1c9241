#!/usr/bin/env bash
# Builds every code snippet of README.md and doc/guide.md against a fresh
# install: each ```cpp block is a translation unit of its own, compiled with
# the package's pkg-config flags and, when it has WinMain or main, linked
# into a program; each ```cmake block is a project built with the first
# WinMain program of its document as main.cpp.
#   doc_snippets_test.sh BUILD_DIR SOURCE_DIR CXX
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
build=$1
src=$2
cxx=$3
make_work prozel-snippets

install_build "$build" "$work/prefix"
export PKG_CONFIG_PATH=$work/prefix/$libdir/pkgconfig
flags=$(pkg-config --cflags --libs prozel-teksturowanie prozel)

count=0
for doc in README.md doc/guide.md; do
  name=$(basename "$doc" .md)
  # One file per block: NAME-N.cpp or NAME-N.cmake, numbered in document order.
  awk -v dir="$work" -v name="$name" '
    /^```(cpp|cmake)[[:space:]]*$/ { n++; ext = substr($0, 4); sub(/[[:space:]]+$/, "", ext);
                                     out = sprintf("%s/%s-%02d.%s", dir, name, n, ext); next }
    /^```/ { out = ""; next }
    out != "" { print > out }
  ' "$src/$doc"
  main=
  for f in "$work/$name"-*.cpp; do
    [ -e "$f" ] || continue
    count=$((count + 1))
    if grep -qE 'WinMain\(|int main\(' "$f"; then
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
