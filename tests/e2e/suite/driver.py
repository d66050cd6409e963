#!/usr/bin/env python3
"""Runs the whole-program tables against one program, as a user drives it.

    driver.py --geometry FORM_GEOMETRY [--only TABLE] [--window-manager | --wayland] linux path/to/dirpad
    driver.py --geometry FORM_GEOMETRY[.exe] [--only TABLE] [--window-manager] wine path/to/dirpad.exe
      (WINE from the environment, or found as scripts/wine_tests.sh does; the Wine prefix is
      wineprefix-e2e beside dirpad.exe, and file_holder.exe is taken from there too)

Both launchers start the program on a private Xvfb (1024x768; no window manager, so the X window
is the form's client area, or with --window-manager openbox, as on every user's desktop, which
frames the window and gives an error box the keyboard), or with --wayland the Linux program natively
on a headless sway of its own (wayland.py), in zh_TW.BIG5, in a temporary folder that a table's fixture fills with
exact bytes and names, and send the same clicks and keys with xdotool at the places that the form's
description gives (FORM_GEOMETRY prints them). Each table's rows share one program start and run
in order; a row passes when every check holds: bytes of a file on disk, the title of the error
box and, where another program can read them (dirpad.exe), its text and the rows of a combo
box, or the exit code. Exits 0 when every row passed, 1 when one failed, 77 (skipped) when a tool,
the locale or Wine is missing.
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

import tables
import wayland

LOCALE = "zh_TW.BIG5"
# The main window's caption in the locale's code page, as an X window name (UTF-8).
WINDOW_NAME = "檔案目錄修改區"


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def run(*args, env=None, check=True):
    return subprocess.run(args, env=env, check=check, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout.decode("utf-8", "replace")


class Geometry:
    """Points on the form, from the form's description."""

    def __init__(self, data):
        self.controls = data["controls"]
        self.menu = data["menu"]

    def bounds(self, name):
        return self.controls[name]["bounds"]

    def row(self, name, index):
        """The middle of a list's row `index`, a little in from the left edge (under the 2-pixel
        frame)."""
        left, top, width, _ = self.bounds(name)
        height = self.controls[name]["item_height"]
        return left + min(40, width // 2), top + 2 + height * index + height // 2

    def centre(self, name):
        left, top, width, height = self.bounds(name)
        return left + width // 2, top + height // 2

    def bare(self):
        """A point of the form where no control lies: left of the editor, level with the
        buttons."""
        memo = self.bounds("Memo1")
        point = (memo[0] // 2, self.bounds("Button2")[1] + 4)
        for name in self.controls:
            left, top, width, height = self.bounds(name)
            if left <= point[0] < left + width and top <= point[1] < top + height:
                raise Failure(f"the bare point {point} lies on {name}")
        return point


class XServer:
    def __init__(self, work):
        self.work = work
        self.proc = None
        self.manager = None

    def start(self):
        """Starts Xvfb on a free display numbered 200-399, picked at random."""
        for _ in range(20):
            number = random.randrange(200, 400)
            if os.path.exists(f"/tmp/.X{number}-lock") or \
                    os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.proc = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 "-noreset"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    return f":{number}"
                if self.proc.poll() is not None:
                    break
                time.sleep(0.1)
            self.stop()
        raise Skip("Xvfb did not start")

    def start_window_manager(self, display):
        """Starts openbox on the display with its own defaults, and waits until it manages."""
        if not shutil.which("openbox"):
            raise Skip("openbox is not installed (scripts/setup.sh installs it)")
        home = os.path.join(self.work, "wm-home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, DISPLAY=display, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"))
        self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run("xprop", "-root",
                                                          "_NET_SUPPORTING_WM_CHECK", env=env,
                                                          check=False):
                return
            time.sleep(0.1)
        raise Failure("openbox did not start")

    def stop(self):
        if self.manager and self.manager.poll() is None:
            self.manager.terminate()
            self.manager.wait()
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait()


class Launcher:
    """Starts the program in a folder and finds its main window; the rest is shared."""

    def __init__(self, program, display, work):
        self.program = program
        self.display = display
        self.work = work
        self.proc = None
        self.window = None

    def env(self):
        env = dict(os.environ)
        for name in ("LANG", "LANGUAGE", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        env.update(LC_ALL=LOCALE, DISPLAY=self.display)
        return env

    def command(self):
        raise NotImplementedError

    def start(self, folder):
        log = open(os.path.join(self.work, "program.log"), "ab")
        self.proc = subprocess.Popen(self.command(), cwd=folder, env=self.env(), stdout=log,
                                     stderr=log)
        self.wait_for_window(self.take_window)

    def wait_for_window(self, found):
        """Waits until `found()` has found the main window and taken it, then until the program
        is idle; fails when the program ends first or takes too long."""
        deadline = time.monotonic() + self.start_seconds
        while time.monotonic() < deadline:
            if found():
                self.idle()
                return
            if self.proc.poll() is not None:
                raise Failure(f"the program ended before its window showed ({self.proc.returncode})")
            time.sleep(0.1)
        raise Failure("no window appeared")

    def take_window(self):
        windows = self.sized_windows(["--name", f"^{WINDOW_NAME}$"]) or \
            self.sized_windows(["--pid", str(self.proc.pid)])
        if not windows:
            return False
        self.window = windows[0]
        # Without a window manager nothing gives the new window the keyboard focus; a window of
        # an earlier table may have held it.
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window],
                       env=dict(os.environ, DISPLAY=self.display), check=False,
                       stderr=subprocess.DEVNULL)
        return True

    def sized_windows(self, how):
        """The visible windows found so, less those of one pixel (Wine's application window that
        carries the taskbar entry)."""
        env = dict(os.environ, DISPLAY=self.display)
        found = run("xdotool", "search", "--onlyvisible", *how, env=env, check=False).split()
        out = []
        for window in found:
            geometry = run("xdotool", "getwindowgeometry", window, env=env, check=False)
            if "Geometry: 1x1" not in geometry:
                out.append(window)
        return out

    def texts(self):
        """The texts of the windows and controls where another program can read them, or None."""
        return None

    # The user's input, at points of the form's client area: on X through xdotool.
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display,
                                                    LC_ALL="C.UTF-8"), check=True)

    def click(self, x, y, button):
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click",
                     {"left": "1", "right": "3"}[button])

    def double_click(self, x, y):
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "--repeat",
                     "2", "--delay", "80", "1")

    def keys(self, keys):
        """Keys as xdotool names them: "ctrl+a", "Down Down Return"."""
        self.xdotool("key", "--delay", "60", *keys.split())

    def type_text(self, text):
        if text.isascii():
            self.xdotool("type", "--delay", "60", text)
            return
        # One character at a time, each handled before the next, and the keys before them
        # handled first: a slow program (a sanitizer's build) may still be taking its focus.
        time.sleep(1.0)
        self.idle()
        for ch in text:
            self.xdotool("type", ch)
            # On a busy machine the program may not have been woken for the key yet when its
            # processor time first stands still: a moment first.
            time.sleep(0.3)
            self.idle()

    def title_of(self, window):
        return run("xdotool", "getwindowname", window,
                   env=dict(os.environ, DISPLAY=self.display), check=False).strip()

    def other_windows(self):
        return [w for w in self.sized_windows(["--name", "."]) if w != self.window]

    # How long idle() waits for the program to settle before it gives up and marks it hung.
    idle_seconds = 30
    hung = False

    def idle(self):
        """Waits until the program has handled what was sent to it: its processor time stays the
        same for 0.3 s (at most about idle_seconds; past that `hung` is set). xdotool only queues
        events."""
        def used():
            try:
                with open(f"/proc/{self.program_pid()}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                return int(fields[11]) + int(fields[12])
            except (OSError, IndexError):
                return None
        last = used()
        deadline = time.monotonic() + self.idle_seconds
        while time.monotonic() < deadline:
            time.sleep(0.3)
            now = used()
            if now == last:
                return
            last = now
        self.hung = True

    def program_pid(self):
        return self.proc.pid

    def wait_exit(self):
        try:
            return self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            return None

    def state(self):
        """What a program that did not do as told is doing, for the failure's report: its other
        windows and, for the Linux program, every thread's backtrace as gdb reads it attached."""
        report = f"\n  its other windows: {self.other_windows()!r}"
        pid = self.program_pid()
        if self.name != "linux" or not pid or not shutil.which("gdb"):
            return report
        try:
            trace = subprocess.run(
                ["gdb", "-q", "-nx", "-batch", "-p", str(pid), "-ex", "set debuginfod enabled off",
                 "-ex", "thread apply all bt 12"], stdout=subprocess.PIPE,
                stderr=subprocess.STDOUT, timeout=120, check=False).stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            return report + "\n  gdb did not answer"
        frames = [line for line in trace.splitlines() if line.startswith(("Thread ", "#"))]
        return report + "\n  " + "\n  ".join(frames)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class LinuxLauncher(Launcher):
    name = "linux"
    start_seconds = 20

    def __init__(self, program, display, work, bus):
        super().__init__(program, display, work)
        self.bus = bus

    def command(self):
        return [self.program]

    def env(self):
        env = super().env()
        env.update(self.bus.env)
        return env

    def texts(self):
        """Over AT-SPI (atspi_texts.py), in window_texts.exe's form; None without the bus."""
        if not self.bus.env:
            return None
        target = os.path.join(self.work, "texts")
        subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(__file__),
                                                         "atspi_texts.py"), "big5", target],
                       env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=60)
        lines = []
        with open(target) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                fields[-1] = bytes.fromhex(fields[-1])
                lines.append(fields)
        return lines


