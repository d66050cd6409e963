#!/usr/bin/env bash
# Typing in a double-byte locale, in the real program on a real X server: in zh_TW.BIG5, typing
# 字中é文 and one Backspace after a loaded line saves the Big5 bytes of 字中. é has no Big5 code:
# it is refused, never saved as "?" or as a stray lead byte, and Backspace takes 文 whole.
# Usage: big5_typing.sh path/to/dirpad. Exits 77 (skipped) without the tools or the locale.
set -euo pipefail

dirpad=$(readlink -f "$1")
tools=(Xvfb xdotool)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"
if [ "$(LC_ALL=zh_TW.BIG5 locale charmap 2>/dev/null)" != BIG5 ]; then
  echo "SKIPPED: locale zh_TW.BIG5 is missing (scripts/setup.sh makes it)"
  exit 77
fi

mkdir "$work/files"
printf 'x\r\n' >"$work/files/t.txt"
start_x_server
unset LANG QT_QPA_PLATFORM
# Each character typed gets a key code of its own before the program starts, so that the key map
# never changes under it (bind_keys.py).
python3 "$(dirname "$0")/bind_keys.py" 字中é文 || echo "note: the keys were not bound; xdotool binds them"

LC_ALL=zh_TW.BIG5 start_dirpad "$work/files"

# Open the file, click into the editor, go to the end, type, take one character back, "save".
# xdotool reads its own argument as UTF-8 and sends each character as a key with that text.
xdotool mousemove --window "$window" 420 142 click 1
xdotool mousemove --window "$window" 420 142 click --repeat 2 --delay 80 1
wait_idle
xdotool mousemove --window "$window" 100 40 click 1
wait_idle
xdotool key ctrl+End
# The caret at the end and the editor's focus taken before the first character comes.
sleep 1
wait_idle
# xdotool maps a spare key code to each character in turn; a program that reads a key after the
# code was mapped anew would read the next character. So one character at a time, each handled
# before the next.
for ch in 字 中 é 文; do
  LC_ALL=C.UTF-8 xdotool type "$ch"
  # On a busy machine the program may not have been woken for the key yet when its processor
  # time first stands still: a moment first, then the wait for idle.
  sleep 0.3
  wait_idle
done
xdotool key BackSpace
wait_idle
xdotool mousemove --window "$window" 229 324 click 1

wait_for_bytes "$work/files/t.txt" 'x\r\n\xa6\x72\xa4\xa4' \
  || fail "saved $(od -An -tx1 "$work/files/t.txt"), expected a6 72 a4 a4 after x CR LF"
echo "PASS: 字中 saved in Big5, é refused, Backspace took 文 whole"
