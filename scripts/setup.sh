#!/usr/bin/env bash
# Installs the Debian packages of the named groups that are missing, and nothing else, so that a
# second run costs a second:
#   setup.sh run       building and starting the Linux program (run.sh)
#   setup.sh test      the Linux tests, the checks and the package (test.sh, with run)
#   setup.sh windows   the cross build of dirpad.exe, its tests under Wine and the installer
#                      (scripts/wine_tests.sh)
# Several groups may be named at once; without a name, run.
set -euo pipefail

# Compiler, build tools, Qt with its Wayland platform, the X and Wayland client libraries that the
# editor reads other programs' clipboards with (and Qt's platform headers, which hand over the
# toolkit's Wayland connection), and the fonts and locales that the window shows its captions in.
group_run=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-private-dev qt6-wayland libxcb1-dev libwayland-dev
  fonts-dejavu-core fonts-wqy-microhei locales
)
# GoogleTest and Google Benchmark, the X tools, a window manager and the Wayland compositor with
# its Xwayland and the tools that drive the window, the accessibility bus and the Orca screen
# reader that reads the real window, the sanitizers, the format and tidy checks,
# the FUSE and btrfs volumes of the file tests, the package checks, and gdb for the backtrace of a
# random session that crashes or hangs the program.
group_test=(
  "${group_run[@]}"
  libgtest-dev libbenchmark-dev
  xvfb xdotool xclip x11-utils imagemagick python3
  sway xwayland x11-xserver-utils wtype wl-clipboard grim openbox
  python3-pyatspi dbus-x11 at-spi2-core orca
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  fuse3 libfuse3-dev btrfs-progs
  lintian appstream desktop-file-utils man-db gdb
)
# The cross compiler, GoogleTest's sources to build with it, Wine to run the tests on an X server
# of their own (once with a window manager), ImageMagick for the program's icon, and NSIS and zip
# for the installer and the portable archive (unzip to check it).
group_windows=(
  cmake ninja-build ccache locales
  g++-mingw-w64-x86-64 googletest wine wine64
  xvfb xdotool x11-utils imagemagick openbox
  nsis zip unzip
)

groups=("$@")
((${#groups[@]})) || groups=(run)
wanted=()
locales=0
for group in "${groups[@]}"; do
  case $group in
  run) wanted+=("${group_run[@]}") ;;
  test) wanted+=("${group_test[@]}") locales=1 ;;
  windows) wanted+=("${group_windows[@]}") locales=1 ;;
  *)
    echo "setup: no group $group (run, test, windows)" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
((locales)) || exit 0

# The tests of the code sets run in real locales; generate the ones that are missing. Big5 is
# the double-byte set the window is tried in; the others cover GB18030's four-byte forms, EUC's
# three-byte forms and a single-byte set; under Wine, Japanese in UTF-8 gives dirpad.exe code
# page 932, and Hindi (no ANSI code page of its own) UTF-8 as its code page.
DIRPAD_LOCALES=(
  "zh_TW BIG5 zh_TW.BIG5"
  "zh_CN GB18030 zh_CN.GB18030"
  "zh_CN GBK zh_CN.GBK"
  "ja_JP EUC-JP ja_JP.EUC-JP"
  "ja_JP UTF-8 ja_JP.UTF-8"
  "hi_IN UTF-8 hi_IN.UTF-8"
  "ko_KR EUC-KR ko_KR.EUC-KR"
  "en_US ISO-8859-1 en_US.ISO-8859-1"
)
available=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -d '-')
for entry in "${DIRPAD_LOCALES[@]}"; do
  read -r source charmap name <<<"$entry"
  key=$(echo "$name" | tr '[:upper:]' '[:lower:]' | tr -d '-')
  if ! grep -qx "$key" <<<"$available"; then
    if [ "$(id -u)" = 0 ]; then
      localedef -f "$charmap" -i "$source" "$name" >/dev/null 2>&1 || echo "setup: could not generate $name"
    fi
  fi
done
