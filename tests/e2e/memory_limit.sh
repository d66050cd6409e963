#!/usr/bin/env bash
# The real program in a memory cgroup of its own, limited to a little more than it needs for a
# small file, as on a small laptop, in a container or under a desktop's limit for each program:
# a file that fits, though the cache of files read earlier fills the cgroup, is loaded;
# a file larger than the limit, another program's paste larger than it, and the whole text pasted
# after itself until it would not fit, are refused with "Text exceeds memo capacity." where the
# kernel would otherwise end the program; the text typed before is kept and saved whole, and the
# kernel ends nothing in the cgroup.
# Usage: memory_limit.sh path/to/dirpad. Exits 77 (skipped) without root, a memory cgroup that
# can be made, Xvfb, xdotool or xclip.
set -euo pipefail

dirpad=$(readlink -f "$1")
tools=(Xvfb xdotool xclip)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"
[ "$(id -u)" = 0 ] || { echo "SKIPPED: making a cgroup needs root"; exit 77; }

# The cgroup: v2 where the machine has the memory controller there, else v1.
# MEMORY_LIMIT_MB sets another limit (the sizes follow it; the paste is at least a gigabyte).
limit=$((${MEMORY_LIMIT_MB:-160} << 20))
group=
if grep -qw memory /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
  group=/sys/fs/cgroup/dirpad-test-$$
  mkdir "$group" 2>/dev/null || group=
  if [ -n "$group" ]; then
    echo "$limit" >"$group/memory.max"
    echo 0 >"$group/memory.swap.max" 2>/dev/null || true
  fi
  kills() { sed -n 's/^oom_kill //p' "$group/memory.events"; }
elif [ -d /sys/fs/cgroup/memory ]; then
  group=/sys/fs/cgroup/memory/dirpad-test-$$
  mkdir "$group" 2>/dev/null || group=
  [ -z "$group" ] || echo "$limit" >"$group/memory.limit_in_bytes"
  kills() { sed -n 's/^oom_kill //p' "$group/memory.oom_control"; }
fi
[ -n "$group" ] || { echo "SKIPPED: no memory cgroup can be made here"; exit 77; }
end_group() {
  cleanup
  # A cgroup goes only once the last of its processes has.
  for _ in $(seq 50); do
    [ -n "$(cat "$group/cgroup.procs" 2>/dev/null)" ] || break
    sleep 0.1
  done
  rmdir "$group" 2>/dev/null || true
}
trap end_group EXIT

mkdir "$work/files"
printf 'small\r\n' >"$work/files/a.txt"
# A quarter of the limit, which fits, and three quarters of it read beforehand into the cache.
head -c $((limit / 4)) < <(yes 'a file that fits, 0123456789') >"$work/files/b.txt"
head -c $((limit * 3 / 4)) /dev/zero >"$work/cached.bin"
# Half again the limit, of 80-byte lines.
head -c $((limit * 3 / 2)) < <(yes 'the quick brown fox jumps over the lazy dog, again and again, 0123456789 ...') \
  >"$work/files/z.txt"
start_x_server
export LC_ALL=C.UTF-8
unset LANG QT_QPA_PLATFORM
# The address sanitizer holds freed memory back (256 MB by default) to catch its use, which no
# user's build does: a little of it is enough here.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=8"
# The program alone goes into the cgroup: the shell that puts it there first, then execs it.
# shellcheck disable=SC2016
dirpad_launcher=(sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$group")
start_dirpad "$work/files"
grep -qx "$dirpad_pid" "$group/cgroup.procs" || fail "the program is not in the cgroup"
before=$(kills)

# Waits for the error box, checks that the program lives and that the kernel ended nothing, and
# closes the box with Enter ($1 says after what).
expect_capacity_box() {
  local box=
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | grep -vx "$window" | head -1 || true)
    [ -n "$box" ] && break
    kill -0 "$dirpad_pid" 2>/dev/null || fail "the program was ended by $1 (oom kills: $(kills))"
    sleep 0.1
  done
  [ -n "$box" ] || fail "no error box after $1"
  [ -z "${SHOT:-}" ] || import -window root "$SHOT"
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key Return
  wait_idle
  [ "$(kills)" = "$before" ] || fail "the kernel ended a process of the cgroup after $1"
}

# Reading a file leaves its pages in the cache, which the cgroup counts as used until the kernel
# hands them back, as it does before it ends a process: they are room.
# The file's pages, cached when it was written outside the cgroup, are let go of first, so that
# reading it inside charges them to the cgroup.
dd if="$work/cached.bin" iflag=nocache count=0 status=none
# shellcheck disable=SC2016
sh -c 'echo $$ >"$0/cgroup.procs" && exec cat "$1" >/dev/null' "$group" "$work/cached.bin"
resident_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$dirpad_pid/status"; }
before_load=$(resident_kib)
xdotool mousemove --window "$window" 420 155 click 1
xdotool mousemove --window "$window" 420 155 click --repeat 2 --delay 80 1
wait_idle
[ -z "$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | grep -vx "$window")" ] \
  || fail "a file that fits was refused while the cache of another file filled the cgroup"
[ $(($(resident_kib) - before_load)) -ge $((limit / 4 / 1024)) ] \
  || fail "b.txt was not loaded: $(resident_kib) KiB resident against $before_load before"

# a.txt opened, UNSAVED typed at its end, then z.txt double-clicked.
xdotool mousemove --window "$window" 420 142 click 1
xdotool mousemove --window "$window" 420 142 click --repeat 2 --delay 80 1
wait_idle
xdotool mousemove --window "$window" 43 14 click 1
xdotool key ctrl+End
xdotool type UNSAVED
wait_idle
xdotool mousemove --window "$window" 420 168 click 1
xdotool mousemove --window "$window" 420 168 click --repeat 2 --delay 80 1
expect_capacity_box "a load larger than the limit"

# Another program's paste larger than the limit: a gigabyte, or half again the limit.
paste_size=$((limit * 3 / 2 > 1 << 30 ? limit * 3 / 2 : 1 << 30))
head -c "$paste_size" < <(yes 'the quick brown fox jumps over the lazy dog, again and again, 0123456789 ...') \
  >"$work/paste.txt"
xclip -i -selection clipboard -target UTF8_STRING "$work/paste.txt"
xdotool mousemove --window "$window" 43 14 click 1
xdotool key ctrl+v
expect_capacity_box "a paste larger than the limit"

# The text typed before is saved whole, into a.txt selected again.
xdotool mousemove --window "$window" 420 142 click 1
xdotool mousemove --window "$window" 229 324 click 1
wait_idle
cmp -s "$work/files/a.txt" <(printf 'small\r\nUNSAVED') \
  || fail "a.txt holds $(head -c 60 "$work/files/a.txt" | od -An -c | head -2)"
kill -0 "$dirpad_pid" 2>/dev/null || fail "the program has ended"

# The whole text copied and pasted after itself, again and again: it doubles each time until the
# memory has no room for the next copy.
xdotool mousemove --window "$window" 43 14 click 1
for _ in $(seq 30); do
  xdotool key ctrl+a ctrl+c ctrl+End ctrl+v
  wait_idle
  [ -z "$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | grep -vx "$window")" ] || break
  kill -0 "$dirpad_pid" 2>/dev/null || fail "the program was ended by a paste of the text after itself (oom kills: $(kills))"
done
expect_capacity_box "the text pasted after itself until the limit"
echo "PASS: under a memory limit a load or a paste too large is refused and the text kept"
