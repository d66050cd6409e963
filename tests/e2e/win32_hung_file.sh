#!/usr/bin/env bash
# dirpad.exe under Wine and a file that leads into a share whose server never answers: a file
# listed in a plain folder becomes a link into the share, and a double-click on it must bring up
# the box that asks whether to wait on, while the window answers; "Give up" then brings up the
# load's error box, the window still answers, and the text typed before is still there to be
# saved into a file of the plain folder.
#   win32_hung_file.sh WINE DIRPAD_EXE HUNG_SHARE_RUN   (WINEPREFIX from the environment)
# HUNG_SHARE_RUN is the Linux build's hung_share_run, which mounts the share (needs root); the
# share is mounted once the window shows, since Wine looks at every mount as it starts.
set -euo pipefail
wine=$1 dirpad_exe=$(readlink -f "$2") hung_share_run=${3:-}
if [ -z "$hung_share_run" ] || [ ! -x "$hung_share_run" ]; then
  echo "SKIPPED: hung_share_run of a Linux build is needed (DIRPAD_HUNG_SHARE_RUN)"
  exit 77
fi
if [ -z "${DIRPAD_HUNG_INNER:-}" ]; then
  base=$(mktemp -d)
  trap 'rm -rf "$base"' EXIT
  mkdir -p "$base/start" "$base/share"
  export DIRPAD_HUNG_INNER=$base HUNG_SHARE_WHEN=$base/mount-now
  wineserver=$(dirname "$wine")/wineserver
  [ -x "$wineserver" ] || wineserver=wineserver
  "$wineserver" -k 2>/dev/null || true
  timeout 60 "$wineserver" -w 2>/dev/null || true
  set +e
  "$(readlink -f "$hung_share_run")" "$base/share" bash "$0" "$@"
  status=$?
  "$wineserver" -k 2>/dev/null || true
  exit $status
fi

base=$DIRPAD_HUNG_INNER
tools=(Xvfb xdotool od)
source "$(dirname "$0")/x_server.sh"
export LC_ALL=zh_TW.BIG5 WINEDEBUG=-all
printf 'first\r\n' >"$base/start/a.txt"
printf 'second\r\n' >"$base/start/b.txt"
start_x_server
dirpad=$wine
(cd "$base/start" && exec "$wine" "$dirpad_exe") >"$work/dirpad.log" 2>&1 &
dirpad_pid=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^檔案目錄修改區$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
sleep 2 # the lists are filled
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# a.txt opened, and "Z" typed at its start: the text that must survive the hung load.
click 420 $((136 + 2 + 6))
sleep 0.2
xdotool click --repeat 2 --delay 80 1
sleep 1
click 43 14
xdotool type --delay 60 'Z'
sleep 1
touch "$base/mount-now"
for _ in $(seq 100); do
  grep -q " $base/share " /proc/self/mounts && break
  sleep 0.1
done
rm -f "$base/start/b.txt"
ln -s ../share/b.txt "$base/start/b.txt"

find_box() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
# The program's own windows named dirpad before any box: the error box is another one.
before=$(xdotool search --onlyvisible --name '^dirpad$' 2>/dev/null | sort | tr '\n' ' ' || true)
xdotool mousemove --window "$window" 420 $((136 + 2 + 13 + 6)) click 1
sleep 0.2
xdotool click --repeat 2 --delay 80 1
box=
for _ in $(seq 100); do
  box=$(find_box '^Volume not answering$')
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no box asked about the volume"
# "Give up" is the box's second button.
xdotool mousemove --window "$box" 250 95 mousedown 1
sleep 0.2
xdotool mouseup 1
error=
for _ in $(seq 100); do
  if [ -z "$(find_box '^Volume not answering$')" ]; then
    for w in $(xdotool search --onlyvisible --name '^dirpad$' 2>/dev/null || true); do
      case " $before " in *" $w "*) ;; *) error=$w ;; esac
    done
    [ -n "$error" ] && break
  fi
  sleep 0.1
done
[ -n "$error" ] || fail "giving up brought no error box"
kill -0 "$dirpad_pid" 2>/dev/null || fail "dirpad.exe ended"
xdotool key --window "$error" Return
sleep 1
# The editor's text, kept, saved into a.txt: the window answers the clicks.
click 420 $((136 + 2 + 6))
click 229 324
saved=
for _ in $(seq 50); do
  [ "$(od -An -tx1 "$base/start/a.txt")" = "$(printf 'Zfirst\r\n' | od -An -tx1)" ] && saved=1 && break
  sleep 0.1
done
[ -n "$saved" ] || fail "a.txt holds $(od -An -tx1 "$base/start/a.txt") after the save"
echo "PASS"
