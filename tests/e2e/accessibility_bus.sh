# Shared by the tests that read the real program as a screen reader does (sourced in place of
# x_server.sh, which it sources): the program on a private X server, with a private session bus
# and the accessibility bus on it.
# Set before sourcing: `tools` (the commands needed besides the buses'). Defines what x_server.sh
# does, start_accessibility_bus, and bus_pids: the buses, to which the caller adds what more it
# starts on them; they are ended on the way out, after the clean-up.

tools+=(dbus-launch /usr/libexec/at-spi-bus-launcher)
# shellcheck source=x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
bus_pids=()

# Gives the test a home, a runtime and a settings folder in the work folder, starts the session
# bus, the accessibility bus on it and the X server, and leaves the environment as the program
# is to start in: the toolkit's accessibility on, in UTF-8, on the X server.
start_accessibility_bus() {
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(dbus-launch --sh-syntax)"
  bus_pids=("$DBUS_SESSION_BUS_PID")
  trap 'cleanup; kill "${bus_pids[@]}" 2>/dev/null || true' EXIT
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus_pids+=("$!")
  start_x_server
  unset LC_ALL QT_QPA_PLATFORM
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=C.UTF-8
}
