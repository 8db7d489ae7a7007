#!/usr/bin/env python3
"""Starts the real program on a private X server and reads its window as a screen reader
does, through AT-SPI: each text box is announced with a French name that says what it
holds, the button with its caption.
    accessible_names.py path/to/octets
"""

import sys

from tests.ui_qt.qt_session import TQtSession, check, exit_code

# Role and name of every component a reader can reach, in the window's order.
EXPECTED = [
    ("text", "Valeurs lues puis octets écrits"),
    ("push button", "Ouvre Fichier config"),
    ("text", "Notes, à gauche"),
    ("text", "Notes, à droite"),
]


def main():
    with TQtSession() as session:
        session.start_program(sys.argv[1:2])
        tree = session.accessible_tree("octets", "Form1")
        check(tree is not None, "the program did not show itself to AT-SPI")
        read = [line.lstrip().split("\t") for line in tree.splitlines()]
        seen = [(fields[0], fields[1]) for fields in read
                if len(fields) > 1 and fields[0] in ("text", "push button")]
        check(seen == EXPECTED, f"a screen reader reads {seen}, expected {EXPECTED}")
        print("the three text boxes and the button are announced by name")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
