#!/usr/bin/env bash
# dirpad.exe in another ANSI code page, as a user drives it on a private X server: a file whose
# name holds a character of that code page (its second byte 0x5C where the code page has such
# characters) is opened by a double-click, text is typed at its start, and "save" writes it back;
# the bytes on disk must be the typed text and the old bytes exactly.
#   code_page_window.sh WINE DIRPAD.EXE LOCALE NAME TEXT
#   NAME and TEXT are printf %b strings: the file's name as the Linux side spells it (in the
#   locale's code set) and its content in the ANSI code page. WINEPREFIX from the environment.
set -euo pipefail
wine=$1 dirpad_exe=$(readlink -f "$2") locale_name=$3 name=$4 text=$5
tools=(Xvfb xdotool od)
source "$(dirname "$0")/../e2e/x_server.sh"
export LC_ALL=$locale_name WINEDEBUG=-all
if ! locale -a 2>/dev/null | grep -qix "$(echo "$locale_name" | sed 's/UTF-8/utf8/I')"; then
  echo "SKIPPED: the $locale_name locale is missing (scripts/setup.sh windows generates it)"
  exit 77
fi
own_wine_server "$wine"

files=$work/files
mkdir -p "$files"
target="$files/$(printf '%b' "$name")"
printf '%b' "$text" >"$target"

start_x_server
start_dirpad_exe "$wine" "$dirpad_exe" "$files"
wait_idle
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# The file is the only row of the file list: opened by a double-click.
click 420 144
sleep 0.2
xdotool click --repeat 2 --delay 80 1
wait_idle
click 43 14
xdotool type --delay 60 'XY'
wait_idle
# The row selected again, and "save".
click 420 144
click 229 324
wait_idle
wait_for_bytes "$target" "XY$text" || fail "the file holds $(od -An -tx1 "$target")"
echo "PASS: opened, typed and saved in $locale_name"
