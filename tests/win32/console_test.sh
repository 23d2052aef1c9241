#!/usr/bin/env bash
# The windowed demo's output where a Windows user looks for it, under Wine on
# a terminal of its own (script(1)), with an English code page:
#  - `cmd /c prozel-demo.exe --help` prints the help into cmd's console,
#    its Polish letters intact, and cmd's code page is its own afterwards;
#  - started with no standard handles at all, as cmd starts a windowed
#    program on Windows, it still prints into the console;
#  - redirected to a file, the file gets the help in UTF-8;
#  - with no locale variable, the help is in the display language.
#   console_test.sh PROZEL_DEMO_EXE CONSOLE_PARENT_EXE WINE_RUN
set -uo pipefail
. "$(dirname "$0")/../support/shell.sh"
demo=$1
parent=$2
wine_run=$(realpath "$3")
make_work prozel-console
keep_going=1
# An English code page (LC_CTYPE from LANG) with Polish messages, so the help
# has letters outside it.
unset LC_ALL LC_CTYPE
export LANG=C.UTF-8 LC_MESSAGES=pl_PL.UTF-8
windows() { echo "Z:$(realpath "$1" | tr / '\\')"; }
demo_w=$(windows "$demo")
parent_w=$(windows "$parent")

# on_terminal NAME COMMAND...: runs the command on a pseudo-terminal; the
# text it shows, without the terminal's escapes, goes to $work/NAME. The
# command is run with --settle: script(1) stops reading the terminal 10 ms
# after its own child has ended, and Wine's console host, a process of its
# own, may write the program's text later than that on a loaded machine
# (the console then showed nothing at all).
on_terminal() {
  local name=$1
  shift
  local cmd
  printf -v cmd '%q ' "$@"
  (cd "$work" && timeout 120 script -qec "$cmd" /dev/null </dev/null >"$work/$name.raw" 2>&1)
  # Wine's console moves the cursor over a blank instead of writing it.
  sed -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$work/$name.raw" >"$work/$name"
}
shows() {
  grep -qF -- "$2" "$work/$1" || fail "$1: no '$2' on the console; it showed: $(head -c 600 "$work/$1")"
}

on_terminal cmd "$wine_run" --settle cmd /c "$demo_w --help & chcp"
shows cmd "Użycie: prozel-demo [OPCJA] [FOLDER]"
shows cmd "Obracający się, oświetlony sześcian"
grep -q "Active code page: 65001" "$work/cmd" && fail "cmd's console was left on UTF-8"

on_terminal detached "$wine_run" --settle "$parent_w" "$demo_w" --version
shows detached "prozel-demo 1.2"
on_terminal detached-help "$wine_run" --settle "$parent_w" "$demo_w" --help
shows detached-help "wypisuje tę pomoc i kończy"

(cd "$work" && timeout 120 "$wine_run" cmd /c "$demo_w" --help >"$work/file" 2>&1)
grep -qF "Użycie: prozel-demo [OPCJA] [FOLDER]" "$work/file" || fail "redirected: no help in UTF-8: $(head -c 300 "$work/file")"
# Windows users set no locale variables: the display language decides (Wine
# takes it from LC_MESSAGES, which cmd then removes from the program's view).
(cd "$work" && timeout 120 "$wine_run" cmd /c "set LC_MESSAGES=&& set LANG=&& $demo_w --help" >"$work/ui-pl" 2>&1)
grep -qF "Użycie: prozel-demo [OPCJA] [FOLDER]" "$work/ui-pl" || fail "Polish display language: $(head -c 300 "$work/ui-pl")"
(cd "$work" && LC_MESSAGES=C timeout 120 "$wine_run" cmd /c "set LC_MESSAGES=&& set LANG=&& $demo_w --help" >"$work/ui-en" 2>&1)
grep -qF "Usage: prozel-demo [OPTION] [FOLDER]" "$work/ui-en" || fail "English display language: $(head -c 300 "$work/ui-en")"
[ "$failed" -eq 0 ] && echo "console: the help in cmd's console, without handles, into a file, in the display language"
exit $failed
