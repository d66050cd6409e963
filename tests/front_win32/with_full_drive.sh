#!/usr/bin/env bash
# Runs a command with a small tmpfs (2 MiB) mapped as drive T: in WINEPREFIX, for the tests of a
# disk that runs full, and names it in DIRPAD_FULL_DRIVE. The tmpfs lives in a mount namespace of
# this run's own (which needs root); the prefix's server must start inside it to see the mount,
# so the command ends the prefix's server first (with_x_server.sh does). Without root the command
# runs without the drive, and the tests leave the full disk out.
#   with_full_drive.sh COMMAND [ARGUMENTS...]
set -uo pipefail
if [ -z "${DIRPAD_FULL_DRIVE_MOUNT:-}" ]; then
  if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null; then
    exec "$@"
  fi
  DIRPAD_FULL_DRIVE_MOUNT=$(mktemp -d) || exec "$@"
  export DIRPAD_FULL_DRIVE_MOUNT
  unshare -m --propagation private bash "$0" "$@"
  status=$?
  rm -f "$WINEPREFIX/dosdevices/t:"
  rmdir "$DIRPAD_FULL_DRIVE_MOUNT" 2>/dev/null
  exit "$status"
fi
if ! mount -t tmpfs -o size=2m dirpad-full "$DIRPAD_FULL_DRIVE_MOUNT"; then
  exec "$@"
fi
ln -sfn "$DIRPAD_FULL_DRIVE_MOUNT" "$WINEPREFIX/dosdevices/t:"
DIRPAD_FULL_DRIVE=T: "$@"
status=$?
umount "$DIRPAD_FULL_DRIVE_MOUNT"
exit "$status"
