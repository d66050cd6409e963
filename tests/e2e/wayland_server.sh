# Shared by the real-window tests on Wayland (sourced): a check for the tools, a headless sway of
# the test's own (headless_sway.sh), and the clean-up of the compositor, the program and the work
# folder.
# Set before sourcing: `tools` (the commands needed) and `dirpad`. Defines: work, fail,
# as_user, start_wayland_server, windows, start_dirpad_wayland, wait_idle, and dirpad_pid.
# KEEP_LOG=FILE keeps what the program printed in FILE.

for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
# shellcheck source=headless_sway.sh
source "$(dirname "${BASH_SOURCE[0]}")/headless_sway.sh"
dirpad_pid=
# More to end on the way out: commands of the test.
stop_more=()
cleanup() {
  local more
  for more in "${stop_more[@]}"; do "$more"; done
  if [ -n "$dirpad_pid" ]; then kill "$dirpad_pid" 2>/dev/null || true; fi
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$sway_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  [ -z "${KEEP_LOG:-}" ] || cp "$work/dirpad.log" "$KEEP_LOG" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ ! -s "$work/dirpad.log" ] || tail -5 "$work/dirpad.log"
  exit 1
}
prepare_sway

# The compositor's Wayland socket and its IPC socket are there; sets `socket` to the first's name.
wayland_socket_ready() {
  socket=$(cd "$work/runtime" && ls wayland-? 2>/dev/null | head -1 || true)
  [ -n "$socket" ] && [ -n "$(ls "$work/runtime"/sway-ipc.* 2>/dev/null)" ]
}

# The output is 1024 x 768 in logical pixels; `scale` (1 by default) is its scale factor, the
# ratio of its pixels to logical ones.
start_wayland_server() {
  local scale=${scale:-1}
  local socket=
  start_sway "$work/sway.log" wayland_socket_ready \
    'output HEADLESS-1 resolution %dx%d scale %d\nxwayland disable\n' \
    $((1024 * scale)) $((768 * scale)) "$scale"
  wayland_socket_ready \
    || fail "sway did not start: $(tail -5 "$work/sway.log")"
  export WAYLAND_DISPLAY=$socket
  SWAYSOCK=$(ls "$work/runtime"/sway-ipc.* | head -1)
  export SWAYSOCK
}

# The windows of the program, as the compositor has them.
windows() {
  as_user swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
try:
    tree = json.loads(sys.stdin.buffer.read())
except ValueError:
    tree = {}
print(sum(1 for n in walk(tree) if n.get("pid") == int(sys.argv[1])))' "${dirpad_pid:-0}"
}

# Starts the program natively in the folder $1 (a copy in the work folder, which the user can
# reach) and waits for its window.
start_dirpad_wayland() {
  cp "$dirpad" "$work/dirpad"
  chmod -R a+rwX "$1"
  (cd "$1" && as_user env QT_QPA_PLATFORM=wayland "$work/dirpad") >"$work/dirpad.log" 2>&1 &
  local runner=$!
  for _ in $(seq 100); do
    dirpad_pid=$(pgrep -f -x "$work/dirpad" | head -1 || true)
    [ -n "$dirpad_pid" ] && [ "$(windows)" -ge 1 ] && break
    sleep 0.1
  done
  [ -n "$dirpad_pid" ] && [ "$(windows)" -ge 1 ] \
    || fail "no window appeared (runner $runner): $(cat "$work/dirpad.log")"
}

# shellcheck source=program_idle.sh
source "$(dirname "${BASH_SOURCE[0]}")/program_idle.sh"
