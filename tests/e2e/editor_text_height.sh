#!/usr/bin/env bash
# The editor's text in the real program on a real X server must be readable: build/dirpad opens a
# file of known lines by a double-click, a screenshot is taken, and in the editor's rectangle the
# rows that hold dark pixels must form one band per line, each as tall as capitals of the form's
# 11-pixel font (about 8 rows), one line height apart. Text drawn 2 pixels high fails it.
# Usage: editor_text_height.sh path/to/dirpad LOCALE. Exits 77 (skipped) without the tools or
# the locale.
set -euo pipefail

dirpad=$(readlink -f "$1")
locale_name=$2
tools=(Xvfb xdotool import convert python3)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"
if ! LC_ALL=$locale_name locale charmap >/dev/null 2>&1 \
  || [ "$(LC_ALL=$locale_name locale charmap 2>/dev/null)" = ANSI_X3.4-1968 ]; then
  echo "SKIPPED: locale $locale_name is missing (scripts/setup.sh makes it)"
  exit 77
fi

mkdir "$work/files"
# Six lines of capitals; in a double-byte locale each also carries two Chinese characters in the
# locale's code set, which must be drawn at the same height.
line='HEHEHEHEHE'
if [ "$(LC_ALL=$locale_name locale charmap)" != UTF-8 ]; then
  line="$line$(printf '中文' | iconv -f UTF-8 -t "$(LC_ALL=$locale_name locale charmap)")"
fi
for _ in 1 2 3 4 5 6; do printf '%s\r\n' "$line"; done >"$work/files/text.txt"

start_x_server
unset LANG QT_QPA_PLATFORM
export LC_ALL=$locale_name

start_dirpad "$work/files"

# The first row of the file list (376,136 in the client area), double-clicked; the focus stays
# in the list, so no caret is drawn in the editor.
xdotool mousemove --window "$window" 420 142 click 1
xdotool windowfocus --sync "$window" || true
xdotool mousemove --window "$window" 420 142 click --repeat 2 --delay 80 1
wait_idle
import -window root "$work/shot.png"

# The editor stands at 40,8 (321 x 241) in the client area, and the client area at 192,107
# (no window manager): its text area without the frame and the scroll bars.
convert "$work/shot.png" -crop 290x200+235+116 +repage -colorspace Gray -depth 8 "$work/text.pgm"
# Capitals of the 11-pixel font are about 8 rows high, one line height (13) apart.
python3 "$(dirname "$0")/text_bands.py" "$work/text.pgm" 6 6 13 12 16 \
  || fail "the editor's text is not drawn at the font's height (see above)"
echo "PASS: six lines drawn at the font's height in $locale_name"
