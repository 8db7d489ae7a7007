"""Prints what a screen reader learns of a running program through AT-SPI: one line
per visible object, "role<TAB>name", indented by its depth. Waits (boundedly) until
the program has registered with the accessibility bus and shows a window whose name
is WINDOW, if given.
    accessible_tree.py PROGRAM_NAME [WINDOW]
"""
import sys
import time

import pyatspi


def lines(node, depth=0):
    try:
        states = node.getState()
        if depth > 1 and not states.contains(pyatspi.STATE_SHOWING):
            return
        yield "  " * depth + node.getRoleName() + "\t" + (node.name or "")
        for i in range(node.childCount):
            yield from lines(node.getChildAtIndex(i), depth + 1)
    except Exception:  # an object that went away while it was read
        return


def main():
    program = sys.argv[1]
    window = sys.argv[2] if len(sys.argv) > 2 else None
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is None or application.name != program:
                continue
            tree = list(lines(application))
            if window is None or any(l.strip().split("\t")[-1] == window for l in tree):
                print("\n".join(tree))
                return 0
        time.sleep(0.2)
    print(f"{program} did not show itself on the accessibility bus", file=sys.stderr)
    return 1


sys.exit(main())
