#!/usr/bin/env bash
# The demo with texture files that fail, as a user meets them:
#
#   demo_reasons_e2e.sh DEMO reasons   a PNG named tekstura1.bmp, a 2-bit
#                                      bitmap and a missing file
#   demo_reasons_e2e.sh DEMO hostile   a FIFO with no writer, an RLE bitmap
#                                      of 1080 bytes claiming a gigabyte, and
#                                      a link to /dev/zero
#
# Each file gives the system's box (answered with Return) and one line on
# standard error with its own reason; then the window shows, soon and without
# the memory a bomb would take. Skips (77) without xdotool or a display.
set -u
demo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mode=$2
here=$(cd "$(dirname "$0")" && pwd)

command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 77; }
command -v xwininfo >/dev/null || { echo "xwininfo is not installed"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no display (run under tests/run-with-x.sh)"; exit 77; }

. "$here/../e2e/textures.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/prozel-reasons.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
case $mode in
  reasons)
    make_reason_textures "$tmp"
    want=('prozel: texture "tekstura1.bmp": not a Windows bitmap: it is a PNG file'
          'prozel: texture "tekstura2.bmp": unsupported bitmap kind: 2 bits per pixel'
          'prozel: texture "tekstura3.bmp": not found') ;;
  hostile)
    make_hostile_textures "$tmp"
    want=('prozel: texture "tekstura1.bmp": not a regular file: a FIFO'
          'prozel: texture "tekstura2.bmp": too large for its file: 16384 x 16384 pixels needing 1073741824 bytes, claimed by a file of 1080'
          'prozel: texture "tekstura3.bmp": not a regular file: a character device') ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

fail() {
  echo "FAIL: $*"
  echo "--- the demo's standard error:"
  cat "$tmp/err"
  exit 1
}

(cd "$tmp" && exec "$demo") >"$tmp/out" 2>"$tmp/err" </dev/null &
pid=$!
start=$SECONDS

. "$here/../e2e/boxes.sh"
answer_boxes_until_window "$pid" 60
case $? in
  1) fail "no main window after 60 s ($boxes boxes answered)" ;;
  2) fail "the demo ended before showing its window" ;;
esac
[ "$boxes" -eq 3 ] || fail "$boxes boxes answered, expected 3"
# The bombs would take gigabytes; the demo alone takes about a hundred MiB.
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
[ "${peak_kb:-0}" -lt $((512 * 1024)) ] || fail "the demo peaked at $((peak_kb / 1024)) MiB"

mapfile -t lines < <(grep '^prozel: texture ' "$tmp/err")
[ "${#lines[@]}" -eq 3 ] || fail "${#lines[@]} reason lines, expected 3"
for i in 0 1 2; do
  [ "${lines[$i]}" = "${want[$i]}" ] || fail "line $((i + 1)): '${lines[$i]}', expected '${want[$i]}'"
done

escape_and_wait "$pid" "$wid" 30
[ -n "$status" ] && pid=
[ -z "$pid" ] || fail "the demo did not end within 30 s of Escape"
[ "$status" -eq 0 ] || fail "the demo exited with status $status"
echo "PASS: $mode, 3 boxes, 3 reasons, peak $((peak_kb / 1024)) MiB, window after $((SECONDS - start)) s"
