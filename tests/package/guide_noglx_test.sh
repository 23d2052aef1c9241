#!/usr/bin/env bash
# The guide's first form, built against a fresh install exactly as the guide
# prints it, on an X server without GLX and with a window manager: its two
# boxes come, it does not crash, and Escape ends it with status 0.
#   guide_noglx_test.sh BUILD_DIR SOURCE_DIR CXX
# It starts its own server (tests/run-with-x.sh with PROZEL_X_GLX=0).
set -euo pipefail
if [ -z "${PROZEL_GUIDE_INNER:-}" ]; then
  build=$1
  src=$2
  cxx=$3
  work=$(mktemp -d "${TMPDIR:-/tmp}/prozel-noglx.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
  libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
  # The first C++ block of the guide.
  awk '/^```cpp[[:space:]]*$/ { if (++n == 1) on = 1; next } /^```/ { on = 0 } on' "$src/doc/guide.md" >"$work/main.cpp"
  grep -q 'MaKontekstGrafiki' "$work/main.cpp" || { echo "FAIL: the guide's first form does not check its context"; exit 1; }
  # shellcheck disable=SC2046
  "$cxx" -o "$work/kwadrat" "$work/main.cpp" \
    $(PKG_CONFIG_PATH=$work/prefix/$libdir/pkgconfig pkg-config --cflags --libs prozel-teksturowanie prozel)
  cp "$src/demo/tekstura1.bmp" "$work/kwadrat.bmp"
  PROZEL_GUIDE_INNER=1 PROZEL_X_GLX=0 "$src/tests/run-with-x.sh" bash ${PROZEL_TRACE:+-x} "$0" "$work"
  exit $?
fi

# xdotool fails now and then while windows come and go; the loop retries.
set +e +o pipefail
work=$1
fail() {
  echo "FAIL: $*"
  echo "--- the program's standard error:"
  cat "$work/err"
  exit 1
}
xdpyinfo 2>/dev/null | grep -q GLX && fail "the server has GLX"
(cd "$work" && exec ./kwadrat) >"$work/out" 2>"$work/err" </dev/null &
pid=$!
start=$SECONDS

# A box is a window titled as the application; xdotool's name search misses
# windows inside a frame, the tree listing does not.
box_window() { xwininfo -root -tree 2>/dev/null | awk '$2 == "\"prozel\":" { print $1; exit }'; }
boxes=0
wid=
while [ -z "$wid" ]; do
  [ $((SECONDS - start)) -lt 60 ] || fail "no main window after 60 s ($boxes boxes answered)"
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "the program ended before showing its window"; }
  wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  box=$(box_window)
  if [ -n "$box" ]; then
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    sleep 0.3
    xdotool key --clearmodifiers Return
    boxes=$((boxes + 1))
    for _ in $(seq 100); do
      [ "$(box_window)" = "$box" ] || break
      sleep 0.1
    done
  fi
  sleep 0.1
done
[ "$boxes" -eq 2 ] || fail "$boxes boxes answered, expected the pixel format's and the context's"
title=$(xdotool getwindowname "$wid")
[ "$title" = "Prozel, OpenGL " ] || fail "the caption is '$title'"
sleep 0.5  # frames and ticks go on without a context
kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; fail "the program ended by itself, status $status"; }
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
sleep 0.3
xdotool key --clearmodifiers Escape
status=
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; break; }
  sleep 0.1
done
[ -n "$status" ] || fail "the program did not end within 30 s of Escape"
[ "$status" -eq 0 ] || fail "the program exited with status $status"
echo "PASS: 2 boxes, caption '$title', status 0 on Escape"
