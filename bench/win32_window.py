#!/usr/bin/env python3
"""dirpad.exe under Wine beside the Linux build, timed through the real windows, in one run.

    python3 bench/win32_window.py [build] [build-win]        (RUNS=3 by default)

Starts a private Xvfb (no window manager, so a window's X window is its client area and the
designed client coordinates are the window's own), and for each program, RUNS times taking
turns: the start until the window is shown and the program is quiet; a double-click on a file of
100 MB of 80-byte lines and on one of 1 GB until quiet again; a double-click on a 100 MB single
line, Ctrl+End, and then one key typed there until quiet. Wine's own Notepad opening the 100 MB
file stands beside them, and so do each system's start floor (bare_window: one empty window of
its toolkit, shown) and its read floor (read_floor, the same files read
into fresh memory in 16 MiB calls and their lines counted, timed inside the program), so that the
loads can be set against what the system itself, or Wine, costs for the read. "Quiet" is the first moment from which the program used less than 1 ms
of processor time over the next 250 ms; that moment is what is timed. Prints the medians as a
Markdown table, with the processor time used by the key and with the 1 GB load's peak memory
over what the program held right before it, set against the file. Both programs run in the Big5
locale; each start is made a second after the process before it ended, and the program's start
is timed in a start of its own, right before its floors' starts, so that all three start from the
same state of the machine.

Every load and every floor starts from the same memory: right before it, an untimed read_floor
of the same file takes as much fresh memory and gives it back. This machine is a virtual one
whose freed memory is handed back to its host after a moment (free page reporting), and memory
touched again after that costs the host's faults: a 1 GB read into such memory took 1.4 to 2.1 s
here against 0.36 s into memory freed just before, for any program alike. Without the untimed
read, a load that follows an idle pause would be set against a floor that follows a load.
"""
import contextlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

QUIET_S = 0.25
QUIET_CPU_NS = 1_000_000


def cpu_ns(pid):
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return total


def wait_quiet(pid, timeout=120.0):
    """The first moment from which the process used under 1 ms of CPU over QUIET_S."""
    samples = []
    start = time.monotonic()
    first = 0
    while time.monotonic() - start < timeout:
        now = time.monotonic()
        cpu = cpu_ns(pid)
        samples.append((now, cpu))
        while cpu - samples[first][1] >= QUIET_CPU_NS:
            first += 1
        if now - samples[first][0] >= QUIET_S:
            return samples[first][0], samples[first][1]
        time.sleep(0.002)
    raise RuntimeError("the program did not go quiet")


def wine_programs():
    """Wine's loader and its server, as Debian installs them."""
    wine = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine"
    wineserver = "/usr/lib/wine/wineserver" if os.path.exists(
        "/usr/lib/wine/wineserver") else "wineserver"
    return wine, wineserver


def start_xvfb():
    """A private Xvfb without a window manager; gives its process, with DISPLAY set to it."""
    # The pipe's read end stays open for the server's life: with it closed, a program started a
    # few seconds later found no server to show its window on.
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,),
                            stderr=subprocess.DEVNULL)
    os.close(write_fd)
    os.environ["DISPLAY"] = ":" + os.read(read_fd, 16).decode().strip()  # for xdotool too
    return xvfb


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def shown_window(pid):
    """The program's shown window, if it has one now."""
    # dirpad.exe's application window, which carries the taskbar entry, has no size; Wine
    # maps it as one pixel.
    for window in xdotool("search", "--onlyvisible", "--pid", str(pid)).split():
        if not xdotool("getwindowgeometry", window).endswith("Geometry: 1x1"):
            return window
    return None


def wait_window(pid, timeout=60.0):
    start = time.monotonic()
    while time.monotonic() - start < timeout:
        window = shown_window(pid)
        if window:
            return window
        time.sleep(0.01)
    raise RuntimeError("no window")


def wait_shown_and_quiet(pid, timeout=60.0):
    """The first moment from which the program is quiet with its window shown, and the window.
    Only /proc is read while the program starts: asking the X server for the window in a loop
    starts two xdotool processes every few milliseconds, which take their share of the two cores
    from the program being timed, and more of it from a program with more windows. The window is
    looked for once the program is quiet; a program that is quiet before its window shows goes
    on to its next quiet moment."""
    start = time.monotonic()
    while time.monotonic() - start < timeout:
        ready, cpu = wait_quiet(pid, timeout)
        window = shown_window(pid)
        if window:
            return ready, cpu, window
    raise RuntimeError("no window")


def file_row(row):
    return str(136 + 2 + 13 * row + 6)


