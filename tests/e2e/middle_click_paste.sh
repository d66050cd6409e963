#!/usr/bin/env bash
# Middle-click pastes the selection in the real program, as in every text field on Linux: the
# editor's selection goes to the X server's PRIMARY selection, a middle-click elsewhere in the
# text puts it there, and "save" writes the result. Only a real X server has that selection.
# Usage: middle_click_paste.sh path/to/dirpad. Exits 77 (skipped) without Xvfb or xdotool.
set -euo pipefail

dirpad=$(readlink -f "$1")
tools=(Xvfb xdotool)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"

mkdir "$work/files"
printf 'abc def\r\nxyz\r\n' >"$work/files/t.txt"
start_x_server
export LC_ALL=C.UTF-8
unset LANG QT_QPA_PLATFORM

start_dirpad "$work/files"

# Open the file (first row of the file list), select "abc " at the start of the first line with
# Shift+Ctrl+Right, middle-click at the end of the second line, then "save".
open_first_file
xdotool key shift+ctrl+Right
wait_idle
xdotool mousemove --window "$window" 200 29 click 2
wait_idle
xdotool mousemove --window "$window" 229 324 click 1

wait_for_bytes "$work/files/t.txt" 'abc def\r\nxyzabc \r\n' \
  || fail "the selection was not pasted at the middle-click: $(od -An -c "$work/files/t.txt")"
echo "PASS: a middle-click pasted the selection where it was clicked"
