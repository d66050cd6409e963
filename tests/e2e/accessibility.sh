#!/usr/bin/env bash
# The real program on a private X server with a private session bus and accessibility bus, read
# by a screen-reader client (accessibility.py, pyatspi). Skipped without those tools.
set -euo pipefail
dirpad=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
tools=(Xvfb xdotool)
# shellcheck source=accessibility_bus.sh
source "$here/accessibility_bus.sh"
if ! /usr/bin/python3 -c "import pyatspi" 2>/dev/null; then
  echo "SKIPPED: pyatspi is not installed (scripts/setup.sh installs python3-pyatspi)"
  exit 77
fi

mkdir -p "$work/files/sub1" "$work/files/sub2"
printf 'hello\n' >"$work/files/a.txt"
printf 'world\n' >"$work/files/b.txt"
start_accessibility_bus
start_dirpad "$work/files"
/usr/bin/python3 "$here/accessibility.py" "$(readlink -f "$work/files")"