def status_mb(pid, field):
    """A field of /proc/PID/status (VmRSS, VmHWM) in MiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def double_click(window, row):
    """Clicks the row, then again within the double-click time; the time of the second click,
    which is what starts the load, is returned."""
    xdotool("mousemove", "--window", window, "420", file_row(row), "click", "1")
    time.sleep(0.3)
    xdotool("click", "1")
    time.sleep(0.06)
    start = time.monotonic()
    xdotool("click", "1")
    return start


@contextlib.contextmanager
def started(command, folder, env):
    """Starts a program and waits until its window is shown and it is quiet; gives the process,
    its window, the time that took and the processor time the process used in it (seconds), and
    ends the process on the way out."""
    # A moment first: the process ended just before is still being taken down by the X server
    # and Wine's, and a start right then pays for it.
    time.sleep(1)
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        ready, cpu, window = wait_shown_and_quiet(process.pid)
        yield process, window, ready - start, cpu / 1e9
    finally:
        process.kill()
        process.wait()


def measure(command, folder, env, settle):
    """One run of one program: start, 100 MB, 1 GB, a key at the end of a 100 MB line.
    `settle(file)` runs right before each load."""
    with started(command, folder, env) as (process, window, start, _):
        row = {"start": start}
        for name, index, file in (("100 MB", 1, "lines100.txt"), ("1 GB", 2, "lines1g.txt"),
                                  ("line", 0, "line100.txt")):
            settle(file)
            held = status_mb(process.pid, "VmRSS")
            clicked = double_click(window, index)
            ready, _ = wait_quiet(process.pid)
            row[name] = ready - clicked
            if name == "1 GB":
                # What the load itself took at its peak, over what the program held before it
                # (the 100 MB text before, which is let go only once the new one stands).
                row["1 GB growth"] = (status_mb(process.pid, "VmHWM") - held) / (
                    os.path.getsize(os.path.join(folder, file)) / 2**20)
        # The caret to the end of the line, then one key typed there.
        xdotool("mousemove", "--window", window, "100", "20", "click", "1")
        xdotool("key", "ctrl+End")
        wait_quiet(process.pid)
        before = cpu_ns(process.pid)
        typed = time.monotonic()
        xdotool("key", "x")
        ready, cpu = wait_quiet(process.pid)
        row["key"] = ready - typed
        row["key cpu"] = (cpu - before) / 1e9
        row["peak MB"] = status_mb(process.pid, "VmHWM")
        return row


def measure_start(command, folder, env):
    """The start of a program until its window is shown and it is quiet."""
    with started(command, folder, env) as (_, _, start, _):
        return start


def measure_notepad(wine, folder, env):
    start = time.monotonic()
    # By its full path: a bare "notepad" is started through start.exe, in another process.
    process = subprocess.Popen([wine, "C:\\windows\\system32\\notepad.exe", "lines100.txt"],
                               cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        wait_window(process.pid)
        ready, _ = wait_quiet(process.pid, timeout=600.0)
        if os.environ.get("SHOT"):
            subprocess.run(["import", "-silent", "-window", "root", os.environ["SHOT"]])
        return ready - start
    finally:
        process.kill()
        process.wait()


def read_floor(command, path, env):
    """The read floor's median time in seconds, measured inside the program."""
    out = subprocess.run([*command, path, "3"], env=env, capture_output=True, text=True,
                         check=True).stdout
    return float(out.split()[0]) / 1000


