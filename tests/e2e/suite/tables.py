"""The whole-program scenarios, one table per part of the window.

A table has a fixture (file names as bytes, so that Big5 names are exact; content None makes a
folder, a number a sparse file of that size) and rows that share one program start and run in order. Each row has steps and checks:

  steps  ("click", PLACE)  ("dclick", PLACE)  ("rclick", PLACE)  ("key", "KEYS")
         ("type", "TEXT")  ("pause",): more than the type-ahead's 500 ms
         ("hold", NAME): another program holds the file open (Wine only)
  places ("row", CONTROL, INDEX)  ("centre", CONTROL)  ("in", CONTROL, DX, DY)  ("bare",)
  checks ("bytes", NAME, BYTES)  ("exit", CODE)
         ("error_box", TITLE[, TEXT]): the box's title; its text begins with TEXT where it can
           be read (dirpad.exe); the box is closed with Enter
         ("rows", CONTROL, TEXTS, PATTERN): a combo box's rows hold TEXTS (a list, or one per
           launcher) and each matches the regular expression PATTERN (bytes)
         ("places", [(CONTROL, CLASS, FIELDS)]): a control of that class (Static, ComboBox)
           stands at the first FIELDS of the control's designed left, top, width
         ("outer", WIDTH, HEIGHT): the window with the frame that the window manager gives it
         The texts and places are read as a screen reader reads them: window_texts.exe under
         Wine, AT-SPI (atspi_texts.py) for the Linux program, where it is installed.

A row may name the launchers it applies to ("launchers") when only one program can do it, or
need a window manager ("window_manager": True, run only with the driver's --window-manager), and
an expected failure per launcher ("expected_failure") with the reason, while the programs are
known to disagree.
"""

FILES = "FileListBox1"
DIRS = "DirectoryListBox1"
SAVE = ("click", ("centre", "Button2"))
EXIT = ("click", ("centre", "Button1"))
MEMO = ("in", "Memo1", 60, 30)

# The fixture folder stands at /tmp/e2e.X/tY: the directory list shows the root, "tmp", "e2e.X",
# "tY", then tY's subdirectories.
HERE = 3


def mark(text):
    """Replaces the editor's whole text by `text`, so that the next save shows where it went."""
    return [("click", MEMO), ("key", "ctrl+a"), ("type", text)]


BIG5_TEXT = b"\xa4\xa4\xa4\xe5 Big5\r\n\xa5\x5c\r\n"  # 中文 Big5, 功
GONG_NENG = b"\xa5\x5c\xaf\xe0.txt"  # 功能.txt: 功 is A5 5C, its trail byte a backslash's code


def load_and_save(index, name, before, after):
    return {
        "name": f"{name.decode()} loads and saves as {after!r}",
        "steps": [("dclick", ("row", FILES, index)), SAVE],
        "checks": [("bytes", name, after)],
    }


EDITOR = {
    "name": "editor load and save",
    "fixture": {
        b"0crlf.txt": b"a\r\nb",
        b"1lf.txt": b"a\nb\n",
        b"2cr.txt": b"a\rb",
        b"3lfcr.txt": b"a\n\rb",
        b"4nul.txt": b"ab\x00cd\r\n",
        b"5big5.txt": BIG5_TEXT,
        GONG_NENG: b"old\r\n",
    },
    "rows": [
        {
            "name": "a save before any load writes the editor's first text, CR LF",
            "steps": [("click", ("row", FILES, 6)), SAVE],
            "checks": [("bytes", GONG_NENG, b"\r\n")],
        },
        load_and_save(0, b"0crlf.txt", b"a\r\nb", b"a\r\nb"),
        load_and_save(1, b"1lf.txt", b"a\nb\n", b"a\r\nb\r\n"),
        load_and_save(2, b"2cr.txt", b"a\rb", b"a\r\nb"),
        load_and_save(3, b"3lfcr.txt", b"a\n\rb", b"a\r\n\r\nb"),
        load_and_save(4, b"4nul.txt", b"ab\x00cd\r\n", b"ab"),
        load_and_save(5, b"5big5.txt", BIG5_TEXT, BIG5_TEXT),
        {
            "name": "text typed after a load goes to the file selected at the save, whose Big5 "
                    "name has a trail byte of 0x5C; the loaded file stays",
            "steps": [("dclick", ("row", FILES, 5)), ("click", MEMO), ("key", "ctrl+Home"),
                      ("type", "XY"), ("click", ("row", FILES, 0)), ("key", "End"), SAVE],
            "checks": [("bytes", GONG_NENG, b"XY" + BIG5_TEXT),
                       ("bytes", b"5big5.txt", BIG5_TEXT)],
        },
        {
            # Wine gives no virtual key to a key code that carries a CJK character, so xdotool
            # cannot type one into dirpad.exe; the Win32 window test types them as WM_CHAR.
            "launchers": ("linux",),
            "name": "typed Big5 text is saved in Big5; é has no Big5 code and is refused; "
                    "Backspace takes a double-byte character whole",
            "steps": [("click", MEMO), ("key", "ctrl+End"), ("type", "字中é文"),
                      ("key", "BackSpace"), ("click", ("row", FILES, 6)), SAVE],
            "checks": [("bytes", GONG_NENG, b"XY" + BIG5_TEXT + b"\xa6\x72\xa4\xa4")],
        },
    ],
}

