#!/usr/bin/env python3
"""Random user sessions against both programs at once, compared as they go.

    monkey.py --geometry FORM_GEOMETRY[.exe] --linux LINUX_DIRPAD WINDOWS_DIRPAD_EXE
      DIRPAD_MONKEY_SEEDS=1-25 (or 3,7,9) and DIRPAD_MONKEY_ACTIONS=40 for a longer run

From each seed a session of N actions is drawn over the whole window: clicks, double-clicks and
right-clicks on any row of either list and on the empty space below the rows, the drive and filter
boxes, the editor and the buttons; the keys of the lists and of the editor, with Shift and Ctrl;
type-ahead in each list with and without a pause; typed text; copy, cut, paste, undo; save; the
popup menu. Each program runs the session in its own copy of the same fixture tree
(tables.MONKEY_FIXTURE), on an X server of its own, the Linux program under gdb, dirpad.exe under
Wine, one action at a time on both, each waited for until idle (driver.py's launchers, places and
steps).

After every action both trees are compared file by file, and whether an error box showed, with its
title. After every action that can write, and after the last, also what a screen reader reads:
the editor's text, the file list's selected row and the path that the label shows (AT-SPI for the
Linux program, window_texts.exe under Wine). The first difference is run again from a fresh start;
when it comes back it is reported as the seed, the action's index and both sides' states, the
session is shrunk to the fewest actions that still give a difference of the same kind, and that is
printed as a table for tables.py. A program that ends or does not go idle within 20 s of an action
fails the session with its last actions, and for the Linux program gdb's backtrace.

The actions only ever reach the fixture: the directory list is clicked on the fixture's rows and
below them and driven with keys that go down only, and keys go only to the control that the last
click gave the focus to; the drive box is opened and closed without choosing a drive.

Exits 0 when every session agreed, 1 when one did not, 77 (skipped) when a program or a tool is
missing.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import driver
import tables
from driver import Failure

FILES, DIRS, MEMO_NAME = tables.FILES, tables.DIRS, "Memo1"
HERE = tables.HERE
FILE_ROWS = 7  # the rows that the file list shows; the fixture's folders hold fewer files
DIR_ROWS = 6
IDLE_SECONDS = 20
DEFAULT_SEEDS = "1-4"
DEFAULT_ACTIONS = 16

SAVE = tables.SAVE
EXIT = tables.EXIT


class Action:
    """Steps that go together, with the control that must hold the focus for them (None: any)
    and the control that holds it afterwards ("keep": unchanged, None: not known)."""

    def __init__(self, steps, needs=None, focus="keep", writes=False, ends=False):
        self.steps = steps
        self.needs = needs
        self.focus = focus
        self.writes = writes
        self.ends = ends


def click(place, focus, **kw):
    return Action([("click", place)], focus=focus, **kw)


def draw(rng, count):
    """A session of `count` actions."""
    actions = []
    focus = None
    while len(actions) < count:
        action = pick(rng, focus)
        actions.append(action)
        if action.focus != "keep":
            focus = action.focus
        if action.ends:
            break
    return actions


def file_row(rng):
    return ("row", FILES, rng.randrange(FILE_ROWS))


def dir_row(rng):
    # The fixture's own row, its subfolders' and the space below them: never an ancestor.
    return ("row", DIRS, rng.randrange(HERE, DIR_ROWS))


def memo_point(rng):
    # Places that mean the same in both programs, whose fonts differ in their glyphs' widths and
    # heights: the start or past the end of the first line, or of the last line from below the
    # text; clear of the two scroll bars.
    return ("in", MEMO_NAME, rng.choice((4, 280)), rng.choice((6, 210)))


MENU_KEYS = [("Escape", False, False), ("y", True, False), ("Down Return", True, False),
             ("z", False, True)]


def menu(rng, steps, needs=None):
    key, writes, ends = rng.choices(MENU_KEYS, weights=[4, 4, 2, 0.3])[0]
    return Action(steps + [("key", key)], needs=needs, focus=None, writes=writes, ends=ends)


FILE_KEYS = ["Up", "Down", "Left", "Right", "Home", "End", "Prior", "Next", "shift+Up",
             "shift+Down", "shift+Left", "shift+Right", "shift+Home", "shift+End", "Return",
             "BackSpace"]
FILE_LETTERS = ["a", "b", "c", "x", "y", "ba", "bb", "ab"]
MEMO_KEYS = ["Left", "Right", "Up", "Down", "Home", "End", "ctrl+Home", "ctrl+End", "Prior",
             "Next", "shift+Left", "shift+Right", "shift+Up", "shift+Down", "shift+Home",
             "shift+End", "ctrl+Left", "ctrl+Right", "ctrl+shift+Left", "ctrl+shift+End",
             "BackSpace", "Delete", "Return", "ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v", "ctrl+z", "ctrl+y",
             "shift+Delete", "ctrl+Insert", "shift+Insert"]
MEMO_WORDS = ["Z", "ab", "hello", "q w", "X1"]


def keys_for(rng, focus):
    if focus == FILES:
        kind = rng.choices(["key", "letters", "pause", "menu"], weights=[10, 3, 1.5, 1])[0]
        if kind == "key":
            return Action([("key", rng.choice(FILE_KEYS))], needs=FILES)
        if kind == "letters":
            return Action([("type", rng.choice(FILE_LETTERS))], needs=FILES)
        if kind == "pause":
            return Action([("pause",), ("type", rng.choice(FILE_LETTERS[:5]))], needs=FILES)
        return menu(rng, [("key", "shift+F10")], needs=FILES)
    if focus == DIRS:
        # Down and End stay inside the fixture; d is the first letter of no ancestor.
        kind = rng.choice(["Down", "End", "d", "d2", "pause"])
        if kind == "pause":
            return Action([("pause",), ("type", "d")], needs=DIRS)
        if kind in ("d", "d2"):
            return Action([("type", kind)], needs=DIRS)
        return Action([("key", kind)], needs=DIRS)
    if focus == MEMO_NAME:
        if rng.random() < 0.3:
            return Action([("type", rng.choice(MEMO_WORDS))], needs=MEMO_NAME)
        return Action([("key", rng.choice(MEMO_KEYS))], needs=MEMO_NAME)
    if focus == "FilterComboBox1":
        return Action([("key", rng.choice(["Up", "Down"]))], needs="FilterComboBox1")
    return None


def pick(rng, focus):
    while True:
        kind = rng.choices(
            ["click_file", "dclick_file", "click_dir", "dclick_dir", "click_memo", "dclick_memo",
             "save", "rclick", "drive", "filter", "exit", "keys"],
            weights=[14, 8, 3, 2, 6, 1, 12, 3, 1, 2, 0.3, 24])[0]
        if kind == "click_file":
            return click(file_row(rng), FILES)
        if kind == "dclick_file":
            return Action([("dclick", file_row(rng))], focus=FILES)
        if kind == "click_dir":
            return click(dir_row(rng), DIRS)
        if kind == "dclick_dir":
            return Action([("dclick", dir_row(rng))], focus=DIRS)
        if kind == "click_memo":
            return click(memo_point(rng), MEMO_NAME)
        if kind == "dclick_memo":
            return Action([("dclick", memo_point(rng))], focus=MEMO_NAME)
        if kind == "save":
            return click(SAVE[1], "Button2", writes=True)
        if kind == "rclick":
            place = rng.choice([("bare",), memo_point(rng), file_row(rng), dir_row(rng)])
            return menu(rng, [("rclick", place)])
        if kind == "drive":
            return Action([("click", ("centre", "DriveComboBox1")), ("key", "Escape")],
                          focus="DriveComboBox1")
        if kind == "filter":
            return Action([("click", ("centre", "FilterComboBox1")), ("key", "Escape")],
                          focus="FilterComboBox1")
        if kind == "exit":
            return click(EXIT[1], None, ends=True)
        action = keys_for(rng, focus)
        if action:
            return action


GAP = ("pause",)


def needs_gap(geometry, before, action):
    """Whether the action's first click lands where the click before it did, soon enough after
    it to make a double-click of the two: a pause between them keeps them two clicks, whatever
    the double-click time of each system."""
    if before is None:
        return False
    last, first = before.steps[-1], action.steps[0]
    if last[0] not in ("click", "dclick") or first[0] not in ("click", "dclick"):
        return False
    points = [driver.place_point(geometry, step[1]) for step in (last, first)]
    return abs(points[0][0] - points[1][0]) <= 5 and abs(points[0][1] - points[1][1]) <= 5


def gapped(geometry, actions):
    """The actions' steps, a pause put in between two clicks on one place."""
    out = []
    for index, action in enumerate(actions):
        before = actions[index - 1] if index else None
        out.append(([GAP] if needs_gap(geometry, before, action) else []) + action.steps)
    return out


