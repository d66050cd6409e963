#!/usr/bin/env python3
"""Runs the benchmarks in pairs (dirpad's way of doing a piece of work and the competing approach,
in the same run) and renders one Markdown table into docs/performance.md between the
performance-table markers. Each benchmark runs in a process of its own, so that its peak resident
memory is its own. A row whose program was not built is left out, with a note. Usage:
bench/table.py BUILD_DIR [FILE [PROGRAM ...]]; given programs, only their rows are run and
rendered (into a scratch file rather than docs/performance.md)."""
import json
import os
import subprocess
import sys

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
TABLE_FILE = sys.argv[2] if len(sys.argv) > 2 else "docs/performance.md"
ONLY = set(sys.argv[3:])
BEGIN = "<!-- performance-table:begin -->"
END = "<!-- performance-table:end -->"

# (work, goal, program, dirpad's benchmark, competing approach, its benchmark); a row without a
# competing approach is held to its goal alone.
BASELINE_LOAD = "read + line-break rule alone"
# The least a load can cost: the file read into a fresh huge-page buffer and its lines counted.
READ_FLOOR = "read into a fresh huge-page buffer + line count"
# The real program started under Xvfb by bench/startup.sh rather than a benchmark program.
STARTUP = "startup.sh"
ROWS = [
    ("Start-up: launch until the window is shown and idle", "", STARTUP, None,
     "Geany on an empty file", None),
    ("Building Form1 and showing it offscreen, Qt already started", "", "shell_startup_bench",
     "BM_BuildAndShowForm1", "a bare QWidget shown", "BM_BuildAndShowBareWidget"),
    ("Refill of 100,000 files", "", "file_list_bench", "BM_FileListModelRefill",
     "raw system calls + sort", "BM_RawReadSortCaseInsensitive"),
    ("Refill of 100,000 files, painted", "", "file_list_bench", "BM_FileListBoxRefillPainted",
     "sorted insertion one by one", "BM_SortedInsertionOneByOne"),
    ("Entering a directory of 1,000,000 files: both lists read, laid out and painted",
     "≤ 1.0×, ≤ 100 MB", "file_list_bench", "BM_EnterMillionFiles", r"`ls -f \| sort`",
     "BM_LsSortMillionFiles"),
    ("1,000,000 files: End or Home", "≤ 20 ms CPU", "file_list_bench", "BM_MillionEndOrHome",
     None, None),
    ("1,000,000 files: PageDown", "≤ 20 ms CPU", "file_list_bench", "BM_MillionPageDown", None,
     None),
    ("1,000,000 files: a type-ahead key that matches no name", "≤ 20 ms CPU", "file_list_bench",
     "BM_MillionTypeAheadKey", None, None),
    ("Rebuild of 50,000 directories", "", "directory_list_bench", "BM_Rebuild",
     "raw system calls + sort", "BM_ReadAndSortNoCase"),
    ("Load of 100 MB of 80-byte lines, first paint", "≤ 1.3×", "memo_bench",
     "BM_MemoLoadAndFirstPaint", BASELINE_LOAD, "BM_ReadAndLineBreakRule"),
    ("Load of 1 GB of 80-byte lines, first paint", "≤ 1.5×, ≤ 1.3 GB", "memo_bench",
     "BM_MemoLoadAndFirstPaint1G", BASELINE_LOAD, "BM_ReadAndLineBreakRule1G"),
    ("Load of 1 GB of 80-byte lines, first paint, against the read floor",
     "≤ 1.3×, ≤ 1.05× the file", "memo_bench", "BM_MemoLoadAndFirstPaint1G", READ_FLOOR,
     "BM_ReadAndCountLines1G"),
    ("Load of a 100 MB single line, first paint", "≤ 1.5×", "memo_bench",
     "BM_MemoLongLineLoadAndFirstPaint", BASELINE_LOAD, "BM_ReadAndLineBreakRuleLongLine"),
    ("100 MB single line: a key at its end", "≤ 16 ms", "memo_bench", "BM_MemoLongLineKeyAtEnd",
     None, None),
    ("100 MB single line: End from its start", "≤ 16 ms", "memo_bench",
     "BM_MemoLongLineEndFromStart", None, None),
    ("100 MB single line: the first End from its start, right after the load", "≤ 16 ms",
     "memo_bench", "BM_MemoLongLineEndFromStart:first_ms", None, None),
    ("100 MB single line: one horizontal scroll step", "≤ 16 ms", "memo_bench",
     "BM_MemoLongLineScrollStep", None, None),
    ("1 GB: a key in the middle", "≤ 5 ms", "memo_bench", "BM_Memo1GKey", None, None),
    ("1 GB: caret down or up", "≤ 5 ms", "memo_bench", "BM_Memo1GCaretMove", None, None),
    ("1 GB: PageDown or PageUp", "≤ 5 ms", "memo_bench", "BM_Memo1GPageDown", None, None),
    ("1 GB: Ctrl+End or Ctrl+Home", "≤ 5 ms", "memo_bench", "BM_Memo1GCtrlEnd", None, None),
    ("1 GB: Ctrl+A, Ctrl+C", "≤ 1 s, ≤ 1.5 GB", "memo_bench", "BM_Memo1GSelectAllCopy",
     "a copy of the text's bytes", "BM_CopyOfTheText1G"),
    ("1 GB copied: Ctrl+End, Ctrl+V (the text doubles)", "≤ 5 s", "memo_bench",
     "BM_Memo1GPasteAtEnd", None, None),
    ("Save of 100 MB", "≤ 1.2×", "memo_bench", "BM_MemoSave",
     "write + fsync", "BM_WriteAndFsync"),
    ("Editor control start-up", "≤ +5 ms", "memo_bench", "BM_MemoStartup",
     "a bare scroll area", "BM_BareScrollAreaStartup"),
    ("Core: loadText, 100 MB of 80-byte lines", "", "load_save_bench", "BM_LoadText",
     BASELINE_LOAD, "BM_ReadAndLineBreakRule"),
    ("Core: loadText, 1 GB of 80-byte lines", "", "load_save_bench", "BM_LoadText1G",
     BASELINE_LOAD, "BM_ReadAndLineBreakRule1G"),
    ("Core: loadText, 1 GB of 80-byte lines, against the read floor", "≤ 1.3×",
     "load_save_bench", "BM_LoadText1G", READ_FLOOR, "BM_ReadAndCountLines1G"),
    ("Core: loadText, a 100 MB single line", "", "load_save_bench", "BM_LoadTextLongLine",
     BASELINE_LOAD, "BM_ReadAndLineBreakRuleLongLine"),
    ("Core: saveText, 100 MB after 500 edits", "", "load_save_bench", "BM_SaveText/500",
     "write + fsync", "BM_WriteAndFsync/500"),
    ("Core: save of 1 GB, replaced by a rename", "", "save_paths_bench", "BM_Save1GByRename",
     "write + fsync", "BM_WriteAndFsync1G"),
    ("Core: save of 1 GB, hard-linked, in place beside a copy of the old", "", "save_paths_bench",
     "BM_Save1GInPlaceWithCopy", "write + fsync", "BM_WriteAndFsync1G"),
    ("Core: save of 1 GB, hard-linked, on btrfs: cloned in place", "", "save_paths_bench",
     "BM_Save1GInPlaceByCloneOnBtrfs", "write + fsync on the same btrfs",
     "BM_WriteAndFsync1GOnBtrfs"),
    ("Text store: an edit at a random place of 100 MB", "", "text_store_bench",
     "BM_TextStoreRandomEdit/100", "gap buffer", "BM_GapBufferRandomEdit/100"),
    ("Text store: an edit at a random place of 1 GB", "", "text_store_bench",
     "BM_TextStoreRandomEdit/1024", "gap buffer", "BM_GapBufferRandomEdit/1024"),
    ("Line-break pass, 100 MB of LF text", "", "text_format_bench", "BM_RuleLfText",
     "a copy into a fresh buffer", "BM_CopyToFreshBuffer"),
    ("Core: another program's 100 MB made into the text in 256 KiB parts, ASCII lines into UTF-8",
     "", "pasted_text_bench", "BM_PasteAsciiLinesIntoUtf8", "the parts copied into one buffer",
     "BM_CopyParts"),
    ("Core: the same, Chinese and ASCII lines into Big5", "", "pasted_text_bench",
     "BM_PasteChineseLinesIntoBig5", "the parts copied into one buffer", "BM_CopyParts"),
]

