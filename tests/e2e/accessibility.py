"""What a screen reader reaches of the real window, over AT-SPI: the controls' names, the path
label's text, a file opened by its row's default action, and the entry that the directory list
announces after it rebuilt. Run by accessibility.sh with the program already up; exits non-zero
on the first fault."""
import subprocess
import sys
import threading
import time

import pyatspi


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(check, what, seconds=10):
    for _ in range(seconds * 10):
        if check():
            return
        time.sleep(0.1)
    fail(what)


def application():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "dirpad":
                return app
        time.sleep(0.1)
    fail("dirpad is not on the accessibility bus")


def find(root, role, name):
    found = pyatspi.findDescendant(root, lambda n: n.getRoleName() == role and n.name == name)
    if found is None:
        fail(f"no {role} named {name!r}")
    return found


def click(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.check_call(["xdotool", "mousemove", str(box.x + box.width // 2),
                           str(box.y + box.height // 2), "click", "1"])


work = sys.argv[1]
app = application()
directories = find(app, "list", "Directories")
files = find(app, "list", "Files")
text = find(app, "text", "Text")
label = find(app, "label", "Label1")

# The two combo boxes are named by the labels they are labelled by, as on Linux a combo box's own
# name is its current text.
for name in ("Drives", "Filter"):
    boxes = pyatspi.findAllDescendants(app, lambda n: n.getRoleName() == "combo box")
    labels = [target.name for box in boxes for relation in box.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    if name not in labels:
        fail(f"no combo box is labelled {name!r}; the labels are {labels}")

# A file opens by its row's default action, as by a double-click.
row = find(files, "list item", "b.txt")
actions = row.queryAction()
if actions.getName(0) != "Press":
    fail(f"the row's default action is {actions.getName(0)!r}")
actions.doAction(0)
wait_for(lambda: label.name == work + "/b.txt", f"the label reads {label.name!r}")
content = text.queryText().getText(0, -1)
if content != "world\r\n":
    fail(f"the editor holds {content!r}")

# A click that rebuilds the directory list (sub2 moves from the sixth row to the fifth): a screen
# reader is told of no row that no longer exists, and last of the directory entered.
focused = []


def heard(event):
    try:
        focused.append((event.type, event.detail1, event.source.getRoleName(), event.source.name))
    except Exception:  # a row that no longer exists
        focused.append((event.type, event.detail1, "gone", ""))


def act():
    click(find(files, "list item", "a.txt"))  # activates the window; opens nothing
    time.sleep(1.5)
    focused.clear()
    click(find(directories, "list item", "sub2"))
    time.sleep(1.5)
    pyatspi.Registry.stop()


pyatspi.Registry.registerEventListener(heard, "focus:", "object:state-changed:focused")
threading.Thread(target=act).start()
pyatspi.Registry.start()
if any(role == "gone" for _, _, role, _ in focused):
    fail(f"a screen reader was told of a row that no longer exists: {focused}")
told = [(role, name) for kind, _, role, name in focused if kind == "focus:"]
if not told or told[-1] != ("list item", "sub2"):
    fail(f"after the rebuild a screen reader was last told of {told[-1:]}")
print("accessibility: names, label, row action and the rebuild's announcement all reached")
