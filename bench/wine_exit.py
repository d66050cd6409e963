#!/usr/bin/env python3
"""How long dirpad.exe lives on after its window is closed, beside Wine's own Notepad, in one run.

    python3 bench/wine_exit.py [build-win]        (RUNS=5 by default)

Starts a private Xvfb (no window manager) and a Wine prefix's server kept running, as a Windows
system would be, and for each program, RUNS times taking turns: starts it in a scratch folder,
waits until its window is shown and the program is quiet, then closes the window with Alt+F4
(for dirpad.exe also with 離開 from its popup menu, opened by a right-click on the form's
background and chosen by its mnemonic Z) and
times until the window is gone and until the process has ended, with its exit code. Both programs
run in the Big5 locale. Prints the medians as a Markdown table.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from win32_window import (start_xvfb, wait_quiet, wait_window, wine_programs,  # noqa: E402
                          xdotool)


def window_gone(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True).returncode != 0


def close_and_time(command, folder, env, keys, menu):
    """One run: the start, the popup menu opened when `menu`, then `keys`; seconds from the keys
    until the window is gone and until the process has ended, and the exit code."""
    process = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        window = wait_window(process.pid)
        wait_quiet(process.pid)
        xdotool("mousemove", "--window", window, "100", "20", "click", "1")
        if menu:
            xdotool("mousemove", "--window", window, "500", "330", "click", "3")
            time.sleep(0.5)
        closed = time.monotonic()
        for key in keys:
            xdotool("key", key)
        gone = None
        while process.poll() is None:
            if gone is None and window_gone(window):
                gone = time.monotonic()
            time.sleep(0.005)
        ended = time.monotonic()
        if gone is None:
            gone = ended
        return gone - closed, ended - closed, process.returncode
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    windows_build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-win")
    runs = int(os.environ.get("RUNS", "5"))
    wine, wineserver = wine_programs()
    work = tempfile.mkdtemp()
    xvfb = None
    prefix = os.path.join(windows_build, "wineprefix-exit")
    try:
        folder = os.path.join(work, "files")
        os.mkdir(folder)
        with open(os.path.join(folder, "a.txt"), "wb") as f:
            f.write(b"alpha\r\n")
        xvfb = start_xvfb()
        env = dict(os.environ, LC_ALL="zh_TW.BIG5", WINEDEBUG="-all",
                   WINEPREFIX=prefix)
        subprocess.run([wineserver, "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.run([wine, "wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.Popen([wineserver, "-p"], env=env, stderr=subprocess.DEVNULL)
        dirpad = [wine, os.path.join(windows_build, "dirpad.exe")]
        # By its full path: a bare "notepad" is started through start.exe, in another process.
        notepad = [wine, "C:\\windows\\system32\\notepad.exe", "a.txt"]
        cases = {
            "dirpad.exe, Alt+F4": (dirpad, ["alt+F4"], False),
            "dirpad.exe, 離開 from the popup menu": (dirpad, ["z"], True),
            "Wine's Notepad, Alt+F4": (notepad, ["alt+F4"], False),
        }
        for command, keys, menu in cases.values():  # untimed, for a warm page cache
            close_and_time(command, folder, env, keys, menu)
        results = {name: [] for name in cases}
        for _ in range(runs):
            for name, (command, keys, menu) in cases.items():
                results[name].append(close_and_time(command, folder, env, keys, menu))
        print("| Closed (median of %d, one run) | X window destroyed | Process ended | Exit codes |"
              % runs)
        print("|---|---:|---:|---|")
        for name, rows in results.items():
            gone = statistics.median(r[0] for r in rows)
            ended = statistics.median(r[1] for r in rows)
            codes = ",".join(sorted({str(r[2]) for r in rows}))
            print(f"| {name} | {gone:.2f} s | {ended:.2f} s | {codes} |")
    finally:
        if xvfb:
            subprocess.run([wineserver, "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                           stderr=subprocess.DEVNULL)
            xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
