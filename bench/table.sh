#!/usr/bin/env bash
# Builds the benchmarks in the release-like build and renders the performance table into
# docs/performance.md (between the performance-table markers).
# Usage: bash bench/table.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target shell_startup_bench file_list_bench \
  directory_list_bench text_format_bench load_save_bench save_paths_bench text_store_bench dirpad launch_timer >/dev/null
# The editor control's benchmark exists only once the control is our own; table.py leaves out
# the rows of a program that was not built.
if ninja -C "$build" -t targets all | grep -q '^memo_bench:'; then
  cmake --build "$build" -j"$(nproc)" --target memo_bench >/dev/null
fi
LC_ALL=C.UTF-8 python3 bench/table.py "$build" docs/performance.md
