#!/usr/bin/env bash
# Installs what the Windows build needs (scripts/setup.sh windows), cross-builds the cores, the
# Windows platform layer, the Win32 front end with dirpad.exe, its installer, and their tests with
# mingw-w64 into the given folder (build-win by default) and runs the tests under Wine, in code
# page 950 and Wine prefixes of that folder's own (the window's tests each on a private Xvfb).
# When Wine cannot start at all here, the tests are skipped with the reason; a test that fails
# under a working Wine fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
jobs=${DIRPAD_JOBS:-$(nproc)}
bash scripts/setup.sh windows

# The share that never answers, for win32_hung_file, is mounted by a tool of the Linux build
# (test.sh builds it first); without it that test is skipped.
hung_share_run=""
if [ -x build/hung_share_run ]; then hung_share_run=$PWD/build/hung_share_run; fi
# The random sessions run the Linux build's dirpad beside dirpad.exe; without it they are skipped.
linux_dirpad=""
if [ -x build/dirpad ]; then linux_dirpad=$PWD/build/dirpad; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIRPAD_WERROR=ON \
  -DDIRPAD_HUNG_SHARE_RUN="$hung_share_run" -DDIRPAD_LINUX_DIRPAD="$linux_dirpad" >/dev/null
cmake --build "$build" -j"$jobs"
# The installer and the portable archive, which win32_installer installs and checks.
cmake --build "$build" --target installer

wine=""
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then
    wine=$candidate
    break
  fi
done
if [ -z "$wine" ]; then
  echo "wine_tests: skipped: Wine is not installed (scripts/setup.sh windows installs wine and wine64)"
  exit 0
fi
export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all LC_ALL=zh_TW.BIG5
if ! timeout 300 "$wine" cmd /c exit >/dev/null 2>&1 && ! timeout 300 "$wine" wineboot -i >/dev/null 2>&1; then
  echo "wine_tests: skipped: Wine does not start here ($wine)"
  exit 0
fi
ctest --test-dir "$build" --output-on-failure -j"$jobs"