FILE_NAMES = [b"a.txt", b"ba.txt", b"bb.txt", b"c.txt", b"x.INI"]

FILE_LIST = {
    "name": "file list and filter",
    "fixture": {**{name: b"old\r\n" for name in FILE_NAMES}, b"sub": None},
    "rows": [
        {
            # Over AT-SPI only the chosen row of a Qt combo box is read.
            "name": "the filter box offers its filters, the first chosen",
            "steps": [],
            "checks": [("rows", "FilterComboBox1", {"wine": [b"All files (*.*)", b"INIfiles (*.INI)"],
                                                     "linux": [b"All files (*.*)"]},
                        rb"All files \(\*\.\*\)|INIfiles \(\*\.INI\)")],
        },
        *[{
            "name": f"row {index} lists {name.decode()}",
            "steps": [*mark(f"row{index}"), ("click", ("row", FILES, index)), SAVE],
            "checks": [("bytes", name, f"row{index}".encode())],
        } for index, name in enumerate(FILE_NAMES)],
        {
            "name": "type-ahead: bb typed quickly selects bb.txt",
            "steps": [*mark("quick"), ("click", ("row", FILES, 0)), ("type", "bb"), SAVE],
            "checks": [("bytes", b"bb.txt", b"quick"), ("bytes", b"ba.txt", b"row1")],
        },
        {
            "name": "type-ahead: after a pause c starts afresh and selects c.txt",
            "steps": [*mark("pause"), ("click", ("row", FILES, 0)), ("type", "b"), ("pause",),
                      ("type", "c"), SAVE],
            "checks": [("bytes", b"c.txt", b"pause"), ("bytes", b"ba.txt", b"row1")],
        },
        {
            "name": "the filter box's second entry lists only *.INI",
            "steps": [*mark("ini"), ("click", ("row", FILES, 0)), ("key", "Tab"), ("key", "Down"),
                      ("click", ("row", FILES, 0)), SAVE],
            "checks": [("bytes", b"x.INI", b"ini"), ("bytes", b"a.txt", b"row0")],
        },
        {
            "name": "back to all files: every saved file is listed again in its place",
            "steps": [("click", ("row", FILES, 0)), ("key", "Tab"), ("key", "Up"), *mark("again"),
                      ("click", ("row", FILES, 3)), SAVE, ("click", ("row", FILES, 4)), SAVE],
            "checks": [("bytes", b"c.txt", b"again"), ("bytes", b"x.INI", b"again")],
        },
        {
            # Backspace after the pause leaves the typed text "b" (the pause empties it only
            # before a key that is added), which still selects ba.txt.
            "name": "open a.txt, type bb, pause, Backspace: save writes ba.txt",
            "steps": [("dclick", ("row", FILES, 0)), ("click", ("row", FILES, 0)), ("type", "bb"),
                      ("pause",), ("key", "BackSpace"), SAVE],
            "checks": [("bytes", b"ba.txt", b"row0"), ("bytes", b"a.txt", b"row0")],
        },
    ],
}

