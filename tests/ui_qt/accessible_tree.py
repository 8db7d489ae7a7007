"""Prints what a screen reader learns of a running program through AT-SPI: one line
per visible object, "role<TAB>name", indented by its depth; with --details, three more
fields: the object's text, if it holds any, and its states that a test waits for
(focused, active, enabled, editable), and where it stands on the screen, "left top width
height" (empty when it does not say). Waits (boundedly) until the program has
registered with the accessibility bus and shows a window whose name is WINDOW, if given.
    accessible_tree.py [--details] PROGRAM_NAME [WINDOW]
"""
import sys
import time

import pyatspi

STATES = ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_ACTIVE, "active"),
          (pyatspi.STATE_ENABLED, "enabled"), (pyatspi.STATE_EDITABLE, "editable"))


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, -1).replace("\t", " ").replace("\n", "\\n")


def extents_of(node):
    try:
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return ""
    return f"{extents.x} {extents.y} {extents.width} {extents.height}"


def lines(node, details, depth=0):
    try:
        states = node.getState()
        if depth > 1 and not states.contains(pyatspi.STATE_SHOWING):
            return
        line = "  " * depth + node.getRoleName() + "\t" + (node.name or "")
        if details:
            line += "\t" + text_of(node) + "\t" + " ".join(
                word for state, word in STATES if states.contains(state)) + "\t" + extents_of(node)
        yield line
        for i in range(node.childCount):
            yield from lines(node.getChildAtIndex(i), details, depth + 1)
    except Exception:  # an object that went away while it was read
        return


def main():
    arguments = sys.argv[1:]
    details = "--details" in arguments
    arguments = [argument for argument in arguments if argument != "--details"]
    program = arguments[0]
    window = arguments[1] if len(arguments) > 1 else None
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is None or application.name != program:
                continue
            tree = list(lines(application, details))
            if window is None or any(l.strip().split("\t")[1:2] == [window] for l in tree):
                print("\n".join(tree))
                return 0
        time.sleep(0.2)
    print(f"{program} did not show itself on the accessibility bus", file=sys.stderr)
    return 1


sys.exit(main())
