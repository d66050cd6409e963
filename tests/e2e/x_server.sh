# Shared by the real-window tests (sourced): a check for the tools, a private Xvfb server that
# picks its own display, and the clean-up of the server, the program and the work folder.
# X_SERVER=xwayland makes the server the Xwayland of a headless sway of the test's own instead,
# as a Wayland desktop runs an X program: the same test then runs there.
# Set before sourcing: `tools` (the commands needed). Defines: work, fail, start_x_server, and
# dirpad_pid, which the caller sets to the program's pid so that it is ended on the way out.
# KEEP_LOG=FILE keeps what the program printed in FILE. start_dirpad runs the program through
# `dirpad_launcher` (a command and its arguments, none by default), which must exec it.

[ "${X_SERVER:-}" != xwayland ] || tools+=(sway Xwayland xhost)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
dirpad_launcher=()
xvfb_pid=
dirpad_pid=
cleanup() {
  if [ -n "$dirpad_pid" ]; then kill "$dirpad_pid" 2>/dev/null || true; fi
  if [ -n "$sway_pid" ]; then kill "$sway_pid" 2>/dev/null || true; fi
  # The server is waited for until it has gone, so that the next test's server never starts
  # beside one that is still going down.
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [ -z "${KEEP_LOG:-}" ] || cp "$work/dirpad.log" "$KEEP_LOG" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# shellcheck source=headless_sway.sh
source "$(dirname "${BASH_SOURCE[0]}")/headless_sway.sh"

# Starts Xvfb on a display of its own choosing and exports DISPLAY. -noreset: by default the server
# resets when its last client leaves, and a client that connects during the reset (the program
# starting right after a helper such as bind_keys.py or xdotool disconnected) is refused.
start_x_server() {
  if [ "${X_SERVER:-}" = xwayland ]; then
    start_xwayland
    return
  fi
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb on $DISPLAY takes no connection"
}

# The same on the Xwayland of a headless sway (headless_sway.sh): the display is the one that sway
# tells the programs it starts, and the compositor's user lets the test's own user in.
start_xwayland() {
  prepare_sway
  : >"$work/display"
  chmod 666 "$work/display"
  # shellcheck disable=SC2016
  start_sway "$work/xvfb.log" xwayland_display_told \
    'output HEADLESS-1 resolution 1024x768\nxwayland enable\nexec echo "$DISPLAY" >%s\n' \
    "$work/display"
  xvfb_pid=
  grep -q '^:' "$work/display" || fail "sway started no Xwayland: $(tail -5 "$work/xvfb.log")"
  DISPLAY=$(head -1 "$work/display")
  export DISPLAY
  for _ in $(seq 50); do
    if [ -z "$sway_user" ] \
      || as_user env DISPLAY="$DISPLAY" xhost "+si:localuser:$(id -un)" >/dev/null 2>&1; then
      break
    fi
    sleep 0.1
  done
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xwayland on $DISPLAY takes no connection"
}
xwayland_display_told() { [ -s "$work/display" ]; }

# What a failure to reach the X server is told with: whether it still runs, and its log.
x_server_state() {
  if kill -0 "$xvfb_pid" 2>/dev/null; then echo "Xvfb on $DISPLAY runs"; else echo "Xvfb has ended"; fi
  tail -5 "$work/xvfb.log"
}

# Starts "$dirpad" in the folder $1 with the environment as it stands, then waits for its main
# window and sets `window` to its id (found by pid: a non-UTF-8 locale's window name is not
# matched by name).
start_dirpad() {
  (cd "$1" && exec "${dirpad_launcher[@]}" "$dirpad") >"$work/dirpad.log" 2>&1 &
  dirpad_pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window appeared: $(cat "$work/dirpad.log")
$(x_server_state)"
}

# Opens the first file of the file list by a double-click and clicks into the editor.
open_first_file() {
  xdotool mousemove --window "$window" 420 142 click 1
  xdotool mousemove --window "$window" 420 142 click --repeat 2 --delay 80 1
  wait_idle
  xdotool mousemove --window "$window" 43 14 click 1
  wait_idle
}

# shellcheck source=program_idle.sh
source "$(dirname "${BASH_SOURCE[0]}")/program_idle.sh"

# Waits up to 5 s for the file $1 to hold exactly the bytes that printf's %b makes of $2 (a save
# lands a moment after its click); fails when it does not.
wait_for_bytes() {
  local expected
  expected=$(printf '%b' "$2" | od -An -tx1)
  for _ in $(seq 50); do
    [ "$(od -An -tx1 "$1")" = "$expected" ] && return 0
    sleep 0.1
  done
  return 1
}

# dirpad.exe under Wine: `own_wine_server WINE` ends the prefix's server now and on the way out
# (its desktop process stays on the display it started on, so each run starts its own), and
# `start_dirpad_exe WINE EXE FOLDER` starts the program in FOLDER and sets `window` to its form:
# the program's window that is more than the application window, which carries the taskbar
# entry and has no size (Wine maps it as one pixel).
own_wine_server() {
  wineserver=$(dirname "$1")/wineserver
  [ -x "$wineserver" ] || wineserver=wineserver
  # Waited for until it has gone: a program started while it goes down can end at once.
  "$wineserver" -k 2>/dev/null || true
  timeout 60 "$wineserver" -w 2>/dev/null || true
  trap 'cleanup; "$wineserver" -k 2>/dev/null || true' EXIT
}
start_dirpad_exe() {
  (cd "$3" && exec "$1" "$2") >"$work/dirpad.log" 2>&1 &
  dirpad_pid=$!
  window=
  local w
  for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null || true); do
      xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 1x1$' || window=$w
    done
    [ -n "$window" ] && break
    kill -0 "$dirpad_pid" 2>/dev/null || fail "dirpad.exe ended before its window showed"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window appeared"
}
