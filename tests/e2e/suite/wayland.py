"""The whole-program tables natively on a Wayland compositor: a headless sway of the run's own,
run as an unprivileged user (sway refuses root: as root, the user "nobody"), with its windows
floating at the size they ask for, as on a desktop. The pointer is virtual_pointer.py's, the keys
are wtype's, and the windows are found in the compositor's tree (swaymsg)."""
import json
import os
import pwd
import shutil
import subprocess
import time

WIDTH, HEIGHT = 1024, 768


class Skip(Exception):
    pass


class Session:
    """The compositor and the user that it and the program run as."""

    def __init__(self, work):
        self.work = work
        self.user = "nobody" if os.geteuid() == 0 else None
        self.proc = None
        self.runtime = os.path.join(work, "wayland-runtime")
        self.home = os.path.join(work, "wayland-home")
        self.display = None
        self.sway_socket = None

    def command(self, args, **extra):
        """`args` run as the session's user, in its session."""
        env = {"HOME": self.home, "XDG_RUNTIME_DIR": self.runtime, "PATH": "/usr/bin:/bin",
               "LANG": "C.UTF-8"}
        if self.display:
            env["WAYLAND_DISPLAY"] = self.display
        if self.sway_socket:
            env["SWAYSOCK"] = self.sway_socket
        env.update(extra)
        prefix = ["runuser", "-u", self.user, "--"] if self.user else []
        return prefix + ["env", "-i"] + [f"{k}={v}" for k, v in env.items()] + list(args)

    def give(self, path):
        """Makes `path` and all below it the session user's."""
        if not self.user:
            return
        entry = pwd.getpwnam(self.user)
        for root, dirs, files in os.walk(path):
            for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                os.chown(name, entry.pw_uid, entry.pw_gid)

    def start(self):
        for tool in ("sway", "swaymsg", "wtype"):
            if not shutil.which(tool):
                raise Skip(f"{tool} is not installed (scripts/setup.sh installs it)")
        if self.user and not shutil.which("runuser"):
            raise Skip("no runuser to run the compositor as another user")
        os.chmod(self.work, 0o755)
        os.makedirs(self.runtime, mode=0o700)
        os.makedirs(self.home, mode=0o700)
        self.give(self.runtime)
        self.give(self.home)
        config = os.path.join(self.work, "sway.conf")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {WIDTH}x{HEIGHT}\nxwayland disable\n"
                    "for_window [title=\".*\"] floating enable\n")
        os.chmod(config, 0o644)
        self.proc = subprocess.Popen(
            self.command(["sway", "-c", config], WLR_BACKENDS="headless",
                         WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman"),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            names = os.listdir(self.runtime)
            displays = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            if displays and ipc:
                self.display = displays[0]
                self.sway_socket = os.path.join(self.runtime, ipc[0])
                return
            time.sleep(0.1)
        raise Skip("sway did not start")

    def windows(self):
        """The compositor's windows: (pid, name, x, y, width, height of the client area)."""
        out = subprocess.run(self.command(["swaymsg", "-t", "get_tree"]), check=False,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        try:
            tree = json.loads(out)
        except ValueError:
            return []
        found = []

        def walk(node):
            if node.get("pid"):
                rect, inner = node["rect"], node["window_rect"]
                found.append((node["pid"], node.get("name") or "", rect["x"] + inner["x"],
                              rect["y"] + inner["y"], inner["width"], inner["height"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(tree)
        return found

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Pointer:
    """virtual_pointer.py, kept running for the whole table."""

    def __init__(self, session):
        helper = os.path.join(session.work, "virtual_pointer.py")
        shutil.copy(os.path.join(os.path.dirname(__file__), "virtual_pointer.py"), helper)
        os.chmod(helper, 0o644)
        self.proc = subprocess.Popen(
            session.command(["python3", helper, str(WIDTH), str(HEIGHT)]),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        if self.proc.stdout.readline().strip() != "ok":
            raise RuntimeError("the virtual pointer has gone")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            self.proc.wait(timeout=10)


def wtype_args(keys):
    """xdotool's names of keys ("ctrl+a", "Down Down Return") as wtype's arguments."""
    args = []
    for combination in keys.split():
        *modifiers, key = combination.split("+")
        names = {"ctrl": "ctrl", "shift": "shift", "alt": "alt", "super": "logo"}
        for modifier in modifiers:
            args += ["-M", names[modifier.lower()]]
        args += ["-k", key]
        for modifier in reversed(modifiers):
            args += ["-m", names[modifier.lower()]]
    return args
