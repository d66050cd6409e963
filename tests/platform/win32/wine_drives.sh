#!/usr/bin/env bash
# Maps five more drives into a Wine prefix of the tests: A: as a floppy drive, B: as one without
# its disk (a link that leads nowhere), R: as a CD-ROM drive, M: as a RAM disk and N: as a network
# drive, each a folder of the build, with its kind in Wine's drive settings
# (HKLM\Software\Wine\Drives), and gives C: a volume label (Wine reads it from the file
# .windows-label in the drive's root). Wine then reports them so. Runs before the Windows
# tests that list the drives; nothing fails when Wine ignores the settings, the tests then find
# the drives with other kinds or not at all.
#   wine_drives.sh WINE WINEPREFIX FOLDER
set -u
wine=$1
export WINEPREFIX=$2 WINEDEBUG=-all
folder=$3
mkdir -p "$folder/floppy" "$folder/cd" "$folder/ram" "$folder/share"
"$wine" reg add 'HKLM\Software\Wine\Drives' /v a: /t REG_SZ /d floppy /f >/dev/null 2>&1
"$wine" reg add 'HKLM\Software\Wine\Drives' /v b: /t REG_SZ /d floppy /f >/dev/null 2>&1
"$wine" reg add 'HKLM\Software\Wine\Drives' /v r: /t REG_SZ /d cdrom /f >/dev/null 2>&1
"$wine" reg add 'HKLM\Software\Wine\Drives' /v m: /t REG_SZ /d ramdisk /f >/dev/null 2>&1
"$wine" reg add 'HKLM\Software\Wine\Drives' /v n: /t REG_SZ /d network /f >/dev/null 2>&1
ln -sfn "$folder/floppy" "$WINEPREFIX/dosdevices/a:"
# B: is a floppy drive without its disk: its link leads nowhere.
ln -sfn "$folder/no-medium" "$WINEPREFIX/dosdevices/b:"
ln -sfn "$folder/cd" "$WINEPREFIX/dosdevices/r:"
ln -sfn "$folder/ram" "$WINEPREFIX/dosdevices/m:"
ln -sfn "$folder/share" "$WINEPREFIX/dosdevices/n:"
printf 'Wine-C\n' >"$WINEPREFIX/drive_c/.windows-label"
# The drive settings are read when the prefix's services start: let them start again.
"$(dirname "$wine")/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
# Gone before the tests start their programs, which could reach it while it goes down.
timeout 60 "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
exit 0
