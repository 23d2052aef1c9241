#!/usr/bin/env bash
# Runs the demo under a private X server for DURATION with random keys, drags
# and wheel steps from xdotool, and reports its resident memory every minute
# and how much it grew after the first minute.
#
#   bench/soak/soak.sh [DURATION]     e.g. 30m (the default), 90s, 1h
#
# Environment:
#   PROZEL_DEMO=PATH      the demo binary (default: build/demo/prozel-demo)
#   PROZEL_SOAK_SEED=N    seed of the input sequence (default: from the clock)
#   PROZEL_SOAK_INPUT=... which kinds of input to send, a subset of
#                         "keys drags wheel return" (default: all four)
#   PROZEL_SOAK_KEYS=...  the keys to choose from, as xdotool names them
#                         (default: the demo's commands and a few others)
#
# Mesa compiles and keeps shaders for every combination of GL state it meets:
# the demo's keys switch eight lights, blending, smoothing, fog, texturing and
# the room, thousands of combinations, so with keys in the mix RSS rises until
# that cache is full. PROZEL_SOAK_INPUT="drags wheel return" or a few
# PROZEL_SOAK_KEYS measure the program itself.
#
# Exit status: 0 when the demo survived and grew by less than 1 MiB after the
# first minute, 1 when it died, 3 when it grew more.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ -z "${PROZEL_SOAK_INNER:-}" ]; then
  export PROZEL_SOAK_INNER=1
  exec "$root/tests/run-with-x.sh" "$0" "$@"
fi

duration=${1:-30m}
case $duration in
  *h) seconds=$((${duration%h} * 3600)) ;;
  *m) seconds=$((${duration%m} * 60)) ;;
  *s) seconds=${duration%s} ;;
  *) seconds=$duration ;;
esac
demo=${PROZEL_DEMO:-$root/build/demo/prozel-demo}
# The demo runs in a scratch folder, so a relative name is taken from here.
case $demo in /*) ;; *) demo=$PWD/$demo ;; esac
seed=${PROZEL_SOAK_SEED:-$(date +%s)}
input=" ${PROZEL_SOAK_INPUT:-keys drags wheel return} "
RANDOM=$seed
[ -x "$demo" ] || { echo "soak: no demo at $demo (build first)" >&2; exit 2; }

. "$root/tests/e2e/textures.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/prozel-soak.XXXXXX")
make_textures "$tmp"
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

(cd "$tmp" && exec "$demo") >"$tmp/demo.out" 2>"$tmp/demo.err" </dev/null &
pid=$!

wid=
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || { echo "soak: the demo showed no window" >&2; cat "$tmp/demo.err" >&2; exit 1; }
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus "$wid" 2>/dev/null

width=0 height=0
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
  width=${WIDTH:-0} height=${HEIGHT:-0}
}
geometry

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null; }
alive() { kill -0 "$pid" 2>/dev/null && [ -e "/proc/$pid/status" ] && ! grep -q '^State:.*Z' "/proc/$pid/status"; }

# Keys the demo acts on, and a few it ignores; not Escape (closes) or F1
# (opens a box that would swallow the input). Return toggles maximised and
# is sent rarely.
keys=(0 1 2 3 4 5 6 7 8 9 a b m n t q plus minus equal Left Right Up Down space x shift+a ctrl+b alt+m shift+t)
[ -n "${PROZEL_SOAK_KEYS:-}" ] && read -r -a keys <<<"$PROZEL_SOAK_KEYS"

# A random point inside the client area, into px and py. (No process
# substitution here: bash can lose track of those and hang in wait.)
point() {
  px=$((RANDOM % (width > 2 ? width - 2 : 1) + 1))
  py=$((RANDOM % (height > 2 ? height - 2 : 1) + 1))
}

drag() {
  local button=$1 i
  point
  xdotool mousemove --window "$wid" "$px" "$py" mousedown "$button"
  for i in $(seq $((RANDOM % 8 + 2))); do
    point
    xdotool mousemove --window "$wid" "$px" "$py"
  done
  xdotool mouseup "$button"
}

# A maximised window has bigger buffers: take every reading restored, after
# the frames in flight are done.
maximized() { xprop -id "$wid" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
settle() {
  if maximized; then
    xdotool key Return
    for _ in $(seq 40); do maximized || break; sleep 0.05; done
    geometry
  fi
  sleep 0.5
}

echo "soak: $duration (${seconds}s), seed $seed, demo pid $pid"
start=$SECONDS
next_report=60
first=
last=
actions=0
status=0
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  if ! alive; then
    echo "soak: the demo died after $((SECONDS - start))s" >&2
    wait "$pid"; echo "soak: exit status $?" >&2
    tail -n 20 "$tmp/demo.err" >&2
    pid=
    exit 1
  fi
  kind=
  until [[ -n $kind && $input == *" $kind "* ]]; do
    r=$((RANDOM % 100))
    if [ "$r" -lt 45 ]; then
      kind=keys
    elif [ "$r" -lt 70 ]; then
      kind=drags
    elif [ "$r" -lt 99 ]; then
      kind=wheel
    else
      kind=return
    fi
  done
  case $kind in
    keys) xdotool key "${keys[RANDOM % ${#keys[@]}]}" ;;
    drags) drag $((RANDOM % 3 ? 1 : 3)) ;;
    wheel)
      point
      xdotool mousemove --window "$wid" "$px" "$py" click --repeat $((RANDOM % 5 + 1)) --delay 1 $((RANDOM % 2 + 4))
      ;;
    return)
      xdotool key Return
      sleep 0.3
      geometry
      ;;
  esac
  actions=$((actions + 1))
  sleep 0.0$((RANDOM % 5))
  if [ $((SECONDS - start)) -ge "$next_report" ]; then
    settle
    last=$(rss_kib)
    [ -n "$first" ] || first=$last
    echo "minute $((next_report / 60)): RSS ${last} KiB, ${actions} actions"
    next_report=$((next_report + 60))
  fi
done

settle
last=$(rss_kib)
[ -n "$first" ] || first=$last
growth=$((last - first))
echo "soak: $actions actions; RSS after the first minute ${first} KiB, at the end ${last} KiB, growth ${growth} KiB"

# The run ends as a user ends it; the demo must close cleanly.
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool key Escape
for _ in $(seq 100); do alive || break; sleep 0.05; done
if alive; then
  echo "soak: the demo did not close on Escape" >&2
  status=1
else
  wait "$pid"; rc=$?
  pid=
  [ "$rc" -eq 0 ] || { echo "soak: the demo exited with $rc" >&2; status=1; }
fi
if [ "$status" -eq 0 ] && [ "$growth" -ge 1024 ]; then
  echo "soak: growth ${growth} KiB is over the 1 MiB goal" >&2
  status=3
fi
exit "$status"
