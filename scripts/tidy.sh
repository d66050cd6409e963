#!/usr/bin/env bash
# Runs clang-tidy 14 with the tree's .clang-tidy over every C++ source of the layers below the
# front ends (src/base, src/platform, src/editor) and over every header of src/, and fails on any
# finding. It reads the compile commands of a configured build: `bash scripts/tidy.sh [build]`.
# The build reaches a layer's headers through the links in BUILD/layers; here they are reached
# through src/ itself, so that a finding names the header by its real path wherever the clone
# lives, and the header filter is that path, not a pattern that a parent folder could match.
# Each header is also checked as a file of its own, so that one no checked source includes is
# not missed; a finding that several files show is reported once.
# A file that was clean is not checked again while neither it, any header of src/, .clang-tidy,
# clang-tidy nor the compile commands change, so that a second run of test.sh costs seconds. What
# was clean is kept outside the build (in the user's cache folder, DIRPAD_TIDY_CACHE to move it),
# keyed by contents and by the commands with the clone's folder taken out, so that a fresh clone
# of the same tree is not checked again either.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
build=${1:-build}
if [[ ! -f $build/compile_commands.json ]]; then
  echo "tidy: $build/compile_commands.json is missing; configure the build first" >&2
  exit 1
fi
# The Windows sources are not in a Linux build's compile commands; the Windows build checks them
# with its own compiler's warnings.
mapfile -t files < <({
  git ls-files 'src/base/*.cpp' 'src/platform/*.cpp' 'src/editor/*.cpp'
  git ls-files 'src/*.h'
} | grep -v -e '/win32/' -e '^src/front_win32/')
cache=${DIRPAD_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dirpad/tidy-clean}
mkdir -p "$cache"
common=$({
  clang-tidy-14 --version
  cat .clang-tidy $(git ls-files 'src/*.h')
  commands=$(<"$build/compile_commands.json")
  echo "${commands//"$root"/.}"
} | sha256sum)
keyOf() { { echo "$common"; echo "$1"; cat "$1"; } | sha256sum | cut -c1-40; }
todo=()
for f in "${files[@]}"; do
  [[ -f $cache/$(keyOf "$f") ]] || todo+=("$f")
done

# Only the tree's own headers, named from the root of this clone (its characters taken literally).
filter="^$(printf '%s' "$root/src/" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One run a file, as many at a time as there are cores; each writes its own log.
if ((${#todo[@]})); then
  printf '%s\n' "${todo[@]}" | xargs -P"$(nproc)" -I{} sh -c \
    'clang-tidy-14 -p "$1" --quiet --header-filter="$4" --extra-arg-before="-I$5/src" "$5/$2" \
       >"$3/$(echo "$2" | tr / _).log" 2>&1 || true' \
    _ "$build" {} "$logs" "$filter" "$root"
fi
failed=0
for f in "${todo[@]}"; do
  log=$logs/$(echo "$f" | tr / _).log
  if grep -qE '(warning|error):|Error while processing' "$log"; then
    failed=1
  else
    touch "$cache/$(keyOf "$f")"
  fi
done
if ((failed)); then
  # A header's finding shows in every file that includes it: print each finding once.
  cat "$logs"/*.log | awk '
    /(warning|error):|Error while processing/ { keep = !seen[$0]++; n = 0; if (keep) print; next }
    keep && n < 3 { print; n++ }'
  echo "tidy: clang-tidy found the above in src/base, src/platform, src/editor or a header of src/" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files clean (${#todo[@]} checked now)"
