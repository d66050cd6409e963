#!/usr/bin/env bash
# The window on a HiDPI screen, natively on Wayland (headless sway at scale 2): the form is laid
# out at its designed size in logical pixels, twice that in the screen's, and the editor's text
# is drawn at the screen's resolution, not a scale-1 picture blown up. A file of known lines is
# opened from the keyboard, a screenshot taken, and in the editor's rectangle the rows that hold
# dark pixels must form one band per line, each twice as tall as capitals of the form's 11-pixel
# font and two line heights apart; and the rows of a band must not come in identical pairs, as
# they do in a picture drawn at scale 1 and doubled.
# Usage: wayland_hidpi.sh path/to/dirpad. Exits 77 (skipped) without the tools.
set -euo pipefail

dirpad=$(readlink -f "$1")
tools=(sway wtype grim convert python3)
# shellcheck source=wayland_server.sh
source "$(dirname "$0")/wayland_server.sh"

mkdir "$work/files"
# Diagonal strokes change from one row to the next at any resolution.
for _ in 1 2 3 4 5 6; do printf 'AVWXKZ AVWXKZ\r\n'; done >"$work/files/t.txt"
scale=2 start_wayland_server
export LC_ALL=C.UTF-8
start_dirpad_wayland "$work/files"
# Tab, Tab: the file list; t selects t.txt, Return opens it, and the focus stays in the list, so
# no caret is drawn in the editor.
for key in "-k Tab" "-k Tab" "t" "-k Return"; do
  # shellcheck disable=SC2086
  as_user wtype -s 300 $key
done
wait_idle
as_user grim "$work/home/shot.png"

# Where the form's client area stands, in logical pixels.
read -r left top < <(as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for n in walk(json.loads(sys.stdin.buffer.read())):
    if n.get("pid") == int(sys.argv[1]):
        print(n["rect"]["x"] + n["window_rect"]["x"], n["rect"]["y"] + n["window_rect"]["y"])
        break' "$dirpad_pid")
# The editor stands at 40,8 (321 x 241) in the client area: its text area without the frame and
# the scroll bars, in the screen's pixels.
convert "$work/home/shot.png" -crop 580x400+$((2 * (left + 43)))+$((2 * (top + 9))) +repage \
  -colorspace Gray -depth 8 "$work/text.pgm"
# Twice the height and the pitch of scale 1: about 16 rows high, 26 apart.
python3 "$(dirname "$0")/text_bands.py" "$work/text.pgm" 6 13 26 24 32 --not-doubled \
  || fail "the editor's text is not drawn at the screen's resolution (see above)"
echo "PASS: at scale 2 the editor's text is drawn at the screen's resolution"
