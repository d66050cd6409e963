#!/usr/bin/env bash
# The platform rows of the Linux build and of the Windows build under Wine, in one run, side by
# side with their ratio (Windows under Wine / Linux). Both builds must exist:
#   cmake --build build --target platform_rows
#   cmake --build build-win --target platform_rows
#   bash bench/wine_rows.sh [build] [build-win]
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
windows_build=${2:-build-win}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$linux_build/platform_rows" "$work" >"$work/linux.tsv"
WINEPREFIX=$PWD/$windows_build/wineprefix WINEDEBUG=-all LC_ALL=zh_TW.BIG5 \
  "$wine" "$windows_build/platform_rows.exe" "Z:$work" | tr -d '\r' >"$work/windows.tsv"

printf '%-52s %10s %14s %7s\n' "row (median ms)" "Linux" "Wine (Win32)" "ratio"
paste "$work/linux.tsv" "$work/windows.tsv" | while IFS=$'\t' read -r name linux _ windows; do
  ratio=$(awk -v a="$windows" -v b="$linux" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-52s %10s %14s %7s\n' "$name" "$linux" "$windows" "$ratio"
done
