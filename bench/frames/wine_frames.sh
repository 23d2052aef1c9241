#!/usr/bin/env bash
# The Windows build's CPU per frame under Wine, its process and the
# wineserver together, beside the Linux build's, at the sizes frame_bench
# uses; alternated runs, medians. Each run starts the demo in the folder with
# the shipped textures, sets its window's size, waits two seconds and reads
# the CPU over SECONDS. The Windows build's frames are its wglSwapBuffers
# calls in Wine's trace (one line each, written to a file); the Linux
# build's are counted by frame_probe.
#   PROZEL_X_SCREEN=4000x2400x24 tests/run-with-x.sh bench/frames/wine_frames.sh [RUNS [SECONDS [SIZES [EXE]]]]
# SIZES: as 640x480,3840x2160 (the three by default); EXE: another Windows
# build of the demo. Needs build/ and build-win/ built.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
seconds=${2:-5}
sizes=${3:-640x480,1920x1080,3840x2160}
exe=${4:-$root/build-win/demo/prozel-demo.exe}
linux=$root/build/demo/prozel-demo
probe=$root/build/bench/frames/libframe_probe.so
export WINEPREFIX=${PROZEL_WINEPREFIX:-$root/build-win/wineprefix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine64 || command -v wine)
hz=$(getconf CLK_TCK)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/prozel-wine-frames.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi

ticks() { # CPU clock ticks of the processes given, all their threads
  local sum=0 p f
  for p in "$@"; do
    f=$(sed 's/.*) //' "/proc/$p/stat" 2>/dev/null) || continue
    set -- $f
    sum=$((sum + ${12} + ${13}))
  done
  echo "$sum"
}
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# One run of the Windows build: milliseconds of CPU a frame.
windows_run() {
  local w=$1 h=$2 log=$tmp/trace.log pid wid server a b fa fb
  cd "$root/demo"
  WINEDEBUG=-all,trace+wgl "$wine" "$exe" >/dev/null 2>"$log" &
  pid=$!
  cd - >/dev/null
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name '^Prozel, OpenGL' 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  server=$(pgrep -n -x wineserver64 || pgrep -n -x wineserver)
  if [ -n "$wid" ]; then
    xdotool windowsize "$wid" "$w" "$h"
    sleep 2
    fa=$(grep -c wglSwapBuffers "$log")
    a=$(ticks "$pid" "$server")
    sleep "$seconds"
    b=$(ticks "$pid" "$server")
    fb=$(grep -c wglSwapBuffers "$log")
    echo "$b $a $fb $fa" | awk -v hz="$hz" '$3 > $4 {printf "%.3f\n", 1000 * ($1 - $2) / hz / ($3 - $4)}'
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  wineserver -k 2>/dev/null
  wineserver --wait 2>/dev/null
}

# One run of the Linux build, the same way.
linux_run() {
  local w=$1 h=$2 page=$tmp/counter pid a b fa fb
  head -c 16 /dev/zero >"$page"
  (cd "$root/demo" && LD_PRELOAD=$probe PROZEL_FRAME_COUNTER=$page PROZEL_FRAME_SIZE=${w}x$h exec "$linux") &
  pid=$!
  sleep 4
  fa=$(od -An -tu8 -N8 "$page" | tr -d ' ')
  a=$(ticks "$pid")
  sleep "$seconds"
  b=$(ticks "$pid")
  fb=$(od -An -tu8 -N8 "$page" | tr -d ' ')
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$b $a $fb $fa" | awk -v hz="$hz" '$3 > $4 {printf "%.3f\n", 1000 * ($1 - $2) / hz / ($3 - $4)}'
}

echo "CPU per frame, Windows build under Wine (process + wineserver) and Linux build, median of $runs alternated runs of $seconds s:"
for size in ${sizes//,/ }; do
  w=${size%x*} h=${size#*x}
  : >"$tmp/win" && : >"$tmp/lin"
  for _ in $(seq "$runs"); do
    windows_run "$w" "$h" >>"$tmp/win"
    linux_run "$w" "$h" >>"$tmp/lin"
  done
  mw=$(median <"$tmp/win") ml=$(median <"$tmp/lin")
  echo "  $size: Windows $mw ms, Linux $ml ms, Windows / Linux $(awk -v a="$mw" -v b="$ml" 'BEGIN {printf "%.3f", (b > 0 ? a / b : 0)}')"
  echo "    runs, Windows: $(tr '\n' ' ' <"$tmp/win")"
  echo "    runs, Linux:   $(tr '\n' ' ' <"$tmp/lin")"
done
