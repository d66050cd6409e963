#!/usr/bin/env bash
# dirpad.exe as a user drives it, under Wine on a private X server in the Big5 locale (code page
# 950): a Big5 file opened by a double-click, text typed, saved to a file whose Big5 name has a
# trail byte of 0x5C, a save onto a file that another program holds open (the error box, the file
# unchanged), 存檔 from the popup menu opened by Shift+F10, a copy made with Ctrl+C, and 離開
# from the popup menu ending the program with exit code 0, the copy still there for another
# program to paste.
#   win32_program.sh WINE DIRPAD.EXE FILE_HOLDER.EXE CLIPBOARD_READER.EXE
#   (WINEPREFIX from the environment)
# Without a window manager the X window is the form's client area, so the designed client
# coordinates are the window's own.
set -euo pipefail
wine=$1 dirpad_exe=$(readlink -f "$2") holder_exe=$(readlink -f "$3")
clipboard_exe=$(readlink -f "$4")
tools=(Xvfb xdotool od)
source "$(dirname "$0")/x_server.sh"
export LC_ALL=zh_TW.BIG5 WINEDEBUG=-all
if ! locale -a 2>/dev/null | grep -qix 'zh_TW.big5'; then
  echo "SKIPPED: the zh_TW.BIG5 locale is missing (scripts/setup.sh generates it)"
  exit 77
fi
# The prefix's desktop process stays on the display it started on: the prefix's server is ended
# before and after, so that this run starts on its own display.
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
"$wineserver" -k 2>/dev/null || true
holder_pid=
trap 'cleanup; if [ -n "$holder_pid" ]; then kill "$holder_pid" 2>/dev/null || true; fi
  "$wineserver" -k 2>/dev/null || true' EXIT

files=$work/files
mkdir -p "$files"
big5='\xa4\xa4\xa4\xe5 Big5\r\nline 2\r\n' # 中文 Big5
printf '%b' "$big5" >"$files/a_big5.txt"
printf 'held\r\n' >"$files/b_held.txt"
# 功能.txt: Wine reads file names in the locale's code set, and 功 is A5 5C in Big5, its trail
# byte a backslash's code.
target="$files/$(printf '\xa5\x5c\xaf\xe0.txt')"
printf 'old\r\n' >"$target"

start_x_server

# Another program holds b_held.txt open for reading and shares it with no one.
windows_path() { echo "Z:${1//\//\\}"; }
(cd "$files" && exec "$wine" "$holder_exe" b_held.txt 0x80000000 0 "$(windows_path "$work/held")") \
  >/dev/null 2>&1 &
holder_pid=$!
for _ in $(seq 300); do
  [ -e "$work/held" ] && break
  sleep 0.1
done
[ -e "$work/held" ] || fail "the holder did not open b_held.txt"

(cd "$files" && exec "$wine" "$dirpad_exe") >"$work/dirpad.log" 2>&1 &
dirpad_pid=$!
# The program's windows of a name that are more than the application window, which carries
# the taskbar entry and has no size (Wine maps it as one pixel).
sized_windows() {
  local w
  for w in $(xdotool search --onlyvisible "$@" 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 1x1$' || echo "$w"
  done
}
window=
for _ in $(seq 300); do
  window=$(sized_windows --name '^檔案目錄修改區$' | head -1)
  [ -n "$window" ] && break
  kill -0 "$dirpad_pid" 2>/dev/null || fail "dirpad.exe ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
wait_idle

file_row() { echo $((136 + 2 + 13 * $1 + 6)); }
click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; }

# The Big5 file, opened by a double-click on its row (the first).
click 420 "$(file_row 0)"
sleep 0.2
xdotool click --repeat 2 --delay 80 1
wait_idle
# Typed at the start of the text.
click 43 14
xdotool type --delay 60 'XY'
wait_idle
# The last row is 功能.txt; "save" writes the text there.
click 420 "$(file_row 0)"
xdotool key End
click 229 324
wait_idle
# DIRPAD_SHOT names a file for a screenshot of this moment, to look at when the check fails.
if [ -n "${DIRPAD_SHOT:-}" ]; then import -silent -window root "$DIRPAD_SHOT"; fi
wait_for_bytes "$target" "XY$big5" || fail "功能.txt holds $(od -An -tx1 "$target")"

# A save onto the held file: the error box, and the file as it was.
click 420 "$(file_row 1)"
click 229 324
wait_idle
box=
for _ in $(seq 50); do
  box=$(sized_windows --name '^dirpad$' | head -1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no error box after a save onto a held file"
[ "$(od -An -tx1 "$files/b_held.txt")" = "$(printf 'held\r\n' | od -An -tx1)" ] ||
  fail "the held file changed"
xdotool key --window "$box" Return
for _ in $(seq 50); do
  [ -z "$(sized_windows --name '^dirpad$')" ] && break
  sleep 0.1
done
[ -z "$(sized_windows --name '^dirpad$')" ] || fail "the error box stayed"

# 存檔 from the popup menu opened with Shift+F10 in the file list; Y is its mnemonic.
click 43 14
xdotool type --delay 60 'Q'
click 420 "$(file_row 0)"
xdotool key End
wait_idle
xdotool key shift+F10
sleep 0.5
xdotool key y
wait_idle
wait_for_bytes "$target" "QXY$big5" || fail "存檔 did not save: 功能.txt holds $(od -An -tx1 "$target")"

# The whole text copied: dirpad.exe holds the copy and makes its formats when asked.
click 100 20
xdotool key ctrl+a ctrl+c
wait_idle

# 離開 from the popup menu, opened on the form's background; Z is its mnemonic.
click 500 330 3
sleep 0.5
xdotool key z
status=0
for _ in $(seq 100); do
  kill -0 "$dirpad_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$dirpad_pid" 2>/dev/null && fail "dirpad.exe did not end after 離開"
wait "$dirpad_pid" || status=$?
dirpad_pid=
[ "$status" = 0 ] || fail "dirpad.exe ended with exit code $status"
# The copy outlives the program: another program pastes the whole text.
"$wine" "$clipboard_exe" "$(windows_path "$work/clipboard")" >/dev/null 2>&1 ||
  fail "no text on the clipboard after dirpad.exe ended"
expected=$(printf '%b' "QXY$big5" | od -An -tx1 | tr -d ' \n')
[ "$(cat "$work/clipboard")" = "$expected" ] ||
  fail "the clipboard holds $(cat "$work/clipboard"), not $expected"
echo "PASS: Big5 file opened, typed, saved to 功能.txt, held file refused, 存檔 by Shift+F10, 離開 with exit code 0, the copy kept"
