#!/usr/bin/env bash
# The demo's command line without a display, its desktop entry and its icon.
#   demo_files_test.sh PROZEL_DEMO PROZEL_IKONA SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/../support/shell.sh"
demo=$1
ikona=$2
src=$3
make_work prozel-demo-files
keep_going=1

# Runs the demo without any display, so that opening a window would fail,
# in the locale of $lang (LANG; LC_ALL and LC_MESSAGES unset unless given).
# expect STATUS STREAM TEXT ARGS...
lang=(LANG=C)
expect() {
  local status=$1 stream=$2 text=$3
  shift 3
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES -u LANG SDL_VIDEODRIVER=x11 "${lang[@]}" \
    "$demo" "$@") >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "prozel-demo $*: status $got, not $status ($(cat "$work/err"))"
  grep -qF -- "$text" "$work/$stream" || fail "prozel-demo $*: no '$text' on std$stream: $(cat "$work/$stream")"
}
# English, and Polish under a Polish locale, as POSIX orders the variables.
for lang_setting in "LANG=C" "LANG=pl_PL.UTF-8" "LANG=pl_PL.UTF-8 LC_ALL=C" "LANG=C LC_MESSAGES=pl_PL.UTF-8"; do
  read -ra lang <<<"$lang_setting"
  case $lang_setting in
    "LANG=pl_PL.UTF-8" | *LC_MESSAGES=pl*)
      usage="Użycie: prozel-demo [OPCJA] [FOLDER]" unknown="nieznana opcja --verbose" one="tylko jeden FOLDER"
      empty="pusta nazwa folderu" not_usage="Usage:" ;;
    *)
      usage="Usage: prozel-demo [OPTION] [FOLDER]" unknown="unknown option --verbose" one="only one FOLDER"
      empty="empty folder name" not_usage="Użycie" ;;
  esac
  expect 0 out "$usage" --help
  ! grep -qF "$not_usage" "$work/out" || fail "$lang_setting: the help mixes languages"
  expect 0 out "${usage%% \[*}" -h
  expect 0 out "${usage%% \[*}" some-folder --help
  expect 0 out "prozel-demo 1.2" --version
  expect 2 err "$unknown" --verbose
  expect 2 err "$one" a b
  expect 2 err "$empty" ""
done
lang=(LANG=C)
expect 1 err "$work/no-such-folder" "$work/no-such-folder"
# After -- a name that starts with a dash is a folder.
expect 1 err "-x: " -- -x
[ "$(wc -l <"$work/out")" -eq 0 ] || fail "an error also wrote to stdout"

# The committed icons are what the generator makes of the window icon.
gen() { "$ikona" "$work/$1" "${@:2}" || fail "prozel-ikona $1 failed"; }
for side in 16 24 32 48 64 128 256; do gen "prozel-demo-$side.png" "$side"; done
gen prozel-demo.svg
gen prozel-demo.ico
for f in "$work"/prozel-demo*; do
  cmp -s "$f" "$src/demo/ikony/${f##*/}" ||
    fail "demo/ikony/${f##*/} differs from the window icon; run cmake --build build --target ikona"
done
[ "$(head -c 8 "$src/demo/ikony/prozel-demo-32.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG"
[ "$(find "$src/demo/ikony" -type f | wc -l)" -eq 9 ] || fail "demo/ikony holds files the generator does not write"

desktop-file-validate "$src/demo/prozel-demo.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=prozel-demo' "$src/demo/prozel-demo.desktop" || fail "the entry does not start prozel-demo"
grep -qx 'Icon=prozel-demo' "$src/demo/prozel-demo.desktop" || fail "the entry does not name the icon"
[ "$failed" -eq 0 ] && echo "demo files: command line, icon and desktop entry as expected"
exit $failed
