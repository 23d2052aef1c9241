#!/usr/bin/env bash
# The demo from start to Escape under valgrind's memcheck, as a user runs it:
#
#   valgrind_demo.sh DEMO textures   with its three texture files
#   valgrind_demo.sh DEMO missing    with none: three real boxes, each
#                                    answered with Return
#
# Fails on any memcheck error (invalid access, uninitialised value, a
# definitely or possibly lost block) that the suppressions next to this
# script do not name, in the demo or in a box's child process; skips (77)
# without valgrind or a display.
set -u
demo=$1
mode=$2
here=$(cd "$(dirname "$0")" && pwd)
supp=$here/../valgrind.supp

command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no display (run under tests/run-with-x.sh)"; exit 77; }

. "$here/textures.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/prozel-vg.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir "$tmp/run"
case $mode in
  textures) make_textures "$tmp/run"; want_boxes=0 ;;
  missing) want_boxes=3 ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

fail() {
  echo "FAIL: $*"
  echo "--- valgrind and the demo's stderr (last 200 lines):"
  tail -n 200 "$tmp/err"
  exit 1
}

# One llvmpipe thread: memcheck serialises threads anyway, and fewer make the
# run several times faster.
(cd "$tmp/run" && LP_NUM_THREADS=0 exec valgrind --error-exitcode=99 --keep-debuginfo=yes \
   --leak-check=full --show-leak-kinds=definite,possible --errors-for-leak-kinds=definite,possible \
   --num-callers=40 --gen-suppressions=all --suppressions="$supp" "$demo") \
  >"$tmp/out" 2>"$tmp/err" </dev/null &
pid=$!
vgpid=$pid

# A box is a window titled exactly as the application; xdotool's name search
# misses windows inside a frame, the tree listing does not.
# Until the main window shows: each box (titled as the application) is
# answered as soon as it is up. The demo draws nothing before its boxes are
# answered, so the boxes come one by one.
. "$here/boxes.sh"
answer_boxes_until_window "$pid" 180
case $? in
  1) fail "no main window after 180 s ($boxes boxes answered)" ;;
  2) fail "the demo ended before showing its window" ;;
esac
[ "$boxes" -eq "$want_boxes" ] || fail "$boxes boxes answered, expected $want_boxes"

# A few seconds of frames, with the rotation turning, then Escape.
sleep 2
escape_and_wait "$pid" "$wid" 60
[ -n "$status" ] && pid=
[ -n "$status" ] || fail "the demo did not end within 60 s of Escape"

# The demo's own summary counts every error, leaks included. A box runs in a
# forked copy of the demo that ends with _exit: what it "leaks" is the
# parent's memory seen without the parent's other threads, so in those copies
# only access and definedness errors count.
summary=$(grep "^==$vgpid== ERROR SUMMARY:" "$tmp/err")
[ -n "$summary" ] || fail "valgrind printed no summary for the demo"
case $summary in *"ERROR SUMMARY: 0 errors"*) ;; *) fail "memcheck found errors in the demo: $summary" ;; esac
child_errors=$(grep -E '^==[0-9]+== (Invalid (read|write|free)|Conditional jump|Use of uninitialised|Syscall param|Mismatched free|Source and destination overlap|Argument .* of function)' "$tmp/err" |
               grep -v "^==$vgpid==")
[ -z "$child_errors" ] || fail "memcheck found errors in a box's process: $child_errors"
[ "$status" -eq 0 ] || fail "the demo exited with status $status"
echo "$summary"
echo "PASS: $mode, $boxes boxes"
