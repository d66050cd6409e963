#!/usr/bin/env bash
# The whole program in a real window: build/dirpad on a private Xvfb server, driven by xdotool
# at the window's designed geometry, in a temporary directory holding two files. It opens one
# file by a double-click, types into the editor, selects the other file with one click, presses
# "save", checks both files' bytes, then leaves through the popup menu's "離開" and checks the
# exit code. A layout change moves the controls away from the clicks and fails it.
# Usage: whole_program.sh path/to/dirpad. Exits 77 (skipped) without Xvfb or xdotool.
set -euo pipefail

dirpad=$(readlink -f "$1")
tools=(Xvfb xdotool)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"

# The window's client area stands at 192,107 (no window manager, so no frame); the controls
# are placed from there as designed.
win_x=192
win_y=107
at() { # control-relative x, y -> screen x y
  echo "$((win_x + $1)) $((win_y + $2))"
}
# FileListBox1 at 376,136, 145 x 97, rows 13 pixels high under a 2-pixel frame.
row_y() { echo $((136 + 2 + 13 * $1 + 6)); }
file_row() { at $((376 + 40)) "$(row_y "$1")"; }
memo=$(at $((40 + 160)) $((8 + 120)))     # Memo1 at 40,8, 321 x 241
save=$(at $((192 + 37)) $((312 + 12)))     # Button2 "save" at 192,312, 75 x 25
bare=$(at 10 300)                          # the form itself, where no control lies

mkdir "$work/files"
printf 'alpha\r\n' >"$work/files/a.txt"
printf 'bravo\r\n' >"$work/files/b.txt"

start_x_server
export LANG=C.UTF-8
unset LC_ALL QT_QPA_PLATFORM

(cd "$work/files" && exec "$dirpad") >"$work/dirpad.log" 2>&1 &
dirpad_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^.+$' | head -1) \
  || fail "no window appeared"

# xdotool's mousemove takes "x y"; the positions above are words on purpose.
# shellcheck disable=SC2086
{
  xdotool mousemove --sync $(file_row 0) click 1
  xdotool windowfocus --sync "$window"
  xdotool mousemove --sync $(file_row 0) click --repeat 2 --delay 60 1
  wait_idle
  xdotool mousemove --sync $memo click 1
  xdotool key ctrl+End
  xdotool type --delay 20 'typed'
  wait_idle
  xdotool mousemove --sync $(file_row 1) click 1
  wait_idle
  xdotool mousemove --sync $save click 1
}

wait_for_bytes "$work/files/b.txt" 'alpha\r\ntyped' \
  || fail "b.txt does not hold the editor's text: $(od -An -c "$work/files/b.txt")"
[ "$(od -An -c "$work/files/a.txt")" = "$(printf 'alpha\r\n' | od -An -c)" ] \
  || fail "a.txt changed: $(od -An -c "$work/files/a.txt")"

# The popup menu at the pointer: its second item, "離開", by keys.
# shellcheck disable=SC2086
xdotool mousemove --sync $bare click 3
wait_idle
xdotool key Down Down Return

code=
for _ in $(seq 100); do
  # An ended child stays a zombie until it is waited for.
  state=$(awk '{print $3}' "/proc/$dirpad_pid/stat" 2>/dev/null || echo gone)
  if [ "$state" = Z ] || [ "$state" = gone ]; then
    set +e
    wait "$dirpad_pid"
    code=$?
    set -e
    dirpad_pid=
    break
  fi
  sleep 0.1
done
[ -n "$code" ] || fail "the program did not end after 離開"
[ "$code" = 0 ] || fail "exit code $code: $(cat "$work/dirpad.log")"
[ "$(od -An -c "$work/files/b.txt")" = "$(printf 'alpha\r\ntyped' | od -An -c)" ] \
  || fail "b.txt changed on the way out"
echo "PASS: opened, typed, saved to the other file and left with 離開 (exit code 0)"
