# shellcheck shell=bash
# shellcheck disable=SC2034 # failed, keep_going, work and libdir are for the script
# Sourced by the shell tests, by a path relative to the script itself, so it
# is found wherever ctest runs it:
#   . "$(dirname "$0")/../support/shell.sh"
#
#   make_work NAME          $work: a new folder, removed when the script exits
#   fail TEXT...            "FAIL: TEXT" on standard error, then exit 1; after
#                           keep_going=1 the script goes on, and its
#                           `exit $failed` at the end gives 1
#   step NAME COMMAND...    runs COMMAND with its output in $work/NAME.log,
#                           shown when it fails
#   install_build BUILD PREFIX
#                           installs BUILD into PREFIX as step "install" and
#                           sets libdir to the build's library folder (lib,
#                           or lib/x86_64-linux-gnu, ...)

failed=0
keep_going=0

# NAME.XXXXXX in TMPDIR (or /tmp). The EXIT trap is this file's: a script
# that cleans up more keeps a trap of its own instead.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || { echo "FAIL: no temporary folder for $1" >&2; exit 1; }
  trap 'rm -rf "$work"' EXIT
}

fail() {
  echo "FAIL: $*" >&2
  failed=1
  [ "$keep_going" = 1 ] || exit 1
}

step() {
  local log=$work/$1.log
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$*"; }
}

install_build() {
  step install cmake --install "$1" --prefix "$2"
  libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$1/CMakeCache.txt")
}
