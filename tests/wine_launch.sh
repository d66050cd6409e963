#!/usr/bin/env bash
# Runs a Windows program of the tests under Wine and answers its exit status:
#   wine_launch.sh WINE PROGRAM [ARGUMENTS...]      (the prefix and the locale from the environment)
# Wine's own error messages (WINEDEBUG=err+all) are kept aside. When the run fails before the
# program printed anything, which is Wine not starting it rather than a test failing, they are
# shown with the exit status and the state of the prefix, so that the cause is in the log.
set -u
wine=$1
shift
log=$(mktemp)
out=$(mktemp)
trap 'rm -f "$log" "$out"' EXIT
WINEDEBUG=err+all "$wine" "$@" 2>"$log" | tee "$out"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && [ ! -s "$out" ]; then
  prefix=${WINEPREFIX:-$HOME/.wine}
  {
    echo "wine_launch: $wine $* ended with status $status before the program printed anything"
    echo "--- what Wine and the program wrote to the error output:"
    cat "$log"
    echo "--- the prefix $prefix:"
    ls -la "$prefix" 2>&1 | head -20
    echo "--- the Wine servers running:"
    pgrep -a wineserver || echo "(none)"
  } >&2
else
  # The program's own error output, without Wine's messages of a run that went as it should.
  grep -av '^[0-9a-f]\{4\}:\(err\|fixme\|warn\|trace\):' "$log" >&2 || true
fi
exit "$status"
