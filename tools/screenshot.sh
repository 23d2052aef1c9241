#!/usr/bin/env bash
# Takes doc/screenshot.png: the demo, run in demo/ with its textures under a
# private X server (tests/run-with-x.sh), captured by xshot once it has been
# turning for a while.
#
#   tools/screenshot.sh [BUILD_DIR] [OUT.png]
#
# BUILD_DIR defaults to build/ and must hold prozel-demo and xshot (built with
# the tests: cmake --build build --target prozel-demo xshot). The cube turns
# all the time, so the picture is taken after PROZEL_SHOT_DELAY seconds
# (default 3.1), when two side faces and the top show; the angle it catches
# depends on how fast the machine draws, so look at the result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/doc/screenshot.png}
case $out in /*) ;; *) out=$PWD/$out ;; esac
demo=$build/demo/prozel-demo
xshot=$build/tests/support/xshot
for f in "$demo" "$xshot"; do
  [ -x "$f" ] || { echo "screenshot: $f is missing; build prozel-demo and xshot first" >&2; exit 1; }
done
mkdir -p "$(dirname "$out")"

export PROZEL_SHOT_DEMO=$demo PROZEL_SHOT_XSHOT=$xshot PROZEL_SHOT_OUT=$out
export PROZEL_SHOT_DIR=$root/demo PROZEL_SHOT_DELAY=${PROZEL_SHOT_DELAY:-3.1}
exec "$root/tests/run-with-x.sh" bash -c '
  set -u
  cd "$PROZEL_SHOT_DIR"
  "$PROZEL_SHOT_DEMO" &
  pid=$!
  trap "kill $pid 2>/dev/null; wait $pid 2>/dev/null" EXIT
  probe=$(mktemp --suffix=.ppm)
  # The first capture only waits for the window to be on the screen.
  "$PROZEL_SHOT_XSHOT" --wait 20 --pid "$pid" "$probe" >/dev/null || exit 1
  rm -f "$probe"
  sleep "$PROZEL_SHOT_DELAY"
  "$PROZEL_SHOT_XSHOT" --pid "$pid" "$PROZEL_SHOT_OUT"
'