def valid(actions):
    """Whether every key of the session still goes to the control it was drawn for."""
    focus = None
    for action in actions:
        if action.needs is not None and action.needs != focus:
            return False
        if action.focus != "keep":
            focus = action.focus
    return True


class GdbLinuxLauncher(driver.LinuxLauncher):
    """The Linux program under gdb in batch mode: a crash or an interrupt prints the backtrace of
    every thread into the program's log."""
    idle_seconds = IDLE_SECONDS
    start_seconds = 60

    def command(self):
        if not shutil.which("gdb"):
            return [self.program]
        return ["gdb", "-q", "-nx", "-batch", "-return-child-result",
                "-ex", "set debuginfod enabled off", "-ex", "set pagination off",
                "-ex", "handle SIGPIPE nostop noprint pass", "-ex", "run",
                "-ex", "thread apply all bt", "--args", self.program]

    def take_window(self):
        # The window carries the pid of the program, not of gdb.
        windows = self.sized_windows(["--pid", str(self.program_pid())])
        if not windows or self.program_pid() == self.proc.pid:
            return super().take_window()
        self.window = windows[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window],
                       env=dict(os.environ, DISPLAY=self.display), check=False,
                       stderr=subprocess.DEVNULL)
        return True

    def program_pid(self):
        if not shutil.which("gdb"):
            return self.proc.pid
        try:
            with open(f"/proc/{self.proc.pid}/task/{self.proc.pid}/children") as f:
                children = f.read().split()
            return int(children[0]) if children else self.proc.pid
        except OSError:
            return self.proc.pid

    def backtrace(self, interrupt):
        """gdb's backtrace: the program interrupted first when it still runs."""
        if not shutil.which("gdb"):
            return ""
        if interrupt and self.proc.poll() is None:
            pid = self.program_pid()
            if pid != self.proc.pid:
                os.kill(pid, signal.SIGINT)
            try:
                self.proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                pass
        with open(os.path.join(self.work, "program.log"), "rb") as f:
            log = f.read().decode("utf-8", "replace")
        start = log.find("received signal")
        return log[log.rfind("\n", 0, start) + 1:] if start >= 0 else log[-4000:]

    def answers(self):
        """Whether the program answers a screen reader over AT-SPI within the wait."""
        if not self.bus.env:
            return False
        try:
            subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(__file__),
                                                             "atspi_texts.py"), "big5",
                            os.path.join(self.work, "probe")],
                           env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=False, timeout=IDLE_SECONDS)
        except subprocess.TimeoutExpired:
            return False
        return True

    def stop(self):
        pid = self.program_pid()
        if self.proc and self.proc.poll() is None and pid != self.proc.pid:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        super().stop()