DIRECTORY_LIST = {
    "name": "directory list",
    # 功 (A5 5C) ends in a backslash's code: the path of a file in it still gets its backslash.
    "fixture": {b"d1/in1.txt": b"one", b"d2/in2.txt": b"two", b"\xa5\x5c/in.txt": b"gong",
                b"top.txt": b"top"},
    "rows": [
        {
            # Z: is where Wine shows the whole file system, / the Linux program; the fixture lies
            # there. Each row is the drive, a space and a label in brackets (or a share's name).
            # Over AT-SPI only the chosen row of a Qt combo box is read.
            "name": "the drive box names the fixture's drive; the boxes and the label stand "
                    "as designed",
            "steps": [],
            "checks": [("places", [("DriveComboBox1", "ComboBox", 3),
                                   ("FilterComboBox1", "ComboBox", 3), ("Label1", "Static", 2)]),
                       ("rows", "DriveComboBox1", {"wine": [b"z: []"], "linux": [b"/ []"]},
                        rb"([a-z]:|/) .*")],
        },
        {
            "name": "a click on a subdirectory's row enters it",
            "steps": [*mark("click"), ("click", ("row", DIRS, HERE + 1)),
                      ("click", ("row", FILES, 0)), SAVE],
            "checks": [("bytes", b"d1/in1.txt", b"click"), ("bytes", b"top.txt", b"top")],
        },
        {
            "name": "Up opens the parent, End its last subdirectory, 功, whose file is saved",
            "steps": [*mark("keys"), ("click", ("row", DIRS, HERE + 1)), ("key", "Up"),
                      ("key", "End"), ("click", ("row", FILES, 0)), SAVE],
            "checks": [("bytes", b"\xa5\x5c/in.txt", b"keys"), ("bytes", b"d1/in1.txt", b"click"),
                       ("bytes", b"d2/in2.txt", b"two")],
        },
        {
            # d opens d1 at once; the list then holds no d2 for the "2" to reach.
            "name": "type-ahead: d2 typed quickly opens d1 and stays there",
            "steps": [*mark("typed"), ("click", ("row", DIRS, HERE)), ("pause",), ("type", "d2"),
                      ("click", ("row", FILES, 0)), SAVE],
            "checks": [("bytes", b"d1/in1.txt", b"typed"), ("bytes", b"d2/in2.txt", b"two")],
        },
    ],
}

# Clicks, double-clicks and the arrow keys in the file list, as the standard list box takes them:
# Left and Right move as Up and Down (with Shift too), a click below the last row keeps the
# selection, and a double-click there opens the selected file again, or shows the open error when
# none is selected. Below the last row: row 6 of three.
BELOW = ("row", FILES, 6)
LIST_BOX = {
    "name": "list box clicks and keys",
    "fixture": {b"1.txt": b"one\r\n", b"2.txt": b"two\r\n", b"3.txt": b"three\r\n",
                b"d/x.txt": b"ex\r\n", b"d/y.txt": b"why\r\n"},
    "rows": [
        {
            "name": "nothing selected, a double-click below the last row: the open error",
            "steps": [("dclick", BELOW)],
            "checks": [("error_box", "dirpad", b'Cannot open file "". ')],
        },
        {
            "name": "open the first file, Right, save: the second file gets its text",
            "steps": [("dclick", ("row", FILES, 0)), ("key", "Right"), SAVE],
            "checks": [("bytes", b"2.txt", b"one\r\n"), ("bytes", b"1.txt", b"one\r\n")],
        },
        {
            "name": "open the third file, Left, save: the second file gets its text",
            "steps": [("dclick", ("row", FILES, 2)), ("key", "Left"), SAVE],
            "checks": [("bytes", b"2.txt", b"three\r\n"), ("bytes", b"3.txt", b"three\r\n")],
        },
        {
            "name": "click the second file, Shift+Right, save: the third file gets the text",
            "steps": [*mark("shift"), ("click", ("row", FILES, 1)), ("key", "shift+Right"), SAVE],
            "checks": [("bytes", b"3.txt", b"shift"), ("bytes", b"2.txt", b"three\r\n")],
        },
        {
            "name": "in a folder, open the first file, type Z at its end, click below the last "
                    "row, save: the selection stayed, the first file gets the text with Z",
            "steps": [("click", ("row", DIRS, HERE + 1)), ("dclick", ("row", FILES, 0)),
                      ("click", MEMO), ("key", "ctrl+End"), ("type", "Z"), ("click", BELOW),
                      SAVE],
            "checks": [("bytes", b"d/x.txt", b"ex\r\nZ"), ("bytes", b"d/y.txt", b"why\r\n")],
        },
        {
            "name": "type Q at the end, double-click below the last row, click the second file, "
                    "save: the double-click opened the first file again, Q is gone",
            "steps": [("click", MEMO), ("key", "ctrl+End"), ("type", "Q"), ("dclick", BELOW),
                      ("click", ("row", FILES, 1)), SAVE],
            "checks": [("bytes", b"d/y.txt", b"ex\r\nZ"), ("bytes", b"d/x.txt", b"ex\r\nZ")],
        },
    ],
}

