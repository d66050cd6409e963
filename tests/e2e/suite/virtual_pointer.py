#!/usr/bin/env python3
"""A pointer for the tests on a Wayland compositor that has none (headless sway): a client of the
wlroots virtual-pointer protocol (zwlr_virtual_pointer_v1), spoken on the Wayland socket itself.

    virtual_pointer.py WIDTH HEIGHT   (the output's size in logical pixels)

reads commands from standard input, one a line, and answers each with "ok" once the compositor
has handled it:
    move X Y        the pointer to X, Y (logical pixels of the output)
    press B         B: left, right or middle
    release B
"""
import os
import socket
import struct
import sys
import time as clock

BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY",
                                                                          "wayland-0"))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2  # 1 is wl_display
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, target, opcode, payload=b""):
        size = 8 + len(payload)
        self.sock.sendall(struct.pack("<II", target, (size << 16) | opcode) + payload)

    def events(self):
        """The next event: (object, opcode, payload)."""
        while True:
            if len(self.buffer) >= 8:
                target, word = struct.unpack("<II", self.buffer[:8])
                size = word >> 16
                if len(self.buffer) >= size:
                    payload = self.buffer[8:size]
                    self.buffer = self.buffer[size:]
                    return target, word & 0xFFFF, payload
            data = self.sock.recv(65536)
            if not data:
                raise SystemExit("the compositor closed the connection")
            self.buffer += data

    def roundtrip(self, on_event=None):
        """Waits until the compositor has handled everything sent so far."""
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            target, opcode, payload = self.events()
            if target == callback:
                return
            if target == 1 and opcode == 0:  # wl_display.error
                raise SystemExit(f"protocol error: {payload!r}")
            if on_event:
                on_event(target, opcode, payload)


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    wl = Connection()
    registry = wl.new_id()
    wl.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(target, opcode, payload):
        if target == registry and opcode == 0:
            name, length = struct.unpack("<II", payload[:8])
            interface = payload[8:8 + length - 1].decode()
            version = struct.unpack("<I", payload[8 + ((length + 3) & ~3):][:4])[0]
            globals_[interface] = (name, version)

    wl.roundtrip(on_global)
    if "zwlr_virtual_pointer_manager_v1" not in globals_:
        raise SystemExit("the compositor has no virtual pointers")
    name, _ = globals_["zwlr_virtual_pointer_manager_v1"]
    manager = wl.new_id()
    wl.send(registry, 0, struct.pack("<I", name) + string("zwlr_virtual_pointer_manager_v1")
            + struct.pack("<II", 1, manager))  # wl_registry.bind, version 1
    pointer = wl.new_id()
    wl.send(manager, 0, struct.pack("<II", 0, pointer))  # create_virtual_pointer(no seat)
    wl.roundtrip()
    # The events carry the real time in milliseconds, as a real pointer's do: the client tells a
    # double-click from two clicks by it, so two clicks seconds apart must not look 10 ms apart.
    time = 0
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        time = max(time + 1, int(clock.monotonic() * 1000)) & 0xFFFFFFFF
        if words[0] == "move":
            x, y = int(words[1]), int(words[2])
            wl.send(pointer, 1, struct.pack("<IIIII", time, x, y, width, height))
        elif words[0] in ("press", "release"):
            wl.send(pointer, 2, struct.pack("<III", time, BUTTONS[words[1]],
                                            1 if words[0] == "press" else 0))
        else:
            raise SystemExit(f"unknown command {line!r}")
        wl.send(pointer, 4, struct.pack("<I", time))  # frame
        wl.roundtrip()
        print("ok", flush=True)


if __name__ == "__main__":
    main()
