#!/usr/bin/env python3
"""The start of dirpad.exe under Wine against its floor, many starts taking turns.

    python3 bench/wine_start.py [build] [build-win]        (RUNS=15 by default)
    BEFORE=other/dirpad.exe python3 bench/wine_start.py ... (another build of it takes turns too)

The start row of win32_window.py alone, with enough starts for a tenth to be told from noise:
dirpad.exe, bare_window.exe --controls (the same kinds of controls, empty) and bare_window.exe
(an empty window) take turns, each started a second after the one before ended, in a private
Xvfb with the prefix's server kept running. Each start is timed until the window is shown and
the process is quiet (as in win32_window.py); the processor time that the process used until
then is given beside it. Prints medians and each program's ratio to the floor with controls.
"""
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import win32_window as ww  # noqa: E402


def start_once(command, folder, env):
    """The time until shown and quiet, and the processor time used in it (seconds)."""
    with ww.started(command, folder, env) as (_, _, start, cpu):
        return start, cpu


def main():
    windows_build = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build-win")
    runs = int(os.environ.get("RUNS", "15"))
    wine, wineserver = ww.wine_programs()
    folder = os.path.join(windows_build, "start-folder")
    os.makedirs(folder, exist_ok=True)
    for name in ("a.txt", "b.txt", "c.txt"):
        with open(os.path.join(folder, name), "w") as f:
            f.write("text\n")
    xvfb = ww.start_xvfb()
    env = dict(os.environ, LC_ALL="zh_TW.BIG5", WINEDEBUG="-all",
               WINEPREFIX=os.path.join(windows_build, "wineprefix-window"))
    programs = {
        "dirpad.exe": [wine, os.path.join(windows_build, "dirpad.exe")],
        "floor with controls": [wine, os.path.join(windows_build, "bare_window.exe"),
                                "--controls"],
        "empty window": [wine, os.path.join(windows_build, "bare_window.exe")],
    }
    if os.environ.get("BEFORE"):
        programs["dirpad.exe before"] = [wine, os.path.abspath(os.environ["BEFORE"])]
    try:
        subprocess.run([wineserver, "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.Popen([wineserver, "-p"], env=env, stderr=subprocess.DEVNULL)
        for command in programs.values():  # untimed, to warm the caches
            start_once(command, folder, env)
        times = {name: [] for name in programs}
        for _ in range(runs):
            for name, command in programs.items():
                times[name].append(start_once(command, folder, env))
        floor = [statistics.median(t[i] for t in times["floor with controls"]) for i in (0, 1)]
        print(f"| Start under Wine (median of {runs}) | until shown and quiet | ratio "
              f"| processor time | ratio |")
        print("|---|---:|---:|---:|---:|")
        for name, rows in times.items():
            wall = statistics.median(r[0] for r in rows)
            cpu = statistics.median(r[1] for r in rows)
            print(f"| {name} | {wall * 1000:,.1f} ms | {wall / floor[0]:.2f}× "
                  f"| {cpu * 1000:,.1f} ms | {cpu / floor[1]:.2f}× |")
    finally:
        subprocess.run([wineserver, "-k"], env=env, stderr=subprocess.DEVNULL)
        xvfb.kill()


if __name__ == "__main__":
    main()
