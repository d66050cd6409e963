#!/usr/bin/env python3
"""Runs the benchmarks in pairs (dirpad's way of doing a piece of work and the competing approach,
in the same run) and renders one Markdown table into README.md between the performance-table
markers. Each benchmark runs in a process of its own, so that its peak resident memory is its
own. Usage: bench/table.py BUILD_DIR [README]"""
import json
import os
import subprocess
import sys

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
README = sys.argv[2] if len(sys.argv) > 2 else "README.md"
BEGIN = "<!-- performance-table:begin -->"
END = "<!-- performance-table:end -->"

# (work, program, dirpad's benchmark, competing approach, its benchmark)
ROWS = [
    ("Start-up to the window shown", "shell_startup_bench", "BM_BuildAndShowForm1",
     "a bare QWidget shown", "BM_BuildAndShowBareWidget"),
    ("Refill of 100,000 files", "file_list_bench", "BM_FileListModelRefill",
     "raw system calls + sort", "BM_RawReadSortCaseInsensitive"),
    ("Refill of 100,000 files, painted", "file_list_bench", "BM_FileListBoxRefillPainted",
     "sorted insertion one by one", "BM_SortedInsertionOneByOne"),
    ("Rebuild of 50,000 directories", "directory_list_bench", "BM_Rebuild",
     "raw system calls + sort", "BM_ReadAndSortNoCase"),
    ("Load of 100 MB, first paint", "memo_bench", "BM_MemoLoadAndFirstPaint",
     "QPlainTextEdit::setPlainText", "BM_PlainTextEditSetPlainText"),
    ("Save of 100 MB", "memo_bench", "BM_MemoSave",
     "raw write + fsync", "BM_WriteAndFsync"),
    ("20 MB single line, load", "memo_bench", "BM_MemoLongLineLoad", None, None),
    ("Line-break pass, 100 MB of LF text", "text_format_bench", "BM_RuleLfText",
     "memcpy of the same size", "BM_MemcpySameSize"),
]

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run(program, name, repetitions=3):
    """Median real time in ms and peak resident memory in MB of one benchmark."""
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
    ms = bench["real_time"] * UNIT_MS[bench.get("time_unit", "ns")]
    return ms, usage.ru_maxrss / 1024.0


def fmt_ms(ms):
    return f"{ms:,.0f} ms" if ms >= 100 else f"{ms:.3g} ms"


def main():
    lines = [
        "| Work | dirpad (median) | Competing approach (median) | Ratio | Resident memory, dirpad / competitor |",
        "|---|---:|---:|---:|---:|",
    ]
    for work, program, ours, rival, theirs in ROWS:
        ms, rss = run(program, ours)
        print(f"{work}: {ms:.3f} ms, {rss:.0f} MB", file=sys.stderr)
        if rival:
            rms, rrss = run(program, theirs)
            print(f"  {rival}: {rms:.3f} ms, {rrss:.0f} MB", file=sys.stderr)
            lines.append(f"| {work} | {fmt_ms(ms)} | {rival}: {fmt_ms(rms)} | {ms / rms:.2f} | "
                         f"{rss:.0f} MB / {rrss:.0f} MB |")
        else:
            lines.append(f"| {work} | {fmt_ms(ms)} | (none measured) | | {rss:.0f} MB |")
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(l.split(":", 1)[1].strip() for l in f if l.startswith("model name"))
    except (OSError, StopIteration):
        pass
    lines.append("")
    lines.append(f"Measured in one run by `bench/table.sh` on {os.cpu_count()} cores ({cpu}); "
                 "a ratio below 1 means dirpad is faster. Resident memory is each benchmark "
                 "process's peak, fixtures included.")
    table = "\n".join(lines)

    with open(README, encoding="utf-8") as f:
        text = f.read()
    block = f"{BEGIN}\n{table}\n{END}"
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + block + text[text.index(END) + len(END):]
    else:
        text = text.rstrip("\n") + "\n\n## Performance\n\n" + block + "\n"
    with open(README, "w", encoding="utf-8") as f:
        f.write(text)
    print(table)


if __name__ == "__main__":
    main()
