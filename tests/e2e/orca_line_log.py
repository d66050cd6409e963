"""Runs Orca, the screen reader, with its debug log written line by line, so that a test can read
what Orca speaks ("SPEECH OUTPUT: ...") while it runs: orca_line_log.py LOG [orca's options]."""
import builtins
import runpy
import sys

log = sys.argv[1]
opened = builtins.open


def line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return opened(file, mode, 1, encoding="utf-8", errors="replace")
    return opened(file, mode, *args, **kwargs)


builtins.open = line_buffered
sys.argv = ["orca", f"--debug-file={log}", *sys.argv[2:]]
runpy.run_path("/usr/bin/orca", run_name="__main__")
