#!/usr/bin/env bash
# Runs CMD... under a private Xvfb (and openbox unless PROZEL_NO_WM=1), then
# tears both down whatever happens and exits with CMD's status.
#
#   tests/run-with-x.sh ctest --test-dir build -L e2e --output-on-failure
#
# Environment:
#   PROZEL_NO_WM=1          start no window manager
#   PROZEL_X_SCREEN=WxHxD   screen geometry (default 1280x1024x24)
#   PROZEL_X_TIMEOUT=S      seconds to wait for the server and the WM (default 30)
#   PROZEL_X_GLX=0          a server without the GLX extension (default 1)
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 2
fi

screen=${PROZEL_X_SCREEN:-1280x1024x24}
timeout=${PROZEL_X_TIMEOUT:-30}
case $timeout in
  '' | *[!0-9]* | 0)
    echo "run-with-x: PROZEL_X_TIMEOUT must be a whole number of seconds above 0, not '$timeout'" >&2
    exit 2
    ;;
esac
case ${PROZEL_X_GLX:-1} in
  1) glx=+extension ;;
  0) glx=-extension ;;
  *) echo "run-with-x: PROZEL_X_GLX must be 0 or 1, not '$PROZEL_X_GLX'" >&2; exit 2 ;;
esac
tmp=$(mktemp -d "${TMPDIR:-/tmp}/prozel-x.XXXXXX") || exit 1
xvfb_pid=
wm_pid=
cmd_pid=

cleanup() {
  # The WM goes first so it does not log the server vanishing under it.
  local p
  for p in "$wm_pid" "$xvfb_pid"; do
    [ -n "$p" ] || continue
    kill -TERM "$p" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

# A signal to us is forwarded to CMD; once CMD is gone the EXIT trap cleans up.
forward() {
  if [ -n "$cmd_pid" ]; then
    kill "-$1" "$cmd_pid" 2>/dev/null
  else
    exit $((128 + $2))
  fi
}
trap 'forward TERM 15' TERM
trap 'forward INT 2' INT
trap 'forward HUP 1' HUP

fail() {
  echo "run-with-x: $*" >&2
  local f
  for f in "$tmp"/*.log; do
    [ -s "$f" ] && { echo "--- $(basename "$f")" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

# Polls "$@" every 0.05 s until it succeeds or $timeout seconds pass.
wait_for() {
  local deadline=$((SECONDS + timeout))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# -displayfd makes the server pick a free display number itself, so parallel
# runs never race for one; it writes the number once it accepts connections.
# -nocursor: Xvfb's software cursor leaves stale patches in what a window
# draws under it, which screenshots would then show.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -nocursor "$glx" GLX \
  +extension XTEST 3>"$tmp/displayfd" >"$tmp/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!

display_ready() {
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb exited during startup"
  grep -q '^[0-9][0-9]*$' "$tmp/displayfd" 2>/dev/null
}
wait_for display_ready || fail "Xvfb did not report a display within ${timeout}s"
export DISPLAY=":$(head -n1 "$tmp/displayfd")"
unset WAYLAND_DISPLAY

server_answers() { xprop -root -len 0 _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }
wait_for server_answers || fail "X server on $DISPLAY does not answer"

if [ "${PROZEL_NO_WM:-0}" != 1 ]; then
  # A fixed configuration, independent of the user's: no key bindings that
  # would swallow the keys tests send, clicks in a window focus and raise it
  # and still reach it (a "Frame" binding would grab them away), no edge
  # resistance, and the default placement, which keeps the position a window
  # asks for and only places windows that ask for none.
  mkdir -p "$tmp/config/openbox"
  cat >"$tmp/config/openbox/menu.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_menu xmlns="http://openbox.org/3.4/menu"/>
EOF
  cat >"$tmp/config/openbox/rc.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus>
    <focusNew>yes</focusNew><followMouse>no</followMouse><focusLast>yes</focusLast>
    <underMouse>no</underMouse><focusDelay>0</focusDelay><raiseOnFocus>no</raiseOnFocus>
  </focus>
  <placement><policy>Smart</policy><center>yes</center><monitor>Primary</monitor></placement>
  <theme><name>Clearlooks</name><keepBorder>yes</keepBorder><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <resize><drawContents>yes</drawContents><popupShow>Never</popupShow></resize>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard></keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold><doubleClickTime>200</doubleClickTime>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
  <menu><file>$tmp/config/openbox/menu.xml</file><hideDelay>0</hideDelay></menu>
  <applications/>
</openbox_config>
EOF
  XDG_CONFIG_HOME="$tmp/config" XDG_CONFIG_DIRS="$tmp/config" \
    openbox --sm-disable --config-file "$tmp/config/openbox/rc.xml" \
    >"$tmp/openbox.log" 2>&1 </dev/null &
  wm_pid=$!

  # The WM is up once the root names a check window whose own property names
  # itself back, as the EWMH asks.
  wm_ready() {
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox exited during startup"
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$id"
  }
  wait_for wm_ready || fail "openbox did not come up within ${timeout}s"
fi

# CMD runs in the background so the traps above can act while it runs; it
# gets our stdin explicitly, since a background job would otherwise get
# /dev/null.
"$@" <&0 &
cmd_pid=$!
status=0
while :; do
  wait "$cmd_pid"
  status=$?
  # wait returns early (>128) when a trapped signal arrives; go on waiting
  # until CMD itself has ended.
  kill -0 "$cmd_pid" 2>/dev/null || break
done
cmd_pid=
exit "$status"
