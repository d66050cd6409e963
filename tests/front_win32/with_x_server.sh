#!/usr/bin/env bash
# Runs a Windows program under Wine on an X server of its own (Xvfb, 1024x768 at 24 bits, no
# window manager). Skips (exit 77) with the reason when no X server can start here; otherwise
# answers the program's exit code.
#   with_x_server.sh WINE PROGRAM [ARGUMENTS...]          (WINEPREFIX from the environment)
# A prefix's desktop process stays on the display it started on, so the prefix's server is
# ended before and after: each run starts on its own display.
set -uo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/setup.sh installs xvfb)"
  exit 77
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wineserver=$(dirname "$1")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
"$wineserver" -k 2>/dev/null
# Gone before the program starts: one started while the server goes down can end at once.
timeout 60 "$wineserver" -w 2>/dev/null
# Xvfb is waited for until it has gone, so that the next run's server never shares its display
# (-noreset above: a program connecting while the server resets after its last client is refused).
trap '"$wineserver" -k 2>/dev/null; kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "SKIPPED: Xvfb did not start: $(cat "$work/xvfb.log")"
  exit 77
fi
export DISPLAY=":$(tr -d '\n' <"$work/display")"
# DIRPAD_WINE_DPI sets the screen's resolution of the prefix, as a user's display setting does.
if [ -n "${DIRPAD_WINE_DPI:-}" ]; then
  "$1" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DIRPAD_WINE_DPI" /f \
    >/dev/null 2>&1
fi
"$@"
