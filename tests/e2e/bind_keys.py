#!/usr/bin/env python3
"""Gives each character of the arguments a key code of its own on the X server of $DISPLAY, for
as long as that server lives, so that `xdotool type` finds a key for it and sends it as it is.

Left to itself, xdotool binds a spare key code to a character it has no key for, sends the key
and takes the binding back at once; a program that reads the new key map only after that (a
busy or slow one) reads no character at all. Bound beforehand, the key map never changes under
the program. Usage: bind_keys.py TEXT...
"""
import ctypes
import ctypes.util
import sys
import time


def keysym_of(ch):
    code = ord(ch)
    # Latin-1 characters are keysyms of their own; the rest are the Unicode keysyms.
    return code if 0x20 <= code <= 0xFF else 0x01000000 | code


def main():
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    xlib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_int)]
    xlib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    xlib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int)]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    # A server that has just made its socket may not take connections yet.
    display = None
    for _ in range(100):
        display = xlib.XOpenDisplay(None)
        if display:
            break
        time.sleep(0.1)
    if not display:
        sys.exit("bind_keys: cannot open the display")
    low, high = ctypes.c_int(), ctypes.c_int()
    xlib.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    per = ctypes.c_int()
    count = high.value - low.value + 1
    table = xlib.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    free = [low.value + i for i in range(count)
            if all(table[i * per.value + j] == 0 for j in range(per.value))]
    xlib.XFree(table)
    wanted = sorted({keysym_of(ch) for text in sys.argv[1:] for ch in text if ord(ch) > 0x7F})
    if len(wanted) > len(free):
        sys.exit("bind_keys: not enough spare key codes")
    # The highest spare codes, away from the ones xdotool takes for its own bindings.
    for keycode, keysym in zip(reversed(free), wanted):
        syms = (ctypes.c_ulong * 1)(keysym)
        xlib.XChangeKeyboardMapping(display, keycode, 1, syms, 1)
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


if __name__ == "__main__":
    main()
