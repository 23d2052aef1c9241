# shellcheck shell=bash
# Sourced by the tests that build and run the README's and the guide's code
# blocks; after tests/support/shell.sh.
#
#   split_snippets DOC NAME DIR
#       writes each ```cpp, ```cmake and ```sh block of DOC to DIR/NAME-NN.EXT,
#       numbered in document order; a block right after the line
#       `<!-- snippet: linux -->` is NAME-NN.linux.cpp (built on Linux only)
#   is_program FILE
#       the block defines WinMain or main
#   run_snippet DIR PROGRAM...
#       under X: runs PROGRAM... in DIR (output in DIR/out and DIR/err) with
#       the argument kwadrat.bmp; a window whose title starts with
#       $snippet_title (default "Prozel, OpenGL ") gets Escape. Fails when a box ("prozel") opens, when it does not end, or
#       when it ends with a status other than 0.

split_snippets() {
  awk -v dir="$3" -v name="$2" '
    /^<!-- snippet: linux -->[[:space:]]*$/ { linux = 1; next }
    /^```(cpp|cmake|sh)[[:space:]]*$/ { n++; ext = substr($0, 4); sub(/[[:space:]]+$/, "", ext);
                                        if (linux && ext == "cpp") ext = "linux.cpp";
                                        out = sprintf("%s/%s-%02d.%s", dir, name, n, ext); linux = 0; next }
    /^```/ { out = ""; linux = 0; next }
    out != "" { print > out; next }
    { linux = 0 }
  ' "$1"
}

is_program() { grep -qE 'WinMain\(|int main\(' "$1"; }

# xdotool and wait fail now and then by design here: errexit and pipefail
# are off inside, and put back as they were.
run_snippet() {
  local restore rc
  restore=$(set +o)
  set +e +o pipefail
  run_snippet_checked "$@"
  rc=$?
  eval "$restore"
  return $rc
}

run_snippet_checked() {
  local dir=$1 pid deadline box what
  shift
  what=$(basename "${*: -1}")
  (cd "$dir" && exec "$@" kwadrat.bmp) >"$dir/out" 2>"$dir/err" </dev/null &
  pid=$!
  deadline=$((SECONDS + 120))
  status=
  while kill -0 "$pid" 2>/dev/null; do
    box=$(box_window)
    if [ -n "$box" ]; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      cat "$dir/err" >&2
      fail "$what opened a box: $(xdotool getwindowname "$box" 2>/dev/null)"
      return 1
    fi
    # By its title, from the tree listing (a name search misses windows in
    # a frame, and under Wine the process is not the window's).
    wid=$(xwininfo -root -tree 2>/dev/null | awk -v t="\"${snippet_title:-Prozel, OpenGL }" 'index($0, t) { print $1; exit }')
    if [ -n "$wid" ]; then
      escape_and_wait "$pid" "$wid" 30
      break
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      kill "$pid" 2>/dev/null
      fail "$what neither ended nor showed its window in 120 s"
      return 1
    fi
    sleep 0.2
  done
  if [ -z "$status" ]; then
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      fail "$what did not end within 30 s of Escape"
      return 1
    fi
    wait "$pid" && status=0 || status=$?
  fi
  [ "$status" -eq 0 ] || { cat "$dir/err" >&2; fail "$what ended with status $status"; return 1; }
}
