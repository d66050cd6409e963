# Shared by x_server.sh and wayland_server.sh (sourced by them): a headless sway of the test's
# own, run as an unprivileged user (sway refuses root: as root, the user "nobody"), with its
# runtime and home folders in the work folder. Needs `work` and `fail`. Defines: sway_user,
# prepare_sway, as_user, start_sway, and sway_pid.

sway_user=
sway_pid=

# Picks the compositor's user (none when the test is not root) and makes its folders; exits 77
# (skipped) without such a user.
prepare_sway() {
  if [ "$(id -u)" = 0 ]; then
    id nobody >/dev/null 2>&1 && command -v runuser >/dev/null \
      || { echo "SKIPPED: no user to run the compositor as"; exit 77; }
    sway_user=nobody
  fi
  chmod 755 "$work"
  mkdir -m 700 "$work/runtime" "$work/home"
  [ -z "$sway_user" ] || chown "$sway_user" "$work/runtime" "$work/home"
}

# Runs a command as the compositor's user, in its session.
as_user() {
  local env=(HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" PATH=/usr/bin:/bin
    LANG="${LANG:-C.UTF-8}")
  local name
  for name in LC_ALL WAYLAND_DISPLAY SWAYSOCK; do
    [ -z "${!name:-}" ] || env+=("$name=${!name}")
  done
  if [ -n "$sway_user" ]; then
    runuser -u "$sway_user" -- env -i "${env[@]}" "$@"
  else
    env -i "${env[@]}" "$@"
  fi
}

# Starts sway with what it prints going to the file $1 and the configuration that printf makes of
# the format $3 and the arguments after it, and waits up to 10 s for the command $2 to succeed
# (the sign that it is up); sets sway_pid to the compositor itself, not the runuser in front of
# it, so that it is the one ended on the way out.
start_sway() {
  local log=$1 ready=$2
  shift 2
  # shellcheck disable=SC2059
  printf "$@" >"$work/sway.conf"
  chmod 644 "$work/sway.conf"
  as_user env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.conf" >"$log" 2>&1 &
  for _ in $(seq 100); do
    "$ready" && break
    sleep 0.1
  done
  sway_pid=$(pgrep -n -f -x "sway -c $work/sway.conf" || true)
}