class WineSide(driver.WineLauncher):
    idle_seconds = IDLE_SECONDS

    def backtrace(self, interrupt):
        return ""

    def answers(self):
        """Whether the program's windows answer a screen reader's messages within the wait."""
        reader = os.path.join(os.path.dirname(self.program), "window_texts.exe")
        target = os.path.join(self.work, "probe")
        try:
            subprocess.run([self.wine, reader, "Z:" + target.replace("/", "\\")],
                           env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=False, timeout=IDLE_SECONDS)
        except subprocess.TimeoutExpired:
            return False
        return True


class Side:
    """One program with its X server, its work folder and the session's fixture in it."""

    def __init__(self, name, launcher, work):
        self.name = name
        self.launcher = launcher
        self.work = work
        self.folder = None
        self.driver = None
        self.box = None
        self.busy = 0  # the waits for idle that ran out on a program that still answered

    def start(self, geometry):
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        log = os.path.join(self.work, "program.log")
        if os.path.exists(log):
            os.remove(log)
        # A short folder under /tmp, as the suite's: /tmp/W/tN, so that its rows are HERE on.
        self.folder = tempfile.mkdtemp(prefix="t", dir=self.work)
        driver.make_fixture(self.folder, tables.MONKEY_FIXTURE)
        self.launcher.hung = False
        try:
            self.launcher.start(self.folder)
        except Failure as error:
            with open(log, "rb") as f:
                tail = f.read()[-1500:].decode("utf-8", "replace")
            raise Failure(f"{self.name}: {error}; its output ends:\n{tail}") from error
        self.driver = driver.Driver(self.launcher, geometry)

    def act(self, action, steps):
        """Runs the action's steps; then closes an error box that showed and notes its title."""
        self.box = None
        self.exit_code = None
        for step in steps:
            self.driver.step(step, self.folder)
            self.settled()
            if self.launcher.hung or self.launcher.proc.poll() is not None:
                break
        if action.ends:
            self.exit_code = self.launcher.wait_exit()
            return
        if self.launcher.hung or self.launcher.proc.poll() is not None:
            return
        boxes = self.launcher.other_windows()
        if boxes:
            self.box = self.launcher.title_of(boxes[0])
            self.launcher.keys("Return")
            for _ in range(50):
                if not self.launcher.other_windows():
                    break
                time.sleep(0.1)
            self.launcher.idle()
            self.settled()

    def settled(self):
        """Clears `hung` when the program's processor time never stood still but it answers
        (Wine's own threads can keep it moving)."""
        if self.launcher.hung and self.launcher.proc.poll() is None and self.launcher.answers():
            self.launcher.hung = False
            self.busy += 1

    def tree(self):
        found = {}
        root = os.fsencode(self.folder)
        for top, dirs, files in os.walk(root):
            for name in dirs:
                found[os.path.relpath(os.path.join(top, name), root)] = None
            for name in files:
                with open(os.path.join(top, name), "rb") as f:
                    found[os.path.relpath(os.path.join(top, name), root)] = f.read()
        return found

    def screen(self, geometry):
        """What a screen reader reads: the editor's text, the file list's selected row, the
        label's path relative to the fixture."""
        texts = self.launcher.texts()
        if texts is None:
            return {}
        title = driver.WINDOW_NAME.encode("big5")
        main = [t[1] for t in texts if t[0] == "top" and t[-1] == title]
        children = [t for t in texts if t[0] == "child" and t[2] in main]

        def at(control, kinds):
            x, y = geometry.centre(control)
            for child in children:
                left, top, width, height = (int(v) for v in child[4].split(","))
                if child[3] in kinds and left <= x < left + width and top <= y < top + height:
                    return child[1]
            return None
        memo = at(MEMO_NAME, ("Edit", "TMemo"))
        files = at(FILES, ("ListBox",))
        label_left, label_top = geometry.bounds("Label1")[:2]
        labels = [c[-1] for c in children if c[3] == "Static"
                  and [int(v) for v in c[4].split(",")[:2]] == [label_left, label_top]]
        state = {
            "editor": next((t[-1] for t in texts if t[0] == "text" and t[1] == memo), None),
            "selected": next((t[-1] for t in texts if t[0] == "selected" and t[1] == files),
                             None),
            "label": self.relative(labels[0]) if labels else None,
        }
        return state

    def relative(self, path):
        text = path.decode("big5", "replace").replace("\\", "/")
        if len(text) > 1 and text[1] == ":":
            text = text[2:]
        root = self.folder
        return text[len(root):] if text.startswith(root) else text


