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
python3 - "$work/text.pgm" <<'EOF' || fail "the editor's text is not drawn at the font's height (see above)"
import sys
data = open(sys.argv[1], "rb").read()
# A binary PGM: "P5\n<width> <height>\n<max>\n" and then the pixels.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pos += 1
width, height = int(fields[1]), int(fields[2])
pixels = data[pos:pos + width * height]
dark = [any(b < 110 for b in pixels[y * width:(y + 1) * width]) for y in range(height)]
bands, start = [], None
for y, d in enumerate(dark + [False]):
    if d and start is None:
        start = y
    if not d and start is not None:
        bands.append((start, y - start))
        start = None
print("bands (first row, height):", bands)
if len(bands) < 6:
    sys.exit(f"expected 6 lines of text, found {len(bands)} bands")
heights = [h for _, h in bands[:6]]
if min(heights) < 6 or max(heights) > 13:
    sys.exit(f"line heights {heights}: capitals of an 11-pixel font are about 8 rows")
pitches = {bands[i + 1][0] - bands[i][0] for i in range(5)}
if len(pitches) != 1 or not 12 <= min(pitches) <= 16:
    sys.exit(f"lines are {sorted(pitches)} rows apart; one line height (13) expected")
EOF
echo "PASS: six lines drawn at the font's height in $locale_name"
