#!/usr/bin/env bash
# Start-up of the real program as a user waits for it, side by side with Geany on an empty file.
#
#   bash bench/startup.sh [--json] [build-dir]        (RUNS=7 by default)
#
# Builds build/dirpad and build/launch_timer, starts a private Xvfb (no window manager) and runs
# each program RUNS times, taking turns, in a scratch folder with a few files and folders; one
# untimed run of each goes first so that both start from a warm page cache. Each run is timed by
# launch_timer from fork until the first top-level window is mapped and the program has then
# used less than 1 ms of processor time over 250 ms: the window is shown, filled and painted.
# Prints the medians of that time, of the time to the map, of the processor time used and of the
# peak resident memory; with --json, one JSON object instead. Geany (Debian package geany) is
# only a yardstick: without it the comparison is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
json=0
if [ "${1:-}" = --json ]; then
  json=1
  shift
fi
build=${1:-build}
runs=${RUNS:-7}

for tool in Xvfb python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "startup.sh: needs $tool (scripts/setup.sh installs it)" >&2
    exit 2
  fi
done
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target dirpad launch_timer >/dev/null
dirpad=$(readlink -f "$build/dirpad")
timer=$(readlink -f "$build/launch_timer")

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The folder both programs start in: a few files and folders, and the empty file Geany opens.
folder=$work/folder
mkdir -p "$folder/docs" "$folder/src" "$folder/notes"
for name in readme.txt todo.txt setup.ini main.c notes.md; do
  printf 'line one\r\nline two\r\n' >"$folder/$name"
done
: >"$folder/empty.txt"

# -noreset keeps the server up between runs; it would otherwise reset as the last client leaves
# and refuse the next one for a moment.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "startup.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  exit 1
fi
display=$(tr -d '\n' <"$work/display")
export DISPLAY=":$display"

programs=(dirpad)
if command -v geany >/dev/null; then
  programs+=(geany)
fi

run() {
  local name=$1 out command
  case $name in
    dirpad) command=("$dirpad") ;;
    # A configuration of its own, so that no session or running instance of the user's counts.
    geany) command=(geany --new-instance --config="$work/geany" "$folder/empty.txt") ;;
  esac
  if ! out=$(cd "$folder" && "$timer" -- "${command[@]}" 2>>"$work/$name.log"); then
    echo "startup.sh: $name did not start: $(tail -3 "$work/$name.log")" >&2
    exit 1
  fi
  echo "$out"
}

for name in "${programs[@]}"; do
  run "$name" >/dev/null
done
for _ in $(seq "$runs"); do
  for name in "${programs[@]}"; do
    run "$name" >>"$work/$name.runs"
  done
done

python3 - "$json" "$work" "${programs[@]}" <<'EOF'
import json, statistics, sys
as_json, work, names = sys.argv[1] == "1", sys.argv[2], sys.argv[3:]
result = {}
for name in names:
    rows = [list(map(float, line.split())) for line in open(f"{work}/{name}.runs")]
    median = lambda i: statistics.median(row[i] for row in rows)
    result[name] = {"map_ms": median(0), "ready_ms": median(1), "cpu_ms": median(2),
                    "peak_mb": median(3) / 1024, "runs": len(rows)}
if as_json:
    print(json.dumps(result))
else:
    print(f"{'':8} {'window mapped':>14} {'shown and idle':>15} {'processor time':>15} "
          f"{'peak memory':>12}")
    for name, r in result.items():
        print(f"{name:8} {r['map_ms']:11.1f} ms {r['ready_ms']:12.1f} ms {r['cpu_ms']:12.1f} ms "
              f"{r['peak_mb']:9.1f} MB")
    print(f"medians of {result['dirpad']['runs']} runs each")
EOF
