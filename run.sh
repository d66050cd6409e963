#!/usr/bin/env bash
# Installs what is missing, builds dirpad and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh run
# The program alone: its tests and benchmarks are test.sh's.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DDIRPAD_BENCH=OFF -DDIRPAD_REQUIRE_TEST_TOOLS=OFF >/dev/null
cmake --build build --target dirpad
# Without a locale of its own the program would run in the 7-bit C locale and show the Chinese
# captions as replacement marks; C.UTF-8 is always present on Debian.
if [ -z "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ]; then export LANG=C.UTF-8; fi
exec ./build/dirpad