def make_files(folder):
    line = b"0123456789" * 7 + b"abcdefgh\r\n"  # 80 bytes
    with open(os.path.join(folder, "lines100.txt"), "wb") as f:
        f.write(line * (100_000_000 // 80))
    with open(os.path.join(folder, "lines1g.txt"), "wb") as f:
        block = line * (10_000_000 // 80)
        for _ in range(100):
            f.write(block)
    with open(os.path.join(folder, "line100.txt"), "wb") as f:
        f.write(b"abcdefghij" * 10_000_000)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    linux_build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    windows_build = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build-win")
    runs = int(os.environ.get("RUNS", "3"))
    wine, wineserver = wine_programs()
    work = tempfile.mkdtemp()
    xvfb = None
    try:
        folder = os.path.join(work, "files")
        os.mkdir(folder)
        make_files(folder)
        xvfb = start_xvfb()
        env = dict(os.environ, LC_ALL="zh_TW.BIG5", WINEDEBUG="-all",
                   WINEPREFIX=os.path.join(windows_build, "wineprefix-window"),
                   QT_QPA_PLATFORM="xcb")
        # The prefix's server is kept running, as on a Windows machine where the system is up.
        subprocess.run([wineserver, "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.Popen([wineserver, "-p"], env=env, stderr=subprocess.DEVNULL)
        programs = {
            "Linux (Qt)": [os.path.join(linux_build, "dirpad")],
            "Wine (Win32)": [wine, os.path.join(windows_build, "dirpad.exe")],
        }
        def settle(file):
            subprocess.run([os.path.join(linux_build, "read_floor"), os.path.join(folder, file),
                            "1"], env=env, stdout=subprocess.DEVNULL, check=True)

        # One untimed run of each, so that both start from a warm page cache.
        results = {name: [] for name in programs}
        for name, command in programs.items():
            measure(command, folder, env, settle)
        notepad = []
        floors = {name: {"100 MB": [], "1 GB": [], "start": [], "start, controls": []}
                  for name in programs}
        bare_windows = {
            "Linux (Qt)": [os.path.join(linux_build, "bare_window")],
            "Wine (Win32)": [wine, os.path.join(windows_build, "bare_window.exe")],
        }
        floor_commands = {
            "Linux (Qt)": ([os.path.join(linux_build, "read_floor")], ""),
            "Wine (Win32)": ([wine, os.path.join(windows_build, "read_floor.exe")], "Z:"),
        }
        for _ in range(runs):
            for name, command in programs.items():
                # The program's start and its floors' one after the other, from the same state
                # of the machine: right after a load of 1 GB has freed its memory, a start pays
                # for the memory handed back to the host.
                start = measure_start(command, folder, env)
                floors[name]["start"].append(measure_start(bare_windows[name], folder, env))
                floors[name]["start, controls"].append(
                    measure_start([*bare_windows[name], "--controls"], folder, env))
                results[name].append(measure(command, folder, env, settle))
                results[name][-1]["start"] = start
                floor, drive = floor_commands[name]
                for key, file in (("100 MB", "lines100.txt"), ("1 GB", "lines1g.txt")):
                    settle(file)
                    floors[name][key].append(
                        read_floor(floor, drive + os.path.join(folder, file), env))
            try:
                notepad.append(measure_notepad(wine, folder, env))
            except RuntimeError as error:
                print(f"Notepad: {error}", file=sys.stderr)
        median = {name: {key: statistics.median(r[key] for r in rows) for key in rows[0]}
                  for name, rows in results.items()}
        lin, win = median["Linux (Qt)"], median["Wine (Win32)"]
        print("| Row (median of %d) | Linux (Qt) | Wine (Win32) | ratio |" % runs)
        print("|---|---|---|---|")
        for key, label in (("start", "Start until shown and quiet"),
                           ("100 MB", "Load of 100 MB of 80-byte lines, until quiet"),
                           ("1 GB", "Load of 1 GB of 80-byte lines, until quiet"),
                           ("line", "Load of a 100 MB single line, until quiet"),
                           ("key", "A key at the end of a 100 MB line, until quiet"),
                           ("key cpu", "... processor time of that key")):
            print(f"| {label} | {lin[key] * 1000:,.1f} ms | {win[key] * 1000:,.1f} ms "
                  f"| {win[key] / lin[key]:.2f} |")
        # Each floor, and what it is the floor of, against it.
        for key, label, measured, against in (
                ("start", "Start floor: an empty window of the toolkit, until shown and quiet",
                 "start", "the start against that floor"),
                ("start, controls", "Start floor: the same with the toolkit's controls of the "
                 "form's kinds, empty, until shown and quiet", "start",
                 "the start against that floor"),
                ("100 MB", "Read floor of 100 MB: read into fresh memory, lines counted",
                 "100 MB", "load of 100 MB through the window against its system's floor"),
                ("1 GB", "Read floor of 1 GB: read into fresh memory, lines counted",
                 "1 GB", "load of 1 GB through the window against its system's floor")):
            lf = statistics.median(floors["Linux (Qt)"][key])
            wf = statistics.median(floors["Wine (Win32)"][key])
            print(f"| {label} | {lf * 1000:,.1f} ms | {wf * 1000:,.1f} ms | {wf / lf:.2f} |")
            print(f"| ... {against} | {lin[measured] / lf:.2f}× | {win[measured] / wf:.2f}× | |")
        print(f"| Peak resident memory | {lin['peak MB']:,.0f} MB | {win['peak MB']:,.0f} MB | |")
        print(f"| ... the 1 GB load's own peak over what the program held before it, "
              f"against the file | {lin['1 GB growth']:.3f}× | {win['1 GB growth']:.3f}× | |")
        if notepad:
            print(f"| Wine's Notepad opening the 100 MB file, until quiet | | "
                  f"{statistics.median(notepad) * 1000:,.1f} ms | |")
    finally:
        if xvfb:
            subprocess.run([wineserver, "-k"], env=dict(os.environ, WINEPREFIX=os.path.join(
                windows_build, "wineprefix-window")), stderr=subprocess.DEVNULL)
            xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