def compare(sides, geometry, action, last):
    """The differences between both sides after an action: (kind, {side: state}), kind naming
    the first of the box, the tree, the editor's text, the selected row and the label that
    differ, the state holding each that differs."""
    linux, wine = sides
    for side in sides:
        if side.launcher.hung:
            return "hang " + side.name, {}
        if side.launcher.proc.poll() is not None and not action.ends:
            return "crash " + side.name, {side.name: {"ended": side.launcher.proc.returncode}}
    if action.ends:
        codes = {s.name: s.exit_code for s in sides}
        return ("exit", codes) if codes["linux"] != codes["wine"] else (None, {})
    kinds = []
    states = {s.name: {} for s in sides}
    if linux.box != wine.box:
        kinds.append("box")
        for side in sides:
            states[side.name]["box"] = side.box
    trees = [s.tree() for s in sides]
    if trees[0] != trees[1]:
        kinds.append("tree")
        names = sorted(set(trees[0]) | set(trees[1]))
        for side, tree in zip(sides, trees):
            states[side.name]["files"] = {
                n: tree.get(n, "missing") for n in names
                if trees[0].get(n, "missing") != trees[1].get(n, "missing")}
    if action.writes or last or kinds:
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            screens = list(pool.map(lambda s: s.screen(geometry), sides))
        for key in ("editor", "selected", "label"):
            if key in screens[0] and key in screens[1] and screens[0][key] != screens[1][key]:
                kinds.append(key)
        if kinds:
            for side, screen in zip(sides, screens):
                states[side.name].update(screen)
    return (kinds[0] if kinds else None), states


