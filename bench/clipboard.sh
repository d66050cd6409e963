#!/usr/bin/env bash
# A gigabyte through the clipboard in the real program under Xvfb: 1 GB of 80-byte lines opened,
# Ctrl+A, Ctrl+C, then another program (xclip) reads the whole text as UTF-8, then Ctrl+End,
# Ctrl+V. Prints the time xclip took, its byte count, and the program's peak resident memory
# after the copy and at the end. Usage: bench/clipboard.sh [build/dirpad]. Needs Xvfb, xdotool,
# xclip and 3 GB free under $TMPDIR (or /tmp).
set -euo pipefail
dirpad=$(readlink -f "${1:-build/dirpad}")
tools=(Xvfb xdotool xclip)
# shellcheck source=../tests/e2e/x_server.sh
source "$(dirname "$0")/../tests/e2e/x_server.sh"

mkdir "$work/files"
head -c $((1024 * 1024 * 1024)) < <(yes "$(printf "%079d" 0)") >"$work/files/big.txt"
start_x_server
export LC_ALL=C.UTF-8
unset LANG QT_QPA_PLATFORM
start_dirpad "$work/files"
peak() { awk '/VmHWM/ {printf "%d MB", $2 / 1024}' "/proc/$dirpad_pid/status"; }

open_first_file
echo "loaded: peak $(peak)"
start=$(date +%s%N)
xdotool key ctrl+a ctrl+c
wait_idle
echo "Ctrl+A, Ctrl+C: idle after $((($(date +%s%N) - start) / 1000000)) ms (0.3 s of it the idle check); peak $(peak)"
cpu() { awk '{print ($14 + $15) * 10}' "/proc/$dirpad_pid/stat"; }
cpu_before=$(cpu)
start=$(date +%s%N)
bytes=$(xclip -selection clipboard -o -target UTF8_STRING | wc -c)
echo "xclip -o: $bytes bytes in $((($(date +%s%N) - start) / 1000000)) ms, dirpad's processor time $(($(cpu) - cpu_before)) ms; peak $(peak)"
wait_idle
start=$(date +%s%N)
xdotool key ctrl+End ctrl+v
wait_idle
echo "Ctrl+End, Ctrl+V: idle after $((($(date +%s%N) - start) / 1000000)) ms (0.3 s of it the idle check); peak $(peak)"