# Rows held to processor time rather than to the time on the clock.
CPU_TIME = {"BM_MillionEndOrHome", "BM_MillionPageDown", "BM_MillionTypeAheadKey"}

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run(program, name, repetitions=3):
    """Median real time in ms and peak resident memory in MB of one benchmark; for a name
    "benchmark:counter", the median of that counter of it, in ms."""
    name, _, counter = name.partition(":")
    path = os.path.join(BUILD, program)
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    proc = subprocess.Popen(
        [path, f"--benchmark_filter=^{name}(/.*)?$", "--benchmark_format=json",
         f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        raise SystemExit(f"{program} {name} failed with status {status}")
    data = json.loads(out)
    median = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"]
    bench = median[0] if median else data["benchmarks"][0]
    if counter:
        return bench[counter], usage.ru_maxrss / 1024.0
    time = bench["cpu_time" if name in CPU_TIME else "real_time"]
    ms = time * UNIT_MS[bench.get("time_unit", "ns")]
    return ms, usage.ru_maxrss / 1024.0


def run_startup():
    """Medians of the real program's start (ms until shown and idle, peak MB), dirpad's and
    Geany's; Geany's is None when it is not installed."""
    out = subprocess.run(["bash", os.path.join(os.path.dirname(__file__), "startup.sh"), "--json",
                          BUILD], check=True, stdout=subprocess.PIPE, text=True).stdout
    data = json.loads(out.strip().splitlines()[-1])
    geany = data.get("geany")
    return ((data["dirpad"]["ready_ms"], data["dirpad"]["peak_mb"]),
            (geany["ready_ms"], geany["peak_mb"]) if geany else None)


def fmt_ms(ms):
    return f"{ms:,.0f} ms" if ms >= 100 else f"{ms:.3g} ms"


def main():
    lines = [
        "| Work | Goal | dirpad (median) | Competing approach (median) | Ratio | "
        "Resident memory, dirpad / competitor |",
        "|---|---|---:|---:|---:|---:|",
    ]
    for work, goal, program, ours, rival, theirs in ROWS:
        if ONLY and program not in ONLY:
            continue
        if program == STARTUP:
            try:
                (ms, rss), theirs = run_startup()
            except subprocess.CalledProcessError:
                print(f"{work}: bench/startup.sh failed; row left out", file=sys.stderr)
                continue
            print(f"{work}: {ms:.1f} ms, {rss:.0f} MB; Geany: {theirs}", file=sys.stderr)
            if theirs:
                rms, rrss = theirs
                lines.append(f"| {work} | {goal} | {fmt_ms(ms)} | {rival}: {fmt_ms(rms)} | "
                             f"{ms / rms:.2f} | {rss:.0f} MB / {rrss:.0f} MB |")
            else:
                lines.append(f"| {work} | {goal} | {fmt_ms(ms)} | (Geany not installed) | | "
                             f"{rss:.0f} MB |")
            continue
        if not os.path.exists(os.path.join(BUILD, program)):
            print(f"{work}: {program} is not built; row left out", file=sys.stderr)
            continue
        ms, rss = run(program, ours)
        print(f"{work}: {ms:.3f} ms, {rss:.0f} MB", file=sys.stderr)
        if rival:
            rms, rrss = run(program, theirs)
            print(f"  {rival}: {rms:.3f} ms, {rrss:.0f} MB", file=sys.stderr)
            lines.append(f"| {work} | {goal} | {fmt_ms(ms)} | {rival}: {fmt_ms(rms)} | "
                         f"{ms / rms:.2f} | {rss:.0f} MB / {rrss:.0f} MB |")
        else:
            lines.append(f"| {work} | {goal} | {fmt_ms(ms)} | (none measured) | | {rss:.0f} MB |")
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(l.split(":", 1)[1].strip() for l in f if l.startswith("model name"))
    except (OSError, StopIteration):
        pass
    lines.append("")
    lines.append(f"Measured in one run by `bench/table.sh` on {os.cpu_count()} cores ({cpu}); "
                 "a ratio below 1 means dirpad is faster. Resident memory is each benchmark "
                 "process's peak, fixtures included. Rows whose goal says CPU give the processor "
                 "time of the whole process. The million files are made once under $TMPDIR "
                 "(or /tmp) and kept there for later runs. The start-up row runs the real program "
                 "under Xvfb (`bench/startup.sh`): from launch until its window is mapped and the "
                 "program has used less than 1 ms of processor time over the next 250 ms, in a "
                 "folder of a few files; median of 7 runs, taking turns with Geany.")
    table = "\n".join(lines)

    with open(TABLE_FILE, encoding="utf-8") as f:
        text = f.read()
    block = f"{BEGIN}\n{table}\n{END}"
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + block + text[text.index(END) + len(END):]
    else:
        text = text.rstrip("\n") + "\n\n## Performance\n\n" + block + "\n"
    with open(TABLE_FILE, "w", encoding="utf-8") as f:
        f.write(text)
    print(table)


if __name__ == "__main__":
    main()
