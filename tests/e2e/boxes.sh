# Sourced by the shell tests that start a program under X, answer its boxes
# and close it; xdotool and xwininfo do the work.

# The first window titled exactly as the application ("prozel"): a box.
# xdotool's name search misses windows inside a frame, the tree listing
# does not.
box_window() { xwininfo -root -tree 2>/dev/null | awk '$2 == "\"prozel\":" { print $1; exit }'; }

# answer_boxes_until_window PID SECONDS: answers each box with Return, one by
# one as they come, until PID shows a window of its own. Sets wid (that
# window) and boxes (how many were answered). Returns 1 after SECONDS, 2
# when PID ended first.
answer_boxes_until_window() {
  local pid=$1 deadline=$((SECONDS + $2)) box
  boxes=0
  wid=
  while [ -z "$wid" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    kill -0 "$pid" 2>/dev/null || return 2
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    box=$(box_window)
    if [ -n "$box" ]; then
      xdotool windowactivate --sync "$box" >/dev/null 2>&1
      sleep 0.3
      xdotool key --clearmodifiers Return
      boxes=$((boxes + 1))
      # The box's process has to end and the next box to appear.
      for _ in $(seq 100); do
        [ "$(box_window)" = "$box" ] || break
        sleep 0.1
      done
    fi
    sleep 0.1
  done
}

# escape_and_wait PID WINDOW SECONDS: Escape to the window, then waits for
# PID (a child of this shell) to end. Sets status to its exit status; empty
# when it did not end within SECONDS.
escape_and_wait() {
  local pid=$1
  xdotool windowactivate --sync "$2" >/dev/null 2>&1
  sleep 0.3
  xdotool key --clearmodifiers Escape
  status=
  for _ in $(seq $(($3 * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return 0
    fi
    sleep 0.1
  done
}
