#!/usr/bin/env bash
# Installs the Debian packages that dirpad needs and that are missing, and nothing else,
# so a second run costs a second. Run by run.sh and test.sh.
set -euo pipefail

DIRPAD_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libxcb1-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei locales
  xvfb xdotool xclip x11-utils imagemagick python3
  python3-pyatspi dbus-x11 at-spi2-core
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  fuse3 libfuse3-dev btrfs-progs
  lintian appstream desktop-file-utils man-db
  # The Windows build: the cross compiler, GoogleTest's sources to build with it, and Wine to
  # run its tests.
  g++-mingw-w64-x86-64 googletest wine wine64
)

missing=()
for p in "${DIRPAD_PACKAGES[@]}"; do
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

# The tests of the code sets run in real locales; generate the ones that are missing. Big5 is
# the double-byte set the window is tried in; the others cover GB18030's four-byte forms, EUC's
# three-byte forms and a single-byte set.
DIRPAD_LOCALES=(
  "zh_TW BIG5 zh_TW.BIG5"
  "zh_CN GB18030 zh_CN.GB18030"
  "zh_CN GBK zh_CN.GBK"
  "ja_JP EUC-JP ja_JP.EUC-JP"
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
