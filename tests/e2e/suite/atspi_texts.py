"""Writes the texts of the Linux program's windows and controls as a screen reader reaches them
over AT-SPI, in window_texts.exe's form (see there), texts in the locale's code page:
    top    ID  TITLE
    child  ID  PARENT  CLASS  LEFT,TOP,WIDTH,HEIGHT  TEXT
    row    ID  INDEX   TEXT
    text   ID  TEXT
    selected ID INDEX TEXT
with the label of a message box as class Static and a combo box as ComboBox, its current text as
its one row; a list as ListBox with its selected row (-1 and no text for none), and an editor as
Edit with its whole text. Run with the system's Python (pyatspi) on the program's session bus:
    atspi_texts.py ENCODING OUTPUT
"""
import sys

import pyatspi

encoding, target = sys.argv[1], sys.argv[2]
lines = []


def hexed(text):
    return text.encode(encoding, "replace").hex()


desktop = pyatspi.Registry.getDesktop(0)
for a in range(desktop.childCount):
    app = desktop.getChildAtIndex(a)
    if app is None or app.name != "dirpad":
        continue
    for w in range(app.childCount):
        window = app.getChildAtIndex(w)
        if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        top_id = f"{a}.{w}"
        lines.append(f"top\t{top_id}\t{hexed(window.name)}")
        origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        found = pyatspi.findAllDescendants(
            window, lambda n: n.getRoleName() in ("label", "combo box", "list", "text"))
        for index, node in enumerate(found):
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            place = f"{box.x - origin.x},{box.y - origin.y},{box.width},{box.height}"
            kind = {"label": "Static", "combo box": "ComboBox", "list": "ListBox",
                    "text": "Edit"}[node.getRoleName()]
            node_id = f"{top_id}.{index}"
            lines.append(f"child\t{node_id}\t{top_id}\t{kind}\t{place}\t{hexed(node.name)}")
            if kind == "ComboBox":
                lines.append(f"row\t{node_id}\t0\t{hexed(node.name)}")
            elif kind == "Edit":
                content = node.queryText()
                lines.append(f"text\t{node_id}\t{hexed(content.getText(0, content.characterCount))}")
            elif kind == "ListBox":
                selected = [(i, node.getChildAtIndex(i)) for i in range(node.childCount)]
                selected = [(i, row) for i, row in selected
                            if row is not None and row.getState().contains(pyatspi.STATE_SELECTED)]
                at, name = (selected[0][0], selected[0][1].name) if selected else (-1, "")
                lines.append(f"selected\t{node_id}\t{at}\t{hexed(name)}")
with open(target, "w") as out:
    out.write("".join(line + "\n" for line in lines))
