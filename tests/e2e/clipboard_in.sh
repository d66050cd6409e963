#!/usr/bin/env bash
# Another program's text pasted in the real program through the X server's CLIPBOARD, in a Big5
# locale: xclip offers UTF-8 text, Ctrl+V puts it into the editor as Big5 with CR LF breaks, and
# "save" writes it. Once a short text, once one of tens of megabytes, which comes in increments
# (INCR) and takes longer than the toolkit's own clipboard waits. A text with a character that
# Big5 lacks is refused with the error box and leaves the text as it was, and so is one whose
# program goes away before it hands the text over; Esc gives up a paste that does not come.
# Usage: clipboard_in.sh path/to/dirpad. Exits 77 (skipped) without Xvfb, xdotool or xclip.
set -euo pipefail

dirpad=$(readlink -f "$1")
tools=(Xvfb xdotool xclip iconv)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"

locale -a 2>/dev/null | grep -qi '^zh_TW\.big5$' || { echo "SKIPPED: no zh_TW.BIG5 locale"; exit 77; }
mkdir "$work/files"
printf 'old\r\n' >"$work/files/t.txt"
start_x_server
export LC_ALL=zh_TW.BIG5
unset LANG QT_QPA_PLATFORM

start_dirpad "$work/files"
open_first_file

# Waits up to 30 s for the file $1 to equal the file $2.
wait_for_file() {
  for _ in $(seq 300); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}

# Puts the UTF-8 file $1 on the clipboard from xclip, selects all, pastes, saves.
paste_and_save() {
  xclip -i -selection clipboard -target UTF8_STRING "$1"
  xdotool mousemove --window "$window" 43 14 click 1
  xdotool key ctrl+a ctrl+v
  wait_idle
  xdotool mousemove --window "$window" 229 324 click 1
}

# 中文, LF, "ab", CR LF, 功 (whose second Big5 byte is a backslash), a lone CR, "z".
printf '\xe4\xb8\xad\xe6\x96\x87\nab\r\n\xe5\x8a\x9f\rz' >"$work/short.txt"
printf '\xa4\xa4\xa4\xe5\r\nab\r\n\xa5\x5c\r\nz' >"$work/short.big5"
paste_and_save "$work/short.txt"
wait_for_file "$work/files/t.txt" "$work/short.big5" \
  || fail "the short text: got $(od -An -tx1 "$work/files/t.txt" | head -3)"

# About 40 MB of Chinese and ASCII lines.
line='中文字 dirpad 貼上 0123456789 abcdefghijklmnopqrstuvwxyz'
head -n 600000 < <(yes "$line") >"$work/large.txt"
iconv -f UTF-8 -t BIG5 "$work/large.txt" | sed 's/$/\r/' >"$work/large.big5"
paste_and_save "$work/large.txt"
wait_for_file "$work/files/t.txt" "$work/large.big5" \
  || fail "the large text: $(stat -c %s "$work/files/t.txt") bytes saved, $(stat -c %s "$work/large.big5") expected"

# A save clicked 0.1 s into a paste of about 100 MB waits for the paste and writes the pasted
# text, as after a paste that takes no time; the file is written once, when the text is whole.
head -n 1700000 < <(yes "$line") >"$work/huge.txt"
iconv -f UTF-8 -t BIG5 "$work/huge.txt" | sed 's/$/\r/' >"$work/huge.big5"
xclip -i -selection clipboard -target UTF8_STRING "$work/huge.txt"
xdotool mousemove --window "$window" 43 14 click 1
xdotool key ctrl+a ctrl+v
sleep 0.1
xdotool mousemove --window "$window" 229 324 click 1
wait_idle
cmp -s "$work/files/t.txt" "$work/huge.big5" \
  || fail "a save during a paste: $(stat -c %s "$work/files/t.txt") bytes saved, $(stat -c %s "$work/huge.big5") expected"

