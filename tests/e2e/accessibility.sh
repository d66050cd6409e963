#!/usr/bin/env bash
# The real program on a private X server with a private session bus and accessibility bus, read
# by a screen-reader client (accessibility.py, pyatspi). Skipped without those tools.
set -euo pipefail
dirpad=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
tools=(Xvfb xdotool dbus-launch /usr/libexec/at-spi-bus-launcher)
source "$here/x_server.sh"
if ! /usr/bin/python3 -c "import pyatspi" 2>/dev/null; then
  echo "SKIPPED: pyatspi is not installed (scripts/setup.sh installs python3-pyatspi)"
  exit 77
fi

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/files/sub1" "$work/files/sub2"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'hello\n' >"$work/files/a.txt"
printf 'world\n' >"$work/files/b.txt"
eval "$(dbus-launch --sh-syntax)"
bus_launcher=
trap 'cleanup; kill $bus_launcher $DBUS_SESSION_BUS_PID 2>/dev/null || true' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus_launcher=$!
start_x_server
unset LC_ALL QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=C.UTF-8
start_dirpad "$work/files"
/usr/bin/python3 "$here/accessibility.py" "$(readlink -f "$work/files")"
