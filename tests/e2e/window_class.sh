#!/usr/bin/env bash
# The desktop links the real window to dirpad's desktop entry: the window's X class is the entry's
# StartupWMClass, and its icon name, which a window list shows for the program, is the application
# title. Both are read with xprop from the window on a private X server.
# Usage: window_class.sh path/to/dirpad path/to/dirpad.desktop. Exits 77 (skipped) without Xvfb,
# xdotool or xprop.
set -euo pipefail

dirpad=$(readlink -f "$1")
desktop_file=$(readlink -f "$2")
tools=(Xvfb xdotool xprop)
# shellcheck source=x_server.sh
source "$(dirname "$0")/x_server.sh"

start_x_server
export LC_ALL=C.UTF-8
unset LANG QT_QPA_PLATFORM

start_dirpad "$work"

# WM_CLASS = "instance", "class": the class is the second string.
wm_class=$(xprop -id "$window" -notype WM_CLASS | sed -n 's/^WM_CLASS = "[^"]*", "\([^"]*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
[ -n "$startup_class" ] || fail "the desktop file names no StartupWMClass"
[ "$wm_class" = "$startup_class" ] \
  || fail "the window's class is '$wm_class', the desktop file's StartupWMClass '$startup_class'"

# The application title: the executable's name before its first dot, all but its first character
# in lower case.
name=$(basename "$dirpad")
name=${name%%.*}
title="${name:0:1}$(printf '%s' "${name:1}" | tr '[:upper:]' '[:lower:]')"
icon_name=$(xprop -id "$window" -notype _NET_WM_ICON_NAME \
  | sed -n 's/^_NET_WM_ICON_NAME = "\(.*\)"$/\1/p')
[ "$icon_name" = "$title" ] || fail "the window's icon name is '$icon_name', not the title '$title'"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window carries no icon"
echo "PASS: class '$wm_class' as the desktop file says, icon name '$icon_name'"
