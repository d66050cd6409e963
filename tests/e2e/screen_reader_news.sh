#!/usr/bin/env bash
# A keyboard user of Orca hears that a file opened, and which: in the real program on a private
# X server and accessibility bus, with Orca running, Return in the file list and a double-click
# on a row each make Orca speak the opened file's path, while the focus stays in the list; a file
# that fails to open is not announced. Skipped without Orca.
set -euo pipefail
dirpad=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
tools=(Xvfb xdotool orca)
# shellcheck source=accessibility_bus.sh
source "$here/accessibility_bus.sh"

mkdir -p "$work/files"
files=$(readlink -f "$work/files")
printf 'alpha\n' >"$files/a.txt"
printf 'bravo\n' >"$files/b.txt"
printf 'gone\n' >"$files/c.txt"
start_accessibility_bus
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2>/dev/null || true
log="$work/orca.log"
/usr/bin/python3 "$here/orca_line_log.py" "$log" --replace >"$work/orca.out" 2>&1 &
# Orca is ended with the buses on the way out.
bus_pids+=("$!")

# Waits up to 20 s for a line of the log after line $2 that holds $1 (fixed text) and, with $3,
# is a line of what Orca spoke; sets mark to the line number of the log's end.
wait_log() {
  for _ in $(seq 200); do
    if tail -n +"$2" "$log" 2>/dev/null | grep -a -- "${3:-}" | grep -aqF -- "$1"; then
      mark=$(wc -l <"$log")
      return 0
    fi
    sleep 0.1
  done
  fail "Orca did not say \"$1\"; it said:
$(grep -a "SPEECH OUTPUT:" "$log" | tail -n 15)
$(tail -n 5 "$work/orca.out")"
}
heard() { wait_log "$1" "$mark" "SPEECH OUTPUT:"; }

mark=1
wait_log "Startup complete" 1
start_dirpad "$files"
# A click on a.txt's row gives the window and the file list the focus; Down selects b.txt and
# Return opens it.
xdotool mousemove --window "$window" 420 142 click 1
heard "List with 3 items"
xdotool key Down
heard "b.txt"
xdotool key Return
wait_idle
heard "notification $files/b.txt"
# A double-click on a.txt's row opens it.
xdotool mousemove --window "$window" 420 142 click --repeat 2 --delay 80 1
wait_idle
heard "notification $files/a.txt"
# c.txt vanished after the list was filled: the error box, and no news of c.txt.
rm "$files/c.txt"
before=$mark
xdotool key Down Down Return
wait_idle
heard "Cannot open file"
if tail -n +"$before" "$log" | grep -a "SPEECH OUTPUT:" | grep -aqF "notification $files/c.txt"; then
  fail "a file that failed to open was announced"
fi
echo "PASS: Orca said the path of each file opened"
