#!/usr/bin/env bash
# Another program's text pasted in the real program on a real Wayland compositor (headless sway),
# natively, in a Big5 locale: wl-copy offers UTF-8 text, Ctrl+V puts it into the editor as Big5
# with CR LF breaks, and "save" writes it. The program that offers the text may pause longer than
# the toolkit's own second of patience and still is pasted whole; a save clicked while the paste
# is on its way waits for it; Esc gives up the paste that the save waits for; a program that goes
# away without handing the text over leaves the text as it was, with the error box. The window is
# driven from the keyboard (wtype): the tab order leads from the drive box to the lists, the
# editor and the buttons. It also starts without the graphics drivers.
# Usage: wayland_clipboard.sh path/to/dirpad. Exits 77 (skipped) without sway, wtype, wl-copy or
# grim, or as root without a user to run the compositor as (sway refuses root).
set -euo pipefail

dirpad=$(readlink -f "$1")
tools=(sway wtype wl-copy wl-paste grim iconv)
# shellcheck source=wayland_server.sh
source "$(dirname "$0")/wayland_server.sh"

# shellcheck source=paste_texts.sh
source "$(dirname "$0")/paste_texts.sh"
start_wayland_server
export LC_ALL=zh_TW.BIG5
start_dirpad_wayland "$work/files"

# The toolkit links the GL dispatch libraries; the drivers behind them (Mesa, and LLVM with it)
# are loaded only for a GL surface, which this window never has.
if grep -qE 'libLLVM|libEGL_mesa|_dri\.so' "/proc/$dirpad_pid/maps"; then
  fail "the graphics drivers were loaded: $(grep -oE '/[^ ]*(LLVM|mesa|dri)[^ ]*' "/proc/$dirpad_pid/maps" | sort -u)"
fi

# The keys: the file list is the third stop, the editor the fifth, "save" the seventh.
keys() { as_user wtype -s 300 "$@"; }
tabs() { for _ in $(seq "$1"); do keys -k Tab; done; }
tabs 2
keys t
keys -k Return
wait_idle
tabs 2
# From the editor, "save" is two stops on; back with Shift+Tab twice.
save() {
  tabs 2
  keys -k space
}
back_to_editor() {
  keys -M shift -k Tab -k Tab -m shift
}
paste_all() { keys -M ctrl a v -m ctrl; }

# The wl-copy that offers the text now, and the job that runs it as the user.
owner=
owner_job=
# Sends the signal $1 to it.
owner_signal() { [ -z "$owner" ] || kill "-$1" "$owner" 2>/dev/null || true; }
# runuser stops itself when the program it runs stops, and goes on only when told.
runner_goes_on() {
  [ -z "$owner_job" ] || pkill -CONT -P "$owner_job" 2>/dev/null || true
}
# The wl-copy that the job runs: its child, or its child's (runuser's).
wl_copy_of_job() {
  local pid
  for pid in $(pgrep -x wl-copy || true); do
    local parent
    parent=$(awk '/^PPid:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    if [ "$parent" = "$owner_job" ] \
      || [ "$(awk '/^PPid:/ {print $2}' "/proc/$parent/status" 2>/dev/null || true)" = "$owner_job" ]; then
      echo "$pid"
      return
    fi
  done
}
# Offers the file $1 from wl-copy, stopped before it hands anything over. The wl-copy before it
# is gone first, and with it its offer, so that the offer seen is the new one's.
stopped_owner() {
  end_owner
  as_user wl-copy --foreground --type 'text/plain;charset=utf-8' <"$1" >/dev/null 2>&1 &
  owner_job=$!
  disown
  for _ in $(seq 100); do
    owner=$(wl_copy_of_job)
    [ -n "$owner" ] && as_user wl-paste --list-types 2>/dev/null | grep -q 'text/plain' && break
    sleep 0.1
  done
  [ -n "$owner" ] || fail "wl-copy did not start"
  owner_signal STOP
}
end_owner() {
  owner_signal KILL
  runner_goes_on
  if [ -n "$owner" ]; then
    for _ in $(seq 50); do
      kill -0 "$owner" 2>/dev/null || break
      sleep 0.1
    done
  fi
  owner=
  owner_job=
}
go_on() {
  owner_signal CONT
  runner_goes_on
}
stop_more+=(end_owner)

# The large text, from a program that pauses 1.5 s before it hands it over: pasted whole.
stopped_owner "$work/large.txt"
paste_all
sleep 1.5
go_on
wait_idle
save
wait_for_file "$work/files/t.txt" "$work/large.big5" \
  || fail "a paste after a pause: $(stat -c %s "$work/files/t.txt") bytes saved, $(stat -c %s "$work/large.big5") expected"
end_owner
back_to_editor

# A save while the paste is on its way waits for it and writes the pasted text.
stopped_owner "$work/short.txt"
paste_all
wait_idle
save
sleep 0.5
go_on
wait_for_file "$work/files/t.txt" "$work/short.big5" \
  || fail "a save during a paste: got $(od -An -tx1 "$work/files/t.txt" | head -3)"
end_owner
back_to_editor

# Esc gives up the paste that a save waits for: the save writes the text as it was.
stopped_owner "$work/large.txt"
paste_all
wait_idle
save
sleep 0.5
touch -d '2000-01-01' "$work/files/t.txt"
# The program's own keyboard of the seat hears Esc. With no keyboard but wtype's, the seat has
# one only while a wtype runs, and the program asks for its own when it hears of it, from a
# queue it reads every 20 ms: a loaded machine needs more than wtype's usual moment.
as_user wtype -s 1500 -k Escape
wait_idle
[ "$(stat -c %Y "$work/files/t.txt")" -gt 946684800 ] || fail "no save after Esc in its wait"
cmp -s "$work/files/t.txt" "$work/short.big5" || fail "the text changed after Esc in a save's wait"
end_owner
back_to_editor

# A program that goes away before it hands the text over: the error box, and the text as it was.
stopped_owner "$work/large.txt"
paste_all
sleep 0.5
end_owner
wait_idle
[ "$(windows)" -ge 2 ] || fail "no error box for an owner that went away"
[ -z "${SHOT:-}" ] || { as_user grim "$work/home/shot.png" && cp "$work/home/shot.png" "$SHOT"; }
keys -k Return
wait_idle
save
wait_idle
cmp -s "$work/files/t.txt" "$work/short.big5" || fail "the text changed after the owner went away"
[ "$(windows)" = 1 ] || fail "the error box stayed"
echo "PASS: on Wayland another program's text is pasted whole as Big5, after pauses, or said why not"
