#!/usr/bin/env bash
# dirpad.exe's copy outlives it: under Wine on a private X server in the Big5 locale (code page
# 950), a Big5 file opened by a double-click, text typed, the whole text copied with Ctrl+C, and
# 離開 from the popup menu; another program then pastes the whole text. (What both programs do
# alike runs in the whole-program suite, suite/driver.py.)
#   win32_clipboard_out.sh WINE DIRPAD.EXE CLIPBOARD_READER.EXE   (WINEPREFIX from the environment)
# Without a window manager the X window is the form's client area, so the designed client
# coordinates are the window's own.
set -euo pipefail
wine=$1 dirpad_exe=$(readlink -f "$2") clipboard_exe=$(readlink -f "$3")
tools=(Xvfb xdotool od)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"
export LC_ALL=zh_TW.BIG5 WINEDEBUG=-all
if ! locale -a 2>/dev/null | grep -qix 'zh_TW.big5'; then
  echo "SKIPPED: the zh_TW.BIG5 locale is missing (scripts/setup.sh generates it)"
  exit 77
fi
own_wine_server "$wine"

files=$work/files
mkdir -p "$files"
big5='\xa4\xa4\xa4\xe5 Big5\r\nline 2\r\n' # 中文 Big5
printf '%b' "$big5" >"$files/a_big5.txt"

start_x_server

windows_path() { echo "Z:${1//\//\\}"; }
start_dirpad_exe "$wine" "$dirpad_exe" "$files"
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
expected=$(printf '%b' "XY$big5" | od -An -tx1 | tr -d ' \n')
[ "$(cat "$work/clipboard")" = "$expected" ] ||
  fail "the clipboard holds $(cat "$work/clipboard"), not $expected"
echo "PASS: Big5 file opened, typed, copied, 離開 with exit code 0, the copy kept"
