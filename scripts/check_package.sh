#!/usr/bin/env bash
# Makes the Debian package from the build folder $1 (`cmake --build $1 --target package`), checks
# it with lintian, and, as root on a machine where dirpad is not installed yet, installs it with
# apt, starts it from PATH on a private X server, and removes it again, checking that nothing of
# it is left. Run by test.sh; exits non-zero on the first fault.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake --build "$build" --target package >/dev/null
version=$(sed -n 's/^CPACK_PACKAGE_VERSION:.*=//p; s/^CMAKE_PROJECT_VERSION:.*=//p' "$build/CMakeCache.txt" | head -n1)
deb=$(readlink -f "$build/dirpad_${version}_amd64.deb")
[ -f "$deb" ] || { echo "package: no $build/dirpad_${version}_amd64.deb"; exit 1; }
if ! lintian --fail-on error "$deb" >"$build/lintian.txt" 2>&1; then
  cat "$build/lintian.txt"
  echo "package: lintian found errors"
  exit 1
fi
dpkg-deb --contents "$deb" | awk '{print $6}' >"$build/package-contents.txt"
for file in ./usr/bin/dirpad ./usr/share/applications/dirpad.desktop \
  ./usr/share/icons/hicolor/scalable/apps/dirpad.svg ./usr/share/icons/hicolor/48x48/apps/dirpad.png \
  ./usr/share/man/man1/dirpad.1.gz ./usr/share/metainfo/dirpad.metainfo.xml \
  ./usr/share/doc/dirpad/copyright; do
  grep -qx "$file" "$build/package-contents.txt" || { echo "package: $file is missing"; exit 1; }
done
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6 \
  || { echo "package: the dependencies were not computed from the binary"; exit 1; }
dpkg-deb --field "$deb" Depends | grep -q libwayland-client0 \
  || { echo "package: the Wayland client library is not a dependency"; exit 1; }
dpkg-deb --field "$deb" Recommends | grep -qw qt6-wayland \
  || { echo "package: the Wayland platform is not recommended"; exit 1; }
# The component id is the program's name rather than a reverse domain name, which AppStream
# warns about; errors fail.
appstreamcli validate --no-net "$build/package-files/dirpad.metainfo.xml" >"$build/appstream.txt" 2>&1 || true
if grep -q '^E:' "$build/appstream.txt"; then
  cat "$build/appstream.txt"
  exit 1
fi

if [ "$(id -u)" != 0 ]; then
  echo "package: made and checked; installing it needs root, skipped"
  exit 0
fi
if dpkg-query -W -f='${Status}' dirpad 2>/dev/null | grep -q "install ok installed"; then
  echo "package: dirpad is installed on this machine already; the install check is skipped"
  exit 0
fi
remove_package() {
  DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq dirpad >/dev/null
}
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
trap 'remove_package || true' EXIT
[ "$(command -v dirpad)" = /usr/bin/dirpad ] || { echo "package: dirpad is not on PATH"; exit 1; }
man -w dirpad >/dev/null || { echo "package: no manual page"; exit 1; }
desktop-file-validate /usr/share/applications/dirpad.desktop
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/dirpad.desktop)

# Started as the desktop's menu starts it: the entry's Exec line, looked up in PATH.
tools=(Xvfb xdotool)
source tests/e2e/x_server.sh
trap 'cleanup; remove_package || true' EXIT
start_x_server
# As a desktop starts it: on the X server, whatever platform the caller's tests chose.
unset QT_QPA_PLATFORM LC_ALL
(cd "$work" && exec env LANG=C.UTF-8 $exec_line) &
dirpad_pid=$!
for _ in $(seq 100); do
  xdotool search --onlyvisible --pid "$dirpad_pid" >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --onlyvisible --pid "$dirpad_pid" >/dev/null || fail "the installed dirpad showed no window"
kill -TERM "$dirpad_pid"
status=0
wait "$dirpad_pid" || status=$?
dirpad_pid=
[ "$status" = 0 ] || fail "the installed dirpad exited with $status"

trap - EXIT
cleanup
remove_package
left=$(grep -v '/$' "$build/package-contents.txt" | sed 's|^\.||' | while read -r f; do [ -e "$f" ] && echo "$f"; done || true)
[ -z "$left" ] || { echo "package: left after removal: $left"; exit 1; }
echo "package: $(basename "$deb") made, lintian-clean, installed, started, removed"
