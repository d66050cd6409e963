"""Puts characters on spare key codes of an X server before a program starts.

xdotool types a character that no key carries by mapping a spare key code to it for the moment;
Wine reads the keyboard's map once, when it starts, and so never sees such a key. With the
characters on keys of their own from the start, both programs read them the same way.
"""
import ctypes
import ctypes.util


def keysym(ch):
    code = ord(ch)
    return code if code < 0x100 else 0x01000000 | code


def map_characters(display_name, characters):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_int)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        low, high = ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
        spare = [low.value + i for i in range(count)
                 if all(table[i * per.value + j] == 0 for j in range(per.value))]
        x11.XFree(table)
        wanted = sorted(set(characters))
        if len(spare) < len(wanted):
            raise RuntimeError("not enough spare key codes")
        for code, ch in zip(spare, wanted):
            syms = (ctypes.c_ulong * 1)(keysym(ch))
            x11.XChangeKeyboardMapping(display, code, 1, syms, 1)
        x11.XSync(display, 0)
    finally:
        x11.XCloseDisplay(display)
