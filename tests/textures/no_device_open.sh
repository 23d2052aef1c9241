#!/usr/bin/env bash
# No texture named after a device, a FIFO or a kernel file is ever opened:
# the loader refuses each by its name, which strace sees as no open of it.
# A bitmap beside them is opened and loaded, so a trace that misses opens
# fails too.
#   no_device_open.sh LOAD_PROBE
# Skips (77) where strace is missing or may not trace.
set -u
probe=$1
command -v strace >/dev/null || { echo "strace is not installed (scripts/deps.sh test)"; exit 77; }
strace -qq -e trace=none true 2>/dev/null || { echo "strace may not trace here"; exit 77; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/prozel-noopen.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# A 1 x 1 24-bit bitmap, white.
printf 'BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\xff\xff\xff\0' >"$tmp/ok.bmp"
mkfifo "$tmp/fifo.bmp"
names=("$tmp/fifo.bmp")
for dev in /dev/ptmx /dev/tty /dev/ttyS0 /dev/zero; do
  [ -c "$dev" ] || continue
  link=$tmp/$(basename "$dev").bmp
  ln -s "$dev" "$link"
  names+=("$link" "$dev")
done
names+=(/proc/self/status)
ln -s /proc/cpuinfo "$tmp/cpuinfo.jpg"
names+=("$tmp/cpuinfo.jpg")

# LeakSanitizer cannot work under ptrace: a sanitized probe runs without it.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  strace -f -qq -e trace=open,openat,openat2,creat -o "$tmp/trace" "$probe" "$tmp/ok.bmp" "${names[@]}" >"$tmp/out" 2>&1
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
grep -qxF "$tmp/ok.bmp: loaded" "$tmp/out" || fail "the bitmap did not load"
grep -qF "\"$tmp/ok.bmp\"" "$tmp/trace" || fail "the trace shows no open of the bitmap"
for name in "${names[@]}"; do
  grep -qF "\"$name\"" "$tmp/trace" && fail "$name was opened: $(grep -F "\"$name\"" "$tmp/trace")"
  case $name in
    /proc/* | *cpuinfo*) want="not a stored file: the proc file system" ;;
    *fifo*) want="not a regular file: a FIFO" ;;
    *) want="not a regular file: a character device" ;;
  esac
  grep -qxF "$name: $want" "$tmp/out" || fail "$name: wanted \"$want\""
done
[ $status = 0 ] && echo "none of ${#names[@]} special names was opened" || cat "$tmp/out"
exit $status
