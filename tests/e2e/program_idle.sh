# Shared by the real-window tests (sourced by x_server.sh and wayland_server.sh): waiting for the
# program started as `dirpad_pid` to have handled what was sent to it.

# Waits until the program has handled what was sent to it: its processor time stays the same
# for 0.3 s (giving up after about 30 s). xdotool and wtype only queue events; a sanitizer build
# on a busy machine may take seconds over one of them, and the next step must not overtake it.
wait_idle() {
  local last now
  last=$(awk '{print $14 + $15}' "/proc/$dirpad_pid/stat")
  for _ in $(seq 100); do
    sleep 0.3
    now=$(awk '{print $14 + $15}' "/proc/$dirpad_pid/stat")
    [ "$now" = "$last" ] && return 0
    last=$now
  done
}
