#!/usr/bin/env bash
# Installs the Debian packages that dirpad needs and that are missing, and nothing else,
# so a second run costs a second. Sourced by run.sh and test.sh.
set -euo pipefail

DIRPAD_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei locales
  xvfb xdotool x11-utils
  clang-14 libclang-rt-14-dev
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

# The double-byte tests run in a real Big5 locale; generate it when it is missing.
if ! locale -a 2>/dev/null | grep -qi '^zh_TW\.big5$'; then
  if [ "$(id -u)" = 0 ]; then
    localedef -f BIG5 -i zh_TW zh_TW.BIG5 >/dev/null 2>&1 || echo "setup: could not generate zh_TW.BIG5"
  fi
fi
