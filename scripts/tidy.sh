#!/usr/bin/env bash
# Runs clang-tidy 14 with the tree's .clang-tidy over every C++ source of the layers below the
# front ends (src/base, src/platform, src/editor) and the headers they include, and fails on any
# finding. It reads the compile commands of a configured build: `bash scripts/tidy.sh [build]`.
# A file that was clean is not checked again while neither it, any header of src/, .clang-tidy
# nor the compile commands change, so that a second run of test.sh costs seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ ! -f $build/compile_commands.json ]]; then
  echo "tidy: $build/compile_commands.json is missing; configure the build first" >&2
  exit 1
fi
# The Windows sources are not in a Linux build's compile commands; the Windows build checks them
# with its own compiler's warnings.
mapfile -t files < <(git ls-files 'src/base/*.cpp' 'src/platform/*.cpp' 'src/editor/*.cpp' | grep -v '/win32/')
cache=$build/tidy-clean
mkdir -p "$cache"
common=$(cat .clang-tidy "$build/compile_commands.json" $(git ls-files 'src/*.h') | sha256sum)
keyOf() { { echo "$common"; cat "$1"; } | sha256sum | cut -c1-40; }
todo=()
for f in "${files[@]}"; do
  [[ -f $cache/$(keyOf "$f") ]] || todo+=("$f")
done

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One run a file, as many at a time as there are cores; each writes its own log.
if ((${#todo[@]})); then
  printf '%s\n' "${todo[@]}" | xargs -P"$(nproc)" -I{} sh -c \
    'clang-tidy-14 -p "$1" --quiet "$2" >"$3/$(echo "$2" | tr / _).log" 2>&1 || true' \
    _ "$build" {} "$logs"
fi
failed=0
for f in "${todo[@]}"; do
  log=$logs/$(echo "$f" | tr / _).log
  if grep -qE '(warning|error):|Error while processing' "$log"; then
    grep -E -A3 '(warning|error):|Error while processing' "$log"
    failed=1
  else
    touch "$cache/$(keyOf "$f")"
  fi
done
if ((failed)); then
  echo "tidy: clang-tidy found the above in src/base, src/platform or src/editor" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files clean (${#todo[@]} checked now)"
