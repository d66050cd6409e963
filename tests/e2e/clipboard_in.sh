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

# shellcheck source=paste_texts.sh
source "$(dirname "$0")/paste_texts.sh"
start_x_server
export LC_ALL=zh_TW.BIG5
unset LANG QT_QPA_PLATFORM

start_dirpad "$work/files"
open_first_file

# Puts the UTF-8 file $1 on the clipboard from xclip, selects all, pastes, saves.
paste_and_save() {
  xclip -i -selection clipboard -target UTF8_STRING "$1"
  xdotool mousemove --window "$window" 43 14 click 1
  xdotool key ctrl+a ctrl+v
  wait_idle
  xdotool mousemove --window "$window" 229 324 click 1
}

paste_and_save "$work/short.txt"
wait_for_file "$work/files/t.txt" "$work/short.big5" \
  || fail "the short text: got $(od -An -tx1 "$work/files/t.txt" | head -3)"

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

# Starts xclip offering the file $1, waits until it holds the clipboard (it hands out its own
# text), and stops it before the paste; then selects all and pastes.
stopped_owner() {
  xclip -quiet -i -selection clipboard -target UTF8_STRING "$1" >/dev/null 2>&1 &
  owner=$!
  for _ in $(seq 100); do
    xclip -o -selection clipboard 2>/dev/null | cmp -s - "$1" && break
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
save() { xdotool mousemove --window "$window" 229 324 click 1; }
# Checks, after the save that followed the mark `touch_mark` left, that no error box is open and
# that the save wrote the file $1 ($2 says after what).
expect_saved() {
  [ -z "$(xdotool search --onlyvisible --pid "$dirpad_pid" 2>/dev/null | grep -vx "$window")" ] \
    || fail "an error box after $2"
  [ "$(stat -c %Y "$work/files/t.txt")" -gt 946684800 ] || fail "no save after $2"
  cmp -s "$work/files/t.txt" "$1" || fail "the text saved after $2: $(stat -c %s "$work/files/t.txt") bytes"
}
touch_mark() { touch -d '2000-01-01' "$work/files/t.txt"; }

# A save while the paste is on its way, made sure of: the program that holds the clipboard is
# stopped before the paste and goes on only after "save" was clicked.
stopped_owner "$work/short.txt"
touch_mark
save
sleep 0.5
kill -CONT "$owner"
wait_idle
expect_saved "$work/short.big5" "a save during a stopped paste"
end_owner
# Back to the large text for the rows below.
paste_and_save "$work/large.txt"
wait_for_file "$work/files/t.txt" "$work/large.big5" || fail "the large text again"

# Esc gives up a paste that the program holding the clipboard does not answer: no error box
# when that program goes afterwards, and the text as it was.
stopped_owner "$work/short.txt"
xdotool key Escape
wait_idle
end_owner
touch_mark
save
wait_idle
expect_saved "$work/large.big5" "Esc"

# A save that waits for a paste the program holding the clipboard does not answer: Esc gives the
# paste up, and the save writes the text as it was.
stopped_owner "$work/short.txt"
save
sleep 0.5
touch_mark
xdotool key Escape
wait_idle
end_owner
expect_saved "$work/large.big5" "Esc in a save's wait"

# The program that holds the clipboard stops answering and then goes: the error box.
stopped_owner "$work/short.txt"
end_owner
expect_error_box "an owner that went away" gone
echo "PASS: another program's text is pasted whole as Big5, also in increments, or said why not"
