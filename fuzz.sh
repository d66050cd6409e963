#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, with clang-14 and the address and undefined-behaviour
# sanitizers) into build-fuzz and runs each for the given seconds (20 by default), as many at a
# time as there are cores, starting from its seed corpus in fuzz/corpus/<target>. Inputs found on
# the way go to a scratch directory, so the seed corpus changes only by hand; a crashing input is
# kept in build-fuzz/artifacts and the script fails. Usage: bash fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-20}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDIRPAD_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

# The targets are listed once, in fuzz/CMakeLists.txt, which writes them out for this script.
mapfile -t targets < build-fuzz/fuzz_targets.txt
mkdir -p build-fuzz/artifacts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# As many targets run side by side as there are cores, each for its own seconds.
fuzz_one() {
  local t=$1 log=build-fuzz/artifacts/$1.log
  mkdir -p "$scratch/$t"
  # The seed corpus is replayed first, so every kept crasher is checked again on each run.
  if build-fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
      -artifact_prefix="build-fuzz/artifacts/$t-" -print_final_stats=1 \
      "$scratch/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    echo ok >"$scratch/$t.status"
  else
    echo failed >"$scratch/$t.status"
  fi
}
running=0
for t in "${targets[@]}"; do
  if ((running >= $(nproc))); then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait
failed=()
for t in "${targets[@]}"; do
  log=build-fuzz/artifacts/$t.log
  if [[ $(cat "$scratch/$t.status" 2>/dev/null) == ok ]]; then
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz $t: ok, ${runs:-?} runs in ${seconds}s"
  else
    echo "fuzz $t: FAILED, see $log"
    grep -E 'property failed|ERROR: AddressSanitizer|runtime error|Test unit written' "$log" | head -5 || true
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failed targets: ${failed[*]}"
  exit 1
fi