class Finding:
    def __init__(self, index, kind, states, boxes, trace=""):
        self.index = index
        self.kind = kind
        self.states = states
        self.boxes = boxes  # the indexes of actions after which both sides closed a box
        self.trace = trace


def run_session(sides, geometry, actions):
    """Runs the actions on both sides from a fresh start; the first difference, or None."""
    boxes = []
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        try:
            list(pool.map(lambda s: s.start(geometry), sides))
            for index, (action, steps) in enumerate(zip(actions, gapped(geometry, actions))):
                list(pool.map(lambda s: s.act(action, steps), sides))
                kind, states = compare(sides, geometry, action, index == len(actions) - 1)
                if kind:
                    trace = ""
                    if kind.startswith(("hang", "crash")):
                        side = sides[0] if kind.endswith("linux") else sides[1]
                        trace = side.launcher.backtrace(kind.startswith("hang"))
                    return Finding(index, kind, states, boxes, trace)
                if sides[0].box:
                    boxes.append(index)
                if action.ends:
                    break
            return None
        finally:
            for side in sides:
                side.launcher.stop()


def signature(finding):
    """What a shrunk session must still show: the kind, and for a box which side showed which."""
    if finding is None:
        return None
    if finding.kind != "box":
        return finding.kind
    return "box " + " ".join(f"{name}={state.get('box')!r}"
                             for name, state in sorted(finding.states.items()))


def reduce(sides, geometry, actions, finding, deadline):
    """Drops actions, in runs and then one by one, while a difference of the same kind stays."""
    kind = signature(finding)
    best = actions[:finding.index + 1]
    size = len(best) // 2
    tries = 0
    while size >= 1 and time.monotonic() < deadline:
        start = 0
        while start < len(best) and time.monotonic() < deadline:
            candidate = best[:start] + best[start + size:]
            if candidate and valid(candidate):
                tries += 1
                found = run_session(sides, geometry, candidate)
                if signature(found) == kind:
                    best = candidate[:found.index + 1]
                    finding = found
                    continue
            start += size
        size //= 2
    return best, finding, tries


def steps_of(geometry, actions, finding):
    steps = []
    for index, action in enumerate(gapped(geometry, actions)):
        steps += action
        if index in finding.boxes:
            steps.append(("key", "Return"))  # to the error box, which holds the focus
    return steps


def checks_of(finding):
    """The suite's checks of what dirpad.exe did: the bytes of each file that differs, its box."""
    checks = []
    wine = finding.states.get("wine", {})
    for name, content in wine.get("files", {}).items():
        if isinstance(content, bytes):
            checks.append(("bytes", name, content))
    if wine.get("box"):
        checks.append(("error_box", wine["box"]))
    return checks


def table_text(geometry, seed, actions, finding):
    """The reduced session as a table for tables.py: the dirpad.exe side's outcome as checks."""
    checks = checks_of(finding)
    row = {"name": f"monkey seed {seed}: {finding.kind} after {len(actions)} actions",
           "steps": steps_of(geometry, actions, finding), "checks": checks}
    text = "{\n    \"name\": %r,\n    \"steps\": [%s],\n    \"checks\": [%s],\n}" % (
        row["name"], ", ".join(repr(s) for s in row["steps"]),
        ", ".join(repr(c) for c in checks))
    for name, value in (("SAVE", SAVE), ("EXIT", EXIT)):
        text = text.replace(repr(value), name)
    text = text.replace(repr(FILES), "FILES").replace(repr(DIRS), "DIRS")
    note = "" if checks else \
        "\n# no check of the suite tells these apart (no file's bytes differ, no box on dirpad.exe)"
    return ("{\"name\": \"monkey seed %d\", \"fixture\": MONKEY_FIXTURE, \"rows\": [\n%s\n]}%s"
            % (seed, text, note))


