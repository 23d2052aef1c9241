#!/bin/sh
# Installs the build into a fresh prefix and builds the outside example
# against the installed package, as a program outside this repository would.
#   install_test.sh BUILD_DIR EXAMPLE_SOURCE_DIR
set -eu
build=$1
example=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/prozel-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
# Only the prefix tells it where Prozel is; nothing of the build tree leaks in.
cmake -S "$example" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j4 >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
test -x "$work/build/prozel-outside"
# Its headers come from the prefix, not from the source tree.
grep -q -- "$work/prefix/include/Prozel" "$work/build/CMakeFiles/prozel-outside.dir/flags.make" || {
  echo "the example does not compile against the installed headers" >&2
  exit 1
}
echo "built $work/build/prozel-outside against $work/prefix"
