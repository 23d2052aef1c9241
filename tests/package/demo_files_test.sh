#!/usr/bin/env bash
# The demo's command line without a display, its desktop entry and its icon.
#   demo_files_test.sh PROZEL_DEMO PROZEL_IKONA SOURCE_DIR
set -uo pipefail
demo=$1
ikona=$2
src=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/prozel-demo-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Runs the demo without any display, so that opening a window would fail.
# expect STATUS STREAM TEXT ARGS...
expect() {
  local status=$1 stream=$2 text=$3
  shift 3
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$demo" "$@") >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "prozel-demo $*: status $got, not $status ($(cat "$work/err"))"
  grep -qF -- "$text" "$work/$stream" || fail "prozel-demo $*: no '$text' on std$stream: $(cat "$work/$stream")"
}
expect 0 out "Użycie: prozel-demo [OPCJA] [FOLDER]" --help
expect 0 out "Użycie: prozel-demo" -h
expect 0 out "Użycie: prozel-demo" some-folder --help
expect 0 out "prozel-demo 1.1" --version
expect 2 err "nieznana opcja --verbose" --verbose
expect 2 err "tylko jeden FOLDER" a b
expect 2 err "pusta nazwa folderu" ""
expect 1 err "$work/no-such-folder" "$work/no-such-folder"
# After -- a name that starts with a dash is a folder.
expect 1 err "-x: " -- -x
[ "$(wc -l <"$work/out")" -eq 0 ] || fail "an error also wrote to stdout"

# The committed icons are what the generator makes of the window icon.
for kind in png ico; do
  "$ikona" "$work/ikona.$kind" || fail "prozel-ikona $kind failed"
  cmp -s "$work/ikona.$kind" "$src/demo/prozel-demo.$kind" ||
    fail "demo/prozel-demo.$kind differs from the window icon; run cmake --build build --target ikona"
done
[ "$(head -c 8 "$src/demo/prozel-demo.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG"

desktop-file-validate "$src/demo/prozel-demo.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=prozel-demo' "$src/demo/prozel-demo.desktop" || fail "the entry does not start prozel-demo"
grep -qx 'Icon=prozel-demo' "$src/demo/prozel-demo.desktop" || fail "the entry does not name the icon"
[ "$failed" -eq 0 ] && echo "demo files: command line, icon and desktop entry as expected"
exit $failed