class WaylandLauncher(Launcher):
    """The Linux program natively on the run's Wayland session (wayland.py), as its user: the
    same rows as on X, with the pointer and the keys of that session. What a screen reader reads
    is not read here (the session bus is another user's)."""
    name = "linux"
    label = "wayland"
    start_seconds = 20

    def __init__(self, program, session, work):
        super().__init__(program, None, work)
        self.session = session
        self.pid = None
        self.origin = (0, 0)
        self.place = None
        self.placed_at = 0.0
        self.pointer = None
        self.menu_keys = []

    def start(self, folder):
        # A copy the session's user can reach.
        copy = os.path.join(self.work, "dirpad")
        if not os.path.exists(copy):
            shutil.copy(self.program, copy)
            os.chmod(copy, 0o755)
        self.session.give(folder)
        log = open(os.path.join(self.work, "program.log"), "ab")
        self.proc = subprocess.Popen(
            self.session.command([copy], QT_QPA_PLATFORM="wayland", LC_ALL=LOCALE,
                                 **self.sanitizer_options()), cwd=folder, stdout=log, stderr=log)
        self.wait_for_window(lambda: self.take_session_window(copy))

    def take_session_window(self, copy):
        if self.pid is None:
            found = run("pgrep", "-n", "-x", "-f", copy, check=False).split()
            self.pid = int(found[0]) if found else None
        main = [w for w in self.session.windows() if w[0] == self.pid and w[1] == WINDOW_NAME]
        if not main:
            return False
        # The compositor places a floating window again once the client has given its size: the
        # place counts once it has stayed the same for half a second.
        place = main[0][2:]
        if place != self.place:
            self.place, self.placed_at = place, time.monotonic()
            return False
        if time.monotonic() - self.placed_at < 0.5:
            return False
        self.window = WINDOW_NAME
        self.origin = place[:2]
        self.pointer = wayland.Pointer(self.session)
        return True

    def sanitizer_options(self):
        """A sanitizer's build reads its options from the environment, which the session's user
        does not inherit; a suppressions file goes along as a copy that the user can read."""
        options = {}
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            value = os.environ.get(name)
            if not value:
                continue
            parts = []
            for part in value.split(":"):
                if part.startswith("suppressions="):
                    copy = os.path.join(self.work, f"{name.lower()}.supp")
                    shutil.copy(part.split("=", 1)[1], copy)
                    os.chmod(copy, 0o644)
                    part = f"suppressions={copy}"
                parts.append(part)
            options[name] = ":".join(parts)
        return options

    def program_pid(self):
        return self.pid

    def other_windows(self):
        return [w[1] for w in self.session.windows() if w[0] == self.pid and w[1] != WINDOW_NAME]

    def click(self, x, y, button):
        self.pointer.send(f"move {self.origin[0] + x} {self.origin[1] + y}")
        self.pointer.send(f"press {button}")
        self.pointer.send(f"release {button}")

    def double_click(self, x, y):
        self.pointer.send(f"move {self.origin[0] + x} {self.origin[1] + y}")
        for _ in range(2):
            self.pointer.send("press left")
            self.pointer.send("release left")

    def wtype(self, args):
        # Each wtype brings a keyboard of its own, which the compositor announces first: the
        # keys wait a moment for it.
        subprocess.run(self.session.command(["wtype", "-s", "300", *args]), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def keys(self, keys):
        # A menu opened from a keyboard closes when that keyboard goes, as each wtype's does when
        # it ends: the keys that open the menu wait for the keys that follow, to go in one wtype.
        args = self.menu_keys + (["-s", "500"] if self.menu_keys else []) + \
            wayland.wtype_args(keys)
        self.menu_keys = []
        if keys.split()[-1].lower() in ("shift+f10", "menu"):
            self.menu_keys = args
            return
        self.wtype(args)

    def type_text(self, text):
        self.wtype(["--", text])

    def title_of(self, window):
        return window

    def stop(self):
        if self.pointer:
            self.pointer.stop()
        if self.pid is not None:
            try:
                os.kill(self.pid, 9)
            except OSError:
                pass
        if self.proc and self.proc.poll() is None:
            self.proc.wait()


class AccessibilityBus:
    """A private session bus with the accessibility bus on it, through which a screen reader
    reads the Qt program's texts; empty `env` when the tools are missing."""

    def __init__(self, work):
        self.work = work
        self.env = {}
        self.pids = []

    def start(self, display):
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not shutil.which("dbus-launch") or not os.access(launcher, os.X_OK) or \
                subprocess.run(["/usr/bin/python3", "-c", "import pyatspi"],
                               stderr=subprocess.DEVNULL, check=False).returncode != 0:
            print("note: no AT-SPI here; the Linux program's texts are not read")
            return
        home = os.path.join(self.work, "home")
        run_dir = os.path.join(self.work, "run")
        os.makedirs(home, exist_ok=True)
        os.makedirs(run_dir, mode=0o700, exist_ok=True)
        base = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=run_dir, DISPLAY=display,
                    XDG_CONFIG_HOME=os.path.join(home, ".config"))
        out = subprocess.run(["dbus-launch", "--sh-syntax"], env=base, check=True,
                             stdout=subprocess.PIPE, text=True).stdout
        env = {"HOME": home, "XDG_RUNTIME_DIR": run_dir, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
               "XDG_CONFIG_HOME": base["XDG_CONFIG_HOME"]}
        for part in out.split(";"):
            part = part.strip()
            if "=" in part and not part.startswith("export"):
                name, value = part.split("=", 1)
                env[name] = value.strip("'")
        self.pids.append(int(env["DBUS_SESSION_BUS_PID"]))
        bus = subprocess.Popen([launcher, "--launch-immediately"], env={**base, **env},
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.bus_proc = bus
        self.env = env

    def stop(self):
        if getattr(self, "bus_proc", None):
            self.bus_proc.terminate()
            self.bus_proc.wait()
        for pid in self.pids:
            try:
                os.kill(pid, 15)
            except OSError:
                pass


class WineLauncher(Launcher):
    name = "wine"
    start_seconds = 180

    def __init__(self, program, display, work, wine, prefix):
        super().__init__(program, display, work)
        self.wine = wine
        self.prefix = prefix
        server = os.path.join(os.path.dirname(wine), "wineserver")
        self.wineserver = server if os.access(server, os.X_OK) else "wineserver"

    def env(self):
        env = super().env()
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        return env

    def command(self):
        return [self.wine, self.program]

    def texts(self):
        """The texts of the visible windows and their controls, as window_texts.exe reads them:
        a list of its lines' fields, texts decoded from hexadecimal to bytes."""
        reader = os.path.join(os.path.dirname(self.program), "window_texts.exe")
        target = os.path.join(self.work, "texts")
        subprocess.run([self.wine, reader, "Z:" + target.replace("/", "\\")], env=self.env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        lines = []
        with open(target) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                fields[-1] = bytes.fromhex(fields[-1])
                lines.append(fields)
        return lines

    def end_server(self):
        # The prefix's desktop process stays on the display it started on. The server is waited
        # for until it has gone: a program started while it is still going down can reach it and
        # end at once (exit code 1, no window), as one did in a loaded run.
        subprocess.run([self.wineserver, "-k"], env=self.env(), stderr=subprocess.DEVNULL,
                       check=False)
        subprocess.run([self.wineserver, "-w"], env=self.env(), stderr=subprocess.DEVNULL,
                       check=False, timeout=60)

    def hold(self, folder, name, held_mark):
        """Another program holds `name` open for reading and shares it with no one."""
        holder = os.path.join(os.path.dirname(self.program), "file_holder.exe")
        mark = "Z:" + held_mark.replace("/", "\\")
        proc = subprocess.Popen([self.wine, holder, name, "0x80000000", "0", mark], cwd=folder,
                                env=self.env(), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        for _ in range(300):
            if os.path.exists(held_mark):
                return proc
            time.sleep(0.1)
        proc.kill()
        raise Failure("the holder did not open the file")


def place_point(geometry, where):
    """The point of the form's client area that a table's place names."""
    kind, *rest = where
    if kind == "row":
        return geometry.row(*rest)
    if kind == "centre":
        return geometry.centre(*rest)
    if kind == "bare":
        return geometry.bare()
    if kind == "in":  # a point inside a control, from its top left corner
        left, top, _, _ = geometry.bounds(rest[0])
        return left + rest[1], top + rest[2]
    raise Failure(f"unknown place {where}")


class Driver:
    def __init__(self, launcher, geometry):
        self.launcher = launcher
        self.geometry = geometry
        self.env = dict(os.environ, DISPLAY=launcher.display, LC_ALL="C.UTF-8")

    def point(self, where):
        return place_point(self.geometry, where)

    def step(self, step, folder):
        kind, *args = step
        launcher = self.launcher
        if kind in ("click", "rclick"):
            x, y = self.point(args[0])
            launcher.click(x, y, "right" if kind == "rclick" else "left")
        elif kind == "dclick":
            # A first click selects and focuses; the double-click that follows opens.
            # The first click stays a click of its own on every system: the double-click comes
            # after the longest double-click time (Wine's 500 ms), or the first click and the
            # double-click's first would make a double-click and its second a third click.
            x, y = self.point(args[0])
            launcher.click(x, y, "left")
            clicked = time.monotonic()
            launcher.idle()
            time.sleep(max(0.0, clicked + 0.6 - time.monotonic()))
            launcher.double_click(x, y)
        elif kind == "key":
            launcher.keys(args[0])
        elif kind == "type":
            launcher.type_text(args[0])
        elif kind == "pause":
            # Longer than the type-ahead's 500 ms: the next key starts a fresh prefix.
            self.launcher.idle()
            time.sleep(1.0)
        elif kind == "hold":
            return [self.launcher.hold(folder, args[0], os.path.join(folder, "..", "held"))]
        else:
            raise Failure(f"unknown step {step}")
        self.launcher.idle()
        return []

    def check(self, check, folder):
        kind, *args = check
        if kind == "bytes":
            path = os.path.join(os.fsencode(folder), args[0])
            found = None
            for _ in range(50):  # a save lands a moment after its click
                try:
                    with open(path, "rb") as f:
                        found = f.read()
                except OSError:
                    found = None
                if found == args[1]:
                    return
                time.sleep(0.1)
            raise Failure(f"{os.fsdecode(args[0])} holds {found!r}, expected {args[1]!r}")
        if kind == "error_box":
            box = None
            for _ in range(50):
                boxes = self.launcher.other_windows()
                if boxes:
                    box = boxes[0]
                    break
                time.sleep(0.1)
            if box is None:
                raise Failure("no error box")
            title = self.launcher.title_of(box)
            texts = self.launcher.texts()
            shown = None
            if texts is not None:
                boxes = [t[1] for t in texts if t[0] == "top" and t[-1] == args[0].encode()]
                shown = [t[-1] for t in texts
                         if t[0] == "child" and t[2] in boxes and t[3] == "Static" and t[-1]]
            # To the focus, which the box holds while it is open.
            self.launcher.keys("Return")
            for _ in range(50):
                if not self.launcher.other_windows():
                    break
                time.sleep(0.1)
            else:
                raise Failure("the error box stayed")
            self.launcher.idle()
            if title != args[0]:
                raise Failure(f"the error box's title is {title!r}, expected {args[0]!r}")
            if shown is not None and args[1:] and not any(t.startswith(args[1]) for t in shown):
                raise Failure(f"the error box says {shown!r}, expected {args[1]!r} first")
            return
        if kind == "rows":
            # The rows of the combo box standing where the control is designed: the texts given
            # among them, and every row matching the pattern.
            control, wanted, pattern = args
            if isinstance(wanted, dict):
                wanted = wanted[self.launcher.name]
            texts = self.launcher.texts()
            if texts is None:  # no screen-reader access here (noted at the start)
                return
            left, top, _, _ = self.geometry.bounds(control)
            boxes = [t[1] for t in texts if t[0] == "child" and t[3] == "ComboBox"
                     and t[4].split(",")[:2] == [str(left), str(top)]]
            rows = [t[-1] for t in texts if t[0] == "row" and t[1] in boxes]
            if any(w not in rows for w in wanted) or \
                    not all(re.fullmatch(pattern, row) for row in rows):
                raise Failure(f"{control} holds {rows!r}, expected {wanted!r} among them, "
                              f"each like {pattern!r}")
            return
        if kind == "places":
            # Controls that another program finds where the form's description places them: the
            # left and top edges, and the width where the control keeps it.
            texts = self.launcher.texts()
            if texts is None:  # no screen-reader access here (noted at the start)
                return
            found = [(t[3], [int(v) for v in t[4].split(",")]) for t in texts if t[0] == "child"]
            for control, kind_name, fields in args[0]:
                bounds = self.geometry.bounds(control)[:fields]
                if not any(k == kind_name and rect[:fields] == bounds for k, rect in found):
                    raise Failure(f"no {kind_name} at {bounds} for {control}; found {found!r}")
            return
        if kind == "outer":
            # The frame's extents as the window manager gives them, around the client area.
            env = self.env
            frame = run("xprop", "-id", self.launcher.window, "_NET_FRAME_EXTENTS", env=env,
                        check=False)
            extents = [int(v) for v in re.findall(r"\d+", frame.split("=", 1)[-1])]
            if len(extents) != 4:
                raise Failure(f"the window has no frame: {frame.strip()!r}")
            size = re.search(r"Geometry: (\d+)x(\d+)",
                             run("xdotool", "getwindowgeometry", self.launcher.window, env=env))
            outer = (int(size[1]) + extents[0] + extents[1],
                     int(size[2]) + extents[2] + extents[3])
            if outer != tuple(args):
                raise Failure(f"the framed window is {outer[0]} x {outer[1]} (client {size[1]} x "
                              f"{size[2]}, frame {extents}), expected {args[0]} x {args[1]}")
            return
        if kind == "exit":
            code = self.launcher.wait_exit()
            if code is None:
                raise Failure("the program did not end" + self.launcher.state())
            if code != args[0]:
                raise Failure(f"exit code {code}, expected {args[0]}")
            return
        raise Failure(f"unknown check {check}")


def make_fixture(root, fixture):
    for name, content in fixture.items():
        path = os.path.join(os.fsencode(root), name)
        if content is None:
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            if isinstance(content, int):
                f.truncate(content)  # a sparse file of that size, which takes no disk
            else:
                f.write(content)


def find_wine():
    for candidate in (os.environ.get("WINE"), "/usr/lib/wine/wine64", shutil.which("wine64"),
                      shutil.which("wine")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def missing_tools():
    """Why the programs cannot be driven here, or None."""
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            return f"{tool} is not installed (scripts/setup.sh installs it)"
    if run("locale", "-a", check=False).lower().split().count("zh_tw.big5") == 0:
        return "the zh_TW.BIG5 locale is missing (scripts/setup.sh generates it)"
    return None


def load_geometry(path, wine, prefix):
    """The form's description printed by form_geometry, or by the Windows build's under Wine."""
    if path.endswith(".exe"):
        geometry_env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        return Geometry(json.loads(run(wine or find_wine(), path, env=geometry_env)))
    return Geometry(json.loads(run(path)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--geometry", required=True)
    parser.add_argument("--only", help="run only the tables whose name holds this")
    parser.add_argument("--window-manager", action="store_true",
                        help="run openbox on the X server, as a desktop does")
    parser.add_argument("--wayland", action="store_true",
                        help="run the Linux program natively on a headless sway instead of X")
    parser.add_argument("launcher", choices=("linux", "wine"))
    parser.add_argument("program")
    options = parser.parse_args()
    # The reports are UTF-8 whatever the locale the programs run in (Big5 cannot show every row).
    sys.stdout.reconfigure(line_buffering=True, encoding="utf-8", errors="backslashreplace")

    reason = missing_tools()
    if reason:
        print(f"SKIPPED: {reason}")
        return 77
    program = os.path.abspath(options.program)
    if not os.path.exists(program):
        print(f"SKIPPED: {program} is not built")
        return 77
    wine = None
    if options.launcher == "wine":
        wine = find_wine()
        if wine is None:
            print("SKIPPED: Wine is not installed (scripts/setup.sh installs wine and wine64)")
            return 77
    prefix = os.path.join(os.path.dirname(program), "wineprefix-e2e")
    geometry = load_geometry(options.geometry, wine, prefix)

    work = tempfile.mkdtemp(prefix="e2e.", dir="/tmp")
    server = XServer(work)
    bus = AccessibilityBus(work)
    session = wayland.Session(work) if options.wayland else None
    failed = []
    passed = 0
    try:
        display = None
        if session:
            session.start()
        else:
            display = server.start()
        if options.window_manager:
            server.start_window_manager(display)
        if options.launcher == "linux" and not session:
            bus.start(display)
            # Every character the tables type that no key has gets a key code of its own before
            # the program starts, so that the key map never changes under it (bind_keys.py);
            # where that fails, xdotool binds each in turn as before.
            typed = [step[1] for table in tables.TABLES for row in table["rows"]
                     for step in row["steps"] if step[0] == "type" and not step[1].isascii()]
            subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "..",
                                                             "bind_keys.py"), *typed],
                           env=dict(os.environ, DISPLAY=display), check=False)
        for table in tables.TABLES:
            if options.only and options.only not in table["name"]:
                continue
            if not options.window_manager and all(r.get("window_manager") for r in table["rows"]):
                print(f"n/a   {table['name']} (only with a window manager)")
                continue
            if session:
                launcher = WaylandLauncher(program, session, work)
            elif options.launcher == "linux":
                launcher = LinuxLauncher(program, display, work, bus)
            else:
                launcher = WineLauncher(program, display, work, wine, prefix)
                launcher.end_server()
            # A short folder under /tmp: the directory list shows the root, "tmp", then it.
            folder = tempfile.mkdtemp(prefix="t", dir=work)
            make_fixture(folder, table["fixture"])
            helpers = []
            try:
                launcher.start(folder)
                driver = Driver(launcher, geometry)
                broken = None
                for row in table["rows"]:
                    label = f"{getattr(launcher, 'label', launcher.name)} {table['name']}: {row['name']}"
                    if launcher.name not in row.get("launchers", ("linux", "wine")):
                        print(f"n/a   {label} (only {', '.join(row['launchers'])})")
                        continue
                    if row.get("window_manager") and not options.window_manager:
                        print(f"n/a   {label} (only with a window manager)")
                        continue
                    expected = row.get("expected_failure", {})
                    expected_failure = expected.get(getattr(launcher, "label", None)) or \
                        expected.get(launcher.name)
                    try:
                        if broken:
                            raise Failure(f"not run: {broken}")
                        for step in row["steps"]:
                            helpers += driver.step(step, folder)
                        for check in row["checks"]:
                            driver.check(check, folder)
                    except (Failure, subprocess.CalledProcessError) as error:
                        if launcher.proc.poll() is not None and not broken and \
                                not any(c[0] == "exit" for c in row["checks"]):
                            broken = f"the program ended ({launcher.proc.returncode})"
                        if expected_failure:
                            print(f"XFAIL {label}: {error} ({expected_failure})")
                        else:
                            print(f"FAIL  {label}: {error}")
                            failed.append(label)
                        continue
                    if expected_failure:
                        print(f"XPASS {label}: remove the expected-failure mark")
                        failed.append(label)
                    else:
                        print(f"ok    {label}")
                        passed += 1
            except Failure as error:
                print(f"FAIL  {launcher.name} {table['name']}: {error}")
                failed.append(table["name"])
            finally:
                launcher.stop()
                for helper in helpers:
                    helper.kill()
                    helper.wait()
                if isinstance(launcher, WineLauncher):
                    launcher.end_server()
    except (Skip, wayland.Skip) as reason:
        print(f"SKIPPED: {reason}")
        return 77
    finally:
        bus.stop()
        if session:
            session.stop()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{passed} rows passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
