#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, in the prefix of this test
# run: $PROZEL_WINEPREFIX, else a prefix inside the build tree. The prefix is
# made on first use; never the user's own ~/.wine.
#   wine-run.sh [--settle] PROGRAM [ARGUMENT...]
# --settle: returns (with the program's status) only once every process of
# the prefix has ended, the console's host among them, which writes to the
# terminal what the program wrote to its console, after the program itself
# may have ended.
set -eu
settle=
if [ "${1:-}" = --settle ]; then
  settle=1
  shift
fi
prefix=${PROZEL_WINEPREFIX:-$(cd "$(dirname "$0")/../.." && pwd)/build-win/wineprefix}
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot --init >/dev/null 2>&1 || true
  wineserver --wait 2>/dev/null || true
fi
wine=$(command -v wine64 || command -v wine)
[ -n "$settle" ] || exec "$wine" "$@"
status=0
"$wine" "$@" || status=$?
wineserver --wait 2>/dev/null || true
exit $status
