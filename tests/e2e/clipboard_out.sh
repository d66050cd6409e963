#!/usr/bin/env bash
# A copy in the real program reaches other programs through the X server's CLIPBOARD: asked for
# UTF-8 text, dirpad answers with its text decoded from the locale's code set (here Big5), line
# breaks as LF. The offscreen platform of the other tests has no other programs to ask.
# Usage: clipboard_out.sh path/to/dirpad. Exits 77 (skipped) without Xvfb, xdotool or xclip.
set -euo pipefail

dirpad=$(readlink -f "$1")
tools=(Xvfb xdotool xclip)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"

locale -a 2>/dev/null | grep -qi '^zh_TW\.big5$' || { echo "SKIPPED: no zh_TW.BIG5 locale"; exit 77; }
mkdir "$work/files"
# 中文, a break, "ab" and a byte that starts no Big5 character.
printf '\xa4\xa4\xa4\xe5\r\nab\xff' >"$work/files/t.txt"
start_x_server
export LC_ALL=zh_TW.BIG5
unset LANG QT_QPA_PLATFORM

start_dirpad "$work/files"
# Open the file (first row of the file list), then Ctrl+A, Ctrl+C in the editor.
open_first_file
xdotool key ctrl+a ctrl+c
wait_idle

expected=$(printf '\xe4\xb8\xad\xe6\x96\x87\nab\xef\xbf\xbd' | od -An -tx1)
for target in UTF8_STRING text/plain\;charset=utf-8; do
  got=$(timeout 10 xclip -selection clipboard -o -target "$target" | od -An -tx1) \
    || fail "xclip got no $target from dirpad"
  [ "$got" = "$expected" ] || fail "$target: expected $expected, got $got"
done
echo "PASS: another program reads a copy as UTF-8 text"
