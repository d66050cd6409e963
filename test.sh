#!/usr/bin/env bash
# Installs what is missing, builds dirpad and its tests, and runs every test: once in a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh test
jobs=$(nproc)
# Every build shares the compiler cache with every other clone of the tree, wherever it lies:
# paths under the tree are hashed as relative ones, and the build folder is not hashed even
# with debug information (which then names the folder of the clone that filled the cache).
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true

# The layout of every C++ file is what .clang-format says.
bash scripts/check_format.sh
export QT_QPA_PLATFORM=offscreen

# The tests, the benchmarks and their tools are required here (run.sh may have left them out of
# the same build folder).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIRPAD_WERROR=ON \
  -DBUILD_TESTING=ON -DDIRPAD_BENCH=ON -DDIRPAD_REQUIRE_TEST_TOOLS=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The Debian package of that build: lintian, then installed, started and removed again.
bash scripts/check_package.sh build

# The layers below the front ends pass clang-tidy with the tree's .clang-tidy.
bash scripts/tidy.sh build

# The cores and the Windows platform layer, cross-built for Windows and tested under Wine in
# code page 950 (scripts/wine_tests.sh).
bash scripts/wine_tests.sh build-win

# Every parser of outside input is fuzzed for 20 seconds a target on each run.
bash fuzz.sh 20

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDIRPAD_SANITIZE=ON \
  -DDIRPAD_WERROR=ON -DBUILD_TESTING=ON -DDIRPAD_REQUIRE_TEST_TOOLS=ON >/dev/null
cmake --build build-asan -j"$jobs"
# Leaks inside the system's own libraries (fontconfig, the Qt plugins) are not ours.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$jobs"
