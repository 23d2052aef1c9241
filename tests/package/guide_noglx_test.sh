#!/usr/bin/env bash
# The guide's first form, built against a fresh install exactly as the guide
# prints it, on an X server without GLX and with a window manager: its two
# boxes come, it does not crash, and Escape ends it with status 0.
#   guide_noglx_test.sh BUILD_DIR SOURCE_DIR CXX
# It starts its own server (tests/run-with-x.sh with PROZEL_X_GLX=0).
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
if [ -z "${PROZEL_GUIDE_INNER:-}" ]; then
  build=$1
  src=$2
  cxx=$3
  make_work prozel-noglx
  install_build "$build" "$work/prefix"
  # The first C++ block of the guide.
  awk '/^```cpp[[:space:]]*$/ { if (++n == 1) on = 1; next } /^```/ { on = 0 } on' "$src/doc/guide.md" >"$work/main.cpp"
  grep -q 'MaKontekstGrafiki' "$work/main.cpp" || fail "the guide's first form does not check its context"
  # Into the prefix's bin folder, where its boxes' helper is found beside it
  # (the install is not where it was configured to go).
  mkdir -p "$work/prefix/bin"
  # shellcheck disable=SC2046
  "$cxx" -o "$work/prefix/bin/kwadrat" "$work/main.cpp" \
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
(cd "$work" && exec "$work/prefix/bin/kwadrat") >"$work/out" 2>"$work/err" </dev/null &
pid=$!

. "$(dirname "$0")/../e2e/boxes.sh"
answer_boxes_until_window "$pid" 60
case $? in
  1) fail "no main window after 60 s ($boxes boxes answered)" ;;
  2) wait "$pid"; fail "the program ended with status $? before showing its window" ;;
esac
[ "$boxes" -eq 2 ] || fail "$boxes boxes answered, expected the pixel format's and the context's"
title=$(xdotool getwindowname "$wid")
[ "$title" = "Prozel, OpenGL " ] || fail "the caption is '$title'"
sleep 0.5  # frames and ticks go on without a context
kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; fail "the program ended by itself, status $status"; }
escape_and_wait "$pid" "$wid" 30
[ -n "$status" ] || fail "the program did not end within 30 s of Escape"
[ "$status" -eq 0 ] || fail "the program exited with status $status"
echo "PASS: 2 boxes, caption '$title', status 0 on Escape"
