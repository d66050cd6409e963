#!/usr/bin/env bash
# Saves through the Windows platform layer under Wine that meet real faults:
# - a drive letter on a small tmpfs that fills up during the save, on both save paths (replaced,
#   and in place for a file with a second hard link): the save fails with the disk-full code, the
#   old file is whole and nothing is left beside it;
# - the saving Wine process killed with SIGKILL at several moments: the old file is whole (after
#   the load's roll-back where the save was in place), and the next save in that folder removes
#   the temporary that the killed one left.
#   save_faults.sh WINE JOURNAL_SAVER.EXE WINEPREFIX
# Needs root for the tmpfs, which lives in a mount namespace of this script's own; the prefix is
# this test's alone, as its server has to run inside that namespace to see the mount.
set -uo pipefail
wine=$1 saver=$(readlink -f "$2") prefix=$3
if [ -z "${DIRPAD_FAULTS_PRIVATE:-}" ]; then
  if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null; then
    echo "SKIPPED: a private tmpfs needs root and unshare"
    exit 77
  fi
  DIRPAD_FAULTS_PRIVATE=1 exec unshare -m --propagation private bash "$0" "$@"
fi
export WINEPREFIX=$prefix WINEDEBUG=-all
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
work=$(mktemp -d)
saver_pid=
trap '[ -z "$saver_pid" ] || kill -9 "$saver_pid" 2>/dev/null; "$wineserver" -k 2>/dev/null
  rm -f "$prefix/dosdevices/t:"; umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# A server of this prefix outside the namespace would not see the mount.
"$wineserver" -k 2>/dev/null
timeout 60 "$wineserver" -w 2>/dev/null
mkdir -p "$work/full" "$work/plain"
mount -t tmpfs -o size=4m dirpad-full "$work/full" || {
  echo "SKIPPED: no tmpfs could be mounted"
  exit 77
}
"$wine" cmd /c exit >/dev/null 2>&1 || {
  echo "SKIPPED: Wine does not start here"
  exit 77
}
ln -sfn "$work/full" "$prefix/dosdevices/t:"
windows_path() { echo "Z:${1//\//\\}"; }
# The names in a folder, sorted, on one line.
names() { (cd "$1" && ls -A | LC_ALL=C sort | tr '\n' ' '); }
same_bytes() { cmp -s "$1" "$2"; }

# A full disk: the old file 1 MiB, 1.5 MiB free, a save of 3 MiB. The in-place save's copy of the
# old content still fits; its overwrite does not.
head -c $((1 << 20)) /dev/zero | tr '\0' o >"$work/old"
for path in replaced in-place; do
  find "$work/full" -mindepth 1 -delete
  cp "$work/old" "$work/full/f.txt"
  expected="f.txt filler "
  if [ "$path" = in-place ]; then
    ln "$work/full/f.txt" "$work/full/link.txt"
    expected="f.txt filler link.txt "
  fi
  head -c $((1536 << 10)) /dev/zero >"$work/full/filler"
  code=0
  error=$("$wine" "$saver" 'T:\f.txt' 0 $((3 << 20)) 2>/dev/null | tr -d '\r') || code=$?
  [ "$code" = 1 ] || fail "$path: a save onto a full disk ended with $code"
  # ERROR_DISK_FULL, or ERROR_HANDLE_DISK_FULL
  [ "$error" = 112 ] || [ "$error" = 39 ] || fail "$path: the error was '$error', not disk full"
  same_bytes "$work/full/f.txt" "$work/old" || fail "$path: the old file was not kept whole"
  [ "$(names "$work/full")" = "$expected" ] ||
    fail "$path: the folder holds $(names "$work/full"), not $expected"
done

# Killed at a step: the replace path's steps are 1 (the temporary written) and 2 (flushed and
# closed, just before the replace); the in-place path's 1 (the journal made, its header not yet
# written), 2 (the old content copied), 3 (the journal active) and 5 (in the middle of the
# overwrite). Each row: path, step, what is left.
plain=$work/plain
while read -r path step left; do
  find "$plain" -mindepth 1 -delete
  cp "$work/old" "$plain/f.txt"
  expected="f.txt "
  if [ "$path" = in-place ]; then
    ln "$plain/f.txt" "$plain/link.txt"
    expected="f.txt link.txt "
  fi
  rm -f "$work/waiting"
  "$wine" "$saver" "$(windows_path "$plain/f.txt")" "$step" $((3 << 20)) \
    "$(windows_path "$work/waiting")" >/dev/null 2>&1 &
  saver_pid=$!
  for _ in $(seq 600); do
    [ -e "$work/waiting" ] && break
    kill -0 "$saver_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -e "$work/waiting" ]; then
    fail "$path, step $step: the save never reached the step"
    continue
  fi
  kill -9 "$saver_pid"
  wait "$saver_pid" 2>/dev/null
  saver_pid=
  now=$(names "$plain")
  case "$now" in
  *"$left"*) ;;
  *) fail "$path, step $step: after the kill the folder holds $now, no $left" ;;
  esac
  if [ "$path" = in-place ]; then
    "$wine" "$saver" "$(windows_path "$plain/f.txt")" -1 0 >/dev/null 2>&1
  fi
  same_bytes "$plain/f.txt" "$work/old" || fail "$path, step $step: the old file is not whole"
  # A temporary goes with the next save, not with the roll-back.
  [ "$(names "$plain")" = "$expected" ] || [ "$left" = .dirpad-save- ] ||
    fail "$path, step $step: after the roll-back the folder holds $(names "$plain")"
  # The next save in the folder, now that nobody holds what is left, leaves nothing behind.
  "$wine" "$saver" "$(windows_path "$plain/f.txt")" 0 5 >/dev/null 2>&1 ||
    fail "$path, step $step: the next save failed"
  [ "$(cat "$plain/f.txt")" = nnnnn ] || fail "$path, step $step: the next save wrote nothing"
  [ "$(names "$plain")" = "$expected" ] ||
    fail "$path, step $step: after the next save the folder holds $(names "$plain")"
done <<'ROWS'
replaced 1 .dirpad-save-
replaced 2 .dirpad-save-
in-place 1 .dirpad-save-
in-place 2 f.txt.dirpad-old
in-place 3 f.txt.dirpad-old
in-place 5 f.txt.dirpad-old
ROWS
[ "$failures" = 0 ] || exit 1
echo "PASS: full disk on both save paths, kills at six moments"
