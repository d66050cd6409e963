#!/usr/bin/env bash
# How long another program's large paste takes to arrive in the real program, natively on a
# headless sway, against wl-paste reading the same offer back: prints both times, the
# program's processor time and its peak memory. A measurement, not a test: it fails nothing.
# Usage: bench/wayland_paste.sh path/to/dirpad [MEGABYTES, 1024 by default]
set -euo pipefail

dirpad=$(readlink -f "$1")
size_mb=${2:-1024}
tools=(sway wtype wl-copy wl-paste bc)
# shellcheck source=../tests/e2e/wayland_server.sh
source "$(dirname "$0")/../tests/e2e/wayland_server.sh"

mkdir -p "$work/files"
printf 'a\r\n' >"$work/files/a.txt"
head -c $((size_mb << 20)) < <(yes 'the quick brown fox jumps over the lazy dog, 0123456789 abcdefghij') \
  >"$work/big.txt"
chmod a+r "$work/big.txt"
start_wayland_server
export LC_ALL=C.UTF-8
start_dirpad_wayland "$work/files"
keys() { as_user wtype -s 300 "$@"; }
now() { date +%s.%N; }

# wl-copy reads its input whole before it offers it.
as_user wl-copy --type 'text/plain;charset=utf-8' <"$work/big.txt" >/dev/null 2>&1 &
for _ in $(seq 300); do
  as_user wl-paste --list-types 2>/dev/null | grep -q 'text/plain' && break
  sleep 0.1
done
for _ in 1 2 3; do
  start=$(now)
  as_user wl-paste --type 'text/plain;charset=utf-8' >/dev/null
  echo "wl-paste: $(echo "$(now) - $start" | bc) s"
done

# Into the editor: a.txt opened from the file list (the third stop), the editor two stops on.
for _ in 1 2; do keys -k Tab; done
keys a
keys -k Return
wait_idle
for _ in 1 2; do keys -k Tab; done
wait_idle
read_before=$(awk '/^rchar/ {print $2}' "/proc/$dirpad_pid/io")
ticks_before=$(awk '{print $14 + $15}' "/proc/$dirpad_pid/stat")
start=$(now)
keys -M ctrl v -m ctrl
# wtype waits its 300 ms before the key: the time counts from when the key went out.
start=$(echo "$start + 0.3" | bc)
arrived=
ticks=$ticks_before
busy_until=$start
for _ in $(seq 6000); do
  t=$(now)
  read_now=$(awk '/^rchar/ {print $2}' "/proc/$dirpad_pid/io")
  ticks_now=$(awk '{print $14 + $15}' "/proc/$dirpad_pid/stat")
  if [ -z "$arrived" ] && [ $((read_now - read_before)) -ge $((size_mb << 20)) ]; then
    arrived=$t
  fi
  if [ "$ticks_now" != "$ticks" ]; then
    ticks=$ticks_now
    busy_until=$t
  fi
  [ "$(echo "$t - $busy_until > 1.5" | bc)" = 1 ] && break
  sleep 0.01
done
[ -n "$arrived" ] || fail "the paste did not arrive"
echo "dirpad: read whole after $(echo "$arrived - $start" | bc) s, busy until $(echo "$busy_until - $start" | bc) s, $((ticks - ticks_before)) ticks of processor time"
grep VmHWM "/proc/$dirpad_pid/status"