# The same, made sure of: the program that holds the clipboard is stopped before the paste and
# goes on only after "save" was clicked. It has the clipboard once it hands out its own text.
xclip -quiet -i -selection clipboard -target UTF8_STRING "$work/short.txt" >/dev/null 2>&1 &
owner=$!
for _ in $(seq 100); do
  xclip -o -selection clipboard 2>/dev/null | cmp -s - "$work/short.txt" && break
  sleep 0.1
done
kill -STOP "$owner"
xdotool mousemove --window "$window" 43 14 click 1
xdotool key ctrl+a ctrl+v
wait_idle
xdotool mousemove --window "$window" 229 324 click 1
sleep 0.5
kill -CONT "$owner"
wait_idle
cmp -s "$work/files/t.txt" "$work/short.big5" \
  || fail "a save during a stopped paste: got $(od -An -tx1 "$work/files/t.txt" | head -3)"
kill "$owner" 2>/dev/null || true
wait "$owner" 2>/dev/null || true
# Back to the large text for the rows below.
paste_and_save "$work/large.txt"
wait_for_file "$work/files/t.txt" "$work/large.big5" || fail "the large text again"

# Waits for the error box, shows it in $SHOT when that is set, closes it with Enter, and checks
# that "save" then writes the text as it was before the paste ($1 says which paste).
expect_error_box() {
  local box=
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | grep -vx "$window" | head -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no error box: $1"
  [ -z "${SHOT:-}" ] || import -window root "${SHOT%.png}-$2.png"
  xdotool key Return
  wait_idle
  [ -z "$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | grep -vx "$window")" ] \
    || fail "the error box stayed: $1"
  xdotool mousemove --window "$window" 229 324 click 1
  wait_idle
  cmp -s "$work/files/t.txt" "$work/large.big5" || fail "the text changed: $1"
}

# é is no Big5 character: the error box, and the text stays as it was.
printf 'a\xc3\xa9' >"$work/refused.txt"
xclip -i -selection clipboard -target UTF8_STRING "$work/refused.txt"
xdotool mousemove --window "$window" 43 14 click 1
xdotool key ctrl+a ctrl+v
wait_idle
expect_error_box "a text that Big5 cannot hold" refused

# Starts xclip offering the short text and stops it before it can answer, then selects all and
# pastes; sets `owner`.
stopped_owner() {
  xclip -quiet -i -selection clipboard -target UTF8_STRING "$work/short.txt" >/dev/null 2>&1 &
  owner=$!
  for _ in $(seq 50); do
    xclip -o -selection clipboard -target TARGETS >/dev/null 2>&1 && break
    sleep 0.1
  done
  kill -STOP "$owner"
  xdotool mousemove --window "$window" 43 14 click 1
  xdotool key ctrl+a ctrl+v
  wait_idle
}
end_owner() {
  kill -KILL "$owner"
  wait "$owner" 2>/dev/null || true
  wait_idle
}

# Esc gives up a paste that the program holding the clipboard does not answer: no error box
# when that program goes afterwards, and the text as it was.
stopped_owner
xdotool key Escape
wait_idle
end_owner
[ -z "$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | grep -vx "$window")" ] \
  || fail "an error box after Esc"
xdotool mousemove --window "$window" 229 324 click 1
wait_idle
cmp -s "$work/files/t.txt" "$work/large.big5" || fail "the text changed after Esc"

# A save that waits for a paste the program holding the clipboard does not answer: Esc gives the
# paste up, and the save writes the text as it was.
stopped_owner
xdotool mousemove --window "$window" 229 324 click 1
sleep 0.5
touch -d '2000-01-01' "$work/files/t.txt"
xdotool key Escape
wait_idle
end_owner
[ -z "$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | grep -vx "$window")" ] \
  || fail "an error box after Esc in a save's wait"
[ "$(stat -c %Y "$work/files/t.txt")" -gt 946684800 ] || fail "no save after Esc in its wait"
cmp -s "$work/files/t.txt" "$work/large.big5" || fail "the text changed after Esc in a save's wait"

# The program that holds the clipboard stops answering and then goes: the error box.
stopped_owner
end_owner
expect_error_box "an owner that went away" gone
echo "PASS: another program's text is pasted whole as Big5, also in increments, or said why not"