def describe(actions, upto):
    return "; ".join(" ".join(repr(s) for s in a.steps) for a in actions[max(0, upto - 5):upto + 1])


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            first, last = part.split("-")
            seeds += range(int(first), int(last) + 1)
        elif part.strip():
            seeds.append(int(part))
    return seeds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--geometry", required=True)
    parser.add_argument("--reduce-minutes", type=float, default=6)
    parser.add_argument("--linux", default="", help="the Linux build's dirpad")
    parser.add_argument("wine", help="the Windows build's dirpad.exe")
    options = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True, encoding="utf-8", errors="backslashreplace")
    seeds = parse_seeds(os.environ.get("DIRPAD_MONKEY_SEEDS") or DEFAULT_SEEDS)
    count = int(os.environ.get("DIRPAD_MONKEY_ACTIONS") or DEFAULT_ACTIONS)

    reason = driver.missing_tools()
    wine = driver.find_wine()
    linux_program = os.path.abspath(options.linux) if options.linux else ""
    wine_program = os.path.abspath(options.wine)
    if not reason and not wine:
        reason = "Wine is not installed (scripts/setup.sh installs wine and wine64)"
    for program in (linux_program, wine_program):
        if not reason and not os.path.isfile(program):
            reason = f"{program or 'the Linux program'} is not built (give the Linux build's dirpad)"
    if reason:
        print(f"SKIPPED: {reason}")
        return 77
    prefix = os.path.join(os.path.dirname(wine_program), "wineprefix-e2e")
    geometry = driver.load_geometry(options.geometry, wine, prefix)

    works = {name: tempfile.mkdtemp(prefix=f"monkey-{name}.", dir="/tmp")
             for name in ("linux", "wine")}
    servers = {name: driver.XServer(work) for name, work in works.items()}
    bus = driver.AccessibilityBus(works["linux"])
    began = time.monotonic()
    totals = {"sessions": 0, "actions": 0, "differences": 0, "crashes": 0, "hangs": 0,
              "timing": 0}
    failed = []
    sides = []
    try:
        display = servers["linux"].start()
        bus.start(display)
        linux = Side("linux", GdbLinuxLauncher(linux_program, display, works["linux"], bus),
                     works["linux"])
        wine_side = WineSide(wine_program, servers["wine"].start(), works["wine"], wine, prefix)
        wine_side.end_server()
        sides = [linux, Side("wine", wine_side, works["wine"])]
        for seed in seeds:
            actions = draw(random.Random(seed), count)
            totals["sessions"] += 1
            finding = run_session(sides, geometry, actions)
            totals["actions"] += len(actions) if finding is None else finding.index + 1
            if finding is None:
                print(f"ok    seed {seed}: {len(actions)} actions agree")
                continue
            if not finding.kind.startswith("crash"):
                # A wait that ran out on a loaded machine is no hang either.
                again = run_session(sides, geometry, actions[:finding.index + 1])
                if again is None:
                    print(f"timing seed {seed}: {finding.kind} at action {finding.index} did not "
                          "come back from a fresh start (the runner's wait, not a finding)")
                    totals["timing"] += 1
                    continue
                finding = again
            key = "hangs" if finding.kind.startswith("hang") else \
                "crashes" if finding.kind.startswith("crash") else "differences"
            totals[key] += 1
            failed.append(seed)
            print(f"FAIL  seed {seed}: {finding.kind} at action {finding.index}")
            print(f"      last actions: {describe(actions, finding.index)}")
            for name, state in finding.states.items():
                print(f"      {name}: {state!r}")
            if finding.trace:
                print("      backtrace:\n" + finding.trace)
            deadline = time.monotonic() + options.reduce_minutes * 60
            reduced, final, tries = reduce(sides, geometry, actions, finding, deadline)
            if not checks_of(final):
                # What the suite can check is a file's bytes: a save at the end shows where the
                # text went, or one onto the first file what the text is.
                save = click(SAVE[1], "Button2", writes=True)
                for ending in ([save], [click(("row", FILES, 0), FILES), save]):
                    saved = reduced + ending
                    found = run_session(sides, geometry, saved)
                    tries += 1
                    if found is not None and found.index == len(saved) - 1 and \
                            checks_of(found):
                        reduced, final = saved, found
                        break
            print(f"      reduced to {len(reduced)} actions in {tries} runs; for tables.py:")
            print(table_text(geometry, seed, reduced, final))
    except (driver.Skip,) as skipped:
        print(f"SKIPPED: {skipped}")
        return 77
    finally:
        bus.stop()
        for server in servers.values():
            server.stop()
        for work in works.values():
            shutil.rmtree(work, ignore_errors=True)
    busy = ", ".join(f"{s.name} {s.busy}" for s in sides) if sides else ""
    print(f"{totals['sessions']} sessions, {totals['actions']} actions, "
          f"{totals['differences']} differences, {totals['crashes']} crashes, "
          f"{totals['hangs']} hangs, {totals['timing']} timing reruns that agreed, "
          f"waits for idle that ran out on a program that answered: {busy}, "
          f"{time.monotonic() - began:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
