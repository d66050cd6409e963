#!/usr/bin/env bash
# The installer and the portable archive under Wine, in a prefix of their own on a private X
# server: a silent install puts dirpad.exe under Program Files, a Start menu shortcut to it and
# the entry of the list of installed programs; the installed program starts and shows its window;
# a silent uninstall takes all of it away again. Both ship the README and beside it the files of
# the docs folder it links to (docs\ under the install folder, docs/ in the archive); the archive
# holds the same files as the install.
#   installer.sh WINE SETUP.EXE ARCHIVE.ZIP VERSION      (WINEPREFIX from the environment)
set -euo pipefail
wine=$1 setup=$2 archive=$3 version=$4
tools=(Xvfb xdotool unzip cmp)
source "$(dirname "$0")/../e2e/x_server.sh"
# What ships beside the program: the README and the docs folder's files.
shipped=(README.md)
for doc in "$(dirname "$0")"/../../docs/*; do shipped+=("docs/$(basename "$doc")"); done
if [ ! -f "$setup" ] || [ ! -f "$archive" ]; then
  fail "$setup or $archive is missing: cmake --build BUILD --target installer makes them"
fi
if ! locale -a 2>/dev/null | grep -qix 'zh_TW.big5'; then
  echo "SKIPPED: the zh_TW.BIG5 locale is missing (scripts/setup.sh windows generates it)"
  exit 77
fi
# No menu entries of the Linux desktop for the prefix's shortcuts.
export LC_ALL=zh_TW.BIG5 WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
own_wine_server "$wine"
start_x_server

drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/dirpad"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/dirpad.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\dirpad'
# The value of the entry's name $1 as `reg query` shows it, without the line's end.
entry_value() {
  "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
has_key() { "$wine" reg query "$key" >/dev/null 2>&1; }

# A clean start, whatever an earlier run left.
"$wine" wineboot -i >/dev/null 2>&1 || true
rm -rf "$folder" "$shortcut"
"$wine" reg delete "$key" /f >/dev/null 2>&1 || true
"$wineserver" -w

# The silent install.
"$wine" "$(readlink -f "$setup")" /S || fail "the installer ended with exit code $?"
"$wineserver" -w
for file in dirpad.exe uninstall.exe "${shipped[@]}"; do
  [ -f "$folder/$file" ] || fail "no $file in Program Files\\dirpad"
done
[ -f "$shortcut" ] || fail "no Start menu shortcut"
grep -aq 'C:\\Program Files\\dirpad\\dirpad.exe' "$shortcut" ||
  fail "the shortcut does not lead to the installed dirpad.exe"
has_key || fail "no uninstall entry"
expect_entry() {
  local value
  value=$(entry_value "$1")
  [ "$value" = "$2" ] || fail "uninstall entry $1 is '$value', not '$2'"
}
expect_entry DisplayName dirpad
expect_entry DisplayVersion "$version"
expect_entry Publisher "the dirpad developers"
expect_entry DisplayIcon '"C:\Program Files\dirpad\dirpad.exe",0'
expect_entry UninstallString '"C:\Program Files\dirpad\uninstall.exe"'
expect_entry QuietUninstallString '"C:\Program Files\dirpad\uninstall.exe" /S'
size=$(entry_value EstimatedSize)
# In KiB: at least the program's own size.
((size > $(stat -c %s "$folder/dirpad.exe") / 1024)) || fail "EstimatedSize is $size"

# The portable archive: the same program, README and docs.
listing() { LC_ALL=C sort | tr '\n' ' '; }
[ "$(unzip -Z1 "$archive" | listing)" = "$(printf '%s\n' dirpad.exe "${shipped[@]}" | listing)" ] ||
  fail "the archive holds $(unzip -Z1 "$archive" | tr '\n' ' ')"
unzip -q -d "$work/archive" "$archive"
for file in dirpad.exe "${shipped[@]}"; do
  cmp -s "$work/archive/$file" "$folder/$file" || fail "the archive's $file is not the installed one"
done

# The installed program starts and shows its window; 離開 from the popup menu of the form's
# background (Z is its mnemonic) ends it with exit code 0.
mkdir -p "$work/files"
(cd "$work/files" && exec "$wine" 'C:\Program Files\dirpad\dirpad.exe') >"$work/dirpad.log" 2>&1 &
dirpad_pid=$!
window=
for _ in $(seq 300); do
  for w in $(xdotool search --onlyvisible --name '^檔案目錄修改區$' 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 1x1$' || window=$w
  done
  [ -n "$window" ] && break
  kill -0 "$dirpad_pid" 2>/dev/null || fail "the installed dirpad.exe ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || fail "the installed dirpad.exe showed no window"
wait_idle
xdotool mousemove --window "$window" 500 330 click 3
sleep 0.5
xdotool key z
status=0
timeout 60 tail --pid="$dirpad_pid" -f /dev/null || fail "dirpad.exe did not end after 離開"
wait "$dirpad_pid" || status=$?
dirpad_pid=
[ "$status" = 0 ] || fail "dirpad.exe ended with exit code $status"
"$wineserver" -w

# The silent uninstall. The uninstaller starts a copy of itself and returns: the prefix's server
# ends when that copy has ended too.
"$wine" 'C:\Program Files\dirpad\uninstall.exe' /S || fail "the uninstaller ended with exit code $?"
timeout 300 "$wineserver" -w || fail "the uninstaller did not end"
[ ! -e "$folder" ] || fail "Program Files\\dirpad is left: $(ls -A "$folder" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start menu shortcut is left"
! has_key || fail "the uninstall entry is left"
echo "PASS: dirpad $version installed silently with its shortcut and uninstall entry, started," \
  "uninstalled without a trace; the archive holds the same dirpad.exe, README and docs"
