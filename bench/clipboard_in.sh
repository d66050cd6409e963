#!/usr/bin/env bash
# Another program's large text pasted in the real program under Xvfb: xclip holds SIZE MB of
# 80-byte lines as UTF-8 on the CLIPBOARD; first another xclip reads it back (the peer figure),
# then Ctrl+V in the editor, until the program's processor time last moved; "save" then checks that the whole
# text arrived, its breaks made CR LF. Prints both times and the program's peak resident memory.
# With LOCALE=zh_TW.BIG5 the lines are Chinese and ASCII, pasted as Big5.
# Usage: [LOCALE=...] bench/clipboard_in.sh [build/dirpad] [SIZE in MB, 1024 by default]. Needs
# Xvfb, xdotool, xclip and GNU time, and 3 × SIZE free under $TMPDIR (or /tmp) and in memory.
set -euo pipefail
dirpad=$(readlink -f "${1:-build/dirpad}")
size_mb=${2:-1024}
tools=(Xvfb xdotool xclip /usr/bin/time)
# shellcheck source=../tests/e2e/x_server.sh
source "$(dirname "$0")/../tests/e2e/x_server.sh"

mkdir "$work/files"
: >"$work/files/t.txt"
locale_name=${LOCALE:-C.UTF-8}
if [ "$locale_name" = C.UTF-8 ]; then
  line=$(printf "%079d" 0)
else
  line='中文字 dirpad 貼上 0123456789 abcdefghijklmnopqrstuvwxyz 0123456789'
fi
if [ "$locale_name" = C.UTF-8 ]; then
  head -c $((size_mb * 1024 * 1024)) < <(yes "$line") >"$work/big.txt"
else
  # Whole lines only, so that no character is cut at the end.
  head -n $((size_mb * 1024 * 1024 / $(printf '%s\n' "$line" | wc -c))) < <(yes "$line") >"$work/big.txt"
fi
bytes=$(stat -c %s "$work/big.txt")
lines=$(($(tr -dc '\n' <"$work/big.txt" | wc -c)))
expected=$(($(iconv -f UTF-8 -t "${locale_name#*.}" "$work/big.txt" | wc -c) + lines))
start_x_server
export LC_ALL=$locale_name
unset LANG QT_QPA_PLATFORM
start_dirpad "$work/files"
peak() { awk '/VmHWM/ {printf "%d MB", $2 / 1024}' "/proc/$dirpad_pid/status"; }
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

xclip -i -selection clipboard -target UTF8_STRING "$work/big.txt"
for _ in $(seq 600); do
  xclip -o -selection clipboard -target TARGETS >/dev/null 2>&1 && break
  sleep 0.1
done
start=$(date +%s%N)
got=$(/usr/bin/time -f %M -o "$work/xclip.peak" xclip -selection clipboard -o -target UTF8_STRING | wc -c)
echo "xclip -o: $got bytes in $(ms_since "$start") ms; its peak $(($(cat "$work/xclip.peak") / 1024)) MB"

open_first_file
echo "before the paste: peak $(peak)"
# Until the program's processor time last moved before 0.5 s without a change, sampled every
# 10 ms (its clock ticks are 10 ms).
busy_until() {
  local last now last_change
  last=$(awk '{print $14 + $15}' "/proc/$dirpad_pid/stat")
  last_change=$(date +%s%N)
  while (($(date +%s%N) - last_change < 500000000)); do
    sleep 0.01
    now=$(awk '{print $14 + $15}' "/proc/$dirpad_pid/stat")
    if [ "$now" != "$last" ]; then
      last=$now
      last_change=$(date +%s%N)
    fi
  done
  echo "$last_change"
}
xdotool key ctrl+a
wait_idle
cpu() { awk '{print ($14 + $15) * 10}' "/proc/$dirpad_pid/stat"; }
cpu_before=$(cpu)
start=$(date +%s%N)
xdotool key ctrl+v
end=$(busy_until)
echo "Ctrl+V: $bytes bytes, busy for $(((end - start) / 1000000)) ms, processor time $(($(cpu) - cpu_before)) ms; peak $(peak)"

xdotool mousemove --window "$window" 229 324 click 1
for _ in $(seq 600); do
  [ "$(stat -c %s "$work/files/t.txt")" = "$expected" ] && break
  sleep 0.1
done
saved=$(stat -c %s "$work/files/t.txt")
[ "$saved" = "$expected" ] || fail "saved $saved bytes, expected $expected"
echo "saved: $saved bytes, the whole text with CR LF breaks"