# A press outside an open menu closes the menu and reaches what it lands on, as on Windows.
MENU_PRESS = {
    "name": "a press through an open menu",
    "fixture": {b"a.txt": b"alpha\r\n", b"b.txt": b"bravo\r\n", b"c.txt": b"charlie\r\n"},
    "rows": [
        {
            "name": "the editing menu open, a click below the last row gives the list the focus: "
                    "Right moves the selection, save writes the second file",
            "steps": [("dclick", ("row", FILES, 0)), ("rclick", ("in", "Memo1", 45, 5)),
                      ("key", "y"), ("click", BELOW), ("key", "Right"), SAVE],
            "checks": [("bytes", b"b.txt", b"alpha\r\n"), ("bytes", b"a.txt", b"alpha\r\n")],
        },
        {
            "name": "the form's menu open, a click on the third row selects it: save writes there",
            "steps": [("rclick", ("bare",)), ("click", ("row", FILES, 2)), SAVE],
            "checks": [("bytes", b"c.txt", b"alpha\r\n")],
            "expected_failure": {
                "wayland": "a Wayland compositor ends a menu's grab on a press outside it and "
                           "hands that press to no one: the program never hears it"},
        },
        {
            # Undo, the first item, is grayed after a load: Down stops on it, as in a Windows
            # menu, and Return there closes the menu having chosen nothing.
            "name": "the editing menu's Down Return on its grayed first item chooses nothing",
            "steps": [("dclick", ("row", FILES, 0)), ("rclick", ("in", "Memo1", 4, 6)),
                      ("key", "Down Return"), ("type", "Z"), ("click", ("row", FILES, 1)), SAVE],
            "checks": [("bytes", b"b.txt", b"Zalpha\r\n")],
        },
    ],
}

ERROR_BOX = {
    "name": "error box",
    # z.txt: 15 TiB, more than any machine's memory and than the address space Wine gives.
    "fixture": {b"d": None, b"f.txt": b"f\r\n", b"held.txt": b"held\r\n", b"k.txt": b"",
                b"z.txt": 15 << 40},
    "rows": [
        {
            "name": "a file larger than the memory: the capacity box, the text kept",
            "steps": mark("kept") + [("dclick", ("row", FILES, 3))],
            "checks": [("error_box", "dirpad", b"Text exceeds memo capacity.")],
        },
        {
            "name": "the text kept through the box is what the next save writes",
            "steps": [("click", ("row", FILES, 2)), SAVE],
            "checks": [("bytes", b"k.txt", b"kept")],
        },
        {
            # Only Windows has sharing modes that another program can hold a file with.
            "name": "a save onto a file another program holds open: the error box, the file kept",
            "launchers": ("wine",),
            "steps": [("hold", b"held.txt"), ("click", ("row", FILES, 1)), SAVE],
            "checks": [("error_box", "dirpad", b'Cannot create file "Z:\\'),
                       ("bytes", b"held.txt", b"held\r\n")],
        },
        {
            "name": "save right after the directory changed: the error box",
            "steps": [("click", ("row", DIRS, HERE + 1)), SAVE],
            "checks": [("error_box", "dirpad", b'Cannot create file "". '),
                       ("bytes", b"f.txt", b"f\r\n")],
        },
        {
            "name": "the program goes on after the box: exit ends it with 0",
            "steps": [EXIT],
            "checks": [("exit", 0)],
        },
    ],
}

