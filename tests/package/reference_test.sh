#!/usr/bin/env bash
# The installed HTML reference: the build installed into a fresh prefix, and
# scripts/check-reference.sh run on what a user finds there, every installed
# header against the installed pages.
#   reference_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
build=$1
src=$2
make_work prozel-reference
install_build "$build" "$work/prefix"
reference=$work/prefix/share/doc/prozel/reference
[ -f "$reference/index.html" ] || fail "the reference is not installed (the doc target was not built)"
n=$(find "$work/prefix/include/Prozel" -name '*.h' | wc -l)
[ "$n" -gt 0 ] || fail "no headers installed"
"$src/scripts/check-reference.sh" "$reference" "$work/prefix/include/Prozel" "$build/doc/reference-warnings.log" ||
  fail "the installed reference"