POPUP_BY_MNEMONIC = {
    "name": "popup menu by mnemonics",
    "fixture": {b"a.txt": b"alpha\r\n", b"b.txt": b"bravo\r\n"},
    "rows": [
        {
            "name": "Shift+F10 in the file list opens the popup menu; Y is 存檔's mnemonic",
            "steps": [("dclick", ("row", FILES, 0)), ("click", ("row", FILES, 1)),
                      ("key", "shift+F10"), ("key", "y")],
            "checks": [("bytes", b"b.txt", b"alpha\r\n")],
        },
        {
            "name": "the right button on the form opens the popup menu; Z is 離開's: exit code 0",
            "steps": [("rclick", ("bare",)), ("key", "z")],
            "checks": [("exit", 0), ("bytes", b"b.txt", b"alpha\r\n")],
        },
    ],
}

POPUP_BY_ARROWS = {
    "name": "popup menu by arrows",
    "fixture": {b"a.txt": b"alpha\r\n", b"b.txt": b"bravo\r\n"},
    "rows": [
        {
            "name": "typed text saved to the other file selected by a click",
            "steps": [("dclick", ("row", FILES, 0)), ("click", MEMO), ("key", "ctrl+End"),
                      ("type", "typed"), ("click", ("row", FILES, 1)), SAVE],
            "checks": [("bytes", b"b.txt", b"alpha\r\ntyped"), ("bytes", b"a.txt", b"alpha\r\n")],
        },
        {
            "name": "離開 reached with Down Down Return: exit code 0, the files kept",
            "steps": [("rclick", ("bare",)), ("key", "Down Down Return")],
            "checks": [("exit", 0), ("bytes", b"b.txt", b"alpha\r\ntyped")],
        },
    ],
}

# As on every user's desktop: the window manager frames the form at its designed outer size,
# gives an error box the keyboard (Enter closes it), and closes the form on Alt+F4.
WINDOW_MANAGER = {
    "name": "window manager",
    "fixture": {b"a.txt": b"alpha\r\n"},
    "rows": [
        {
            "name": "the form is framed, 544 x 375 with its frame",
            "window_manager": True,
            "steps": [],
            "checks": [("outer", 544, 375)],
            "expected_failure": {
                "wine": "Wine gives the window manager the client area inside the frame that "
                        "Windows would draw (536 x 348), and the window manager frames that: "
                        "on Windows the system's own frame makes the outer size 544 x 375"},
        },
        {
            "name": "save with nothing selected: the error box takes the keyboard",
            "window_manager": True,
            "steps": [SAVE],
            "checks": [("error_box", "dirpad", b'Cannot create file "". ')],
        },
        {
            "name": "typed text is saved after the box; Alt+F4 ends the program with 0",
            "window_manager": True,
            "steps": [("click", ("row", FILES, 0)), *mark("after"), SAVE, ("key", "alt+F4")],
            "checks": [("exit", 0), ("bytes", b"a.txt", b"after")],
        },
    ],
}

TABLES = [EDITOR, FILE_LIST, DIRECTORY_LIST, LIST_BOX, MENU_PRESS, ERROR_BOX, POPUP_BY_MNEMONIC, POPUP_BY_ARROWS,
          WINDOW_MANAGER]

# The fixture of the random sessions (monkey.py): a folder of a few files, one with a Big5 name,
# and two subfolders. The tables that it prints for a session use it.
MONKEY_FIXTURE = {b"a.txt": b"alpha\r\n", b"b.txt": b"bravo\n", b"c.INI": b"[c]\r\nk=v\r\n",
                  GONG_NENG: b"gong\r\n", b"d1/x.txt": b"x\r\n", b"d1/y.txt": b"why",
                  b"d2/z.txt": b""}
