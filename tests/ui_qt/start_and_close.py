#!/usr/bin/env python3
"""Starts the real program on a private X server with a window manager, with ARGUMENTS
if given (which it must ignore), checks that its window "Form1" stands where it should
with its outer frame and carries the program's icon, closes it with Alt+F4 as a user
would, and expects the program to end at once with exit code 0.
    start_and_close.py path/to/octets [ARGUMENTS...]
"""

import re
import sys

from tests.ui_qt.qt_session import TQtSession, check, exit_code, form1_design, wait_for


def main():
    with TQtSession() as session:
        app, window = session.start_program(sys.argv[1:])
        expected = list(form1_design.FRAME)
        # The client area is fitted once the window manager has drawn its frame.
        wait_for(f"the outer frame at {expected} (left, top, width, height)",
                 lambda: session.frame_geometry(window) == expected, 5,
                 seen=lambda: session.frame_geometry(window))

        # The window manager shows the icon Qt hands it as _NET_WM_ICON, which xprop lists
        # as "Icon (16 x 16):" and so on. The program's own comes in every size a title bar
        # or a task bar asks for; Qt's stand-in, when none is set, only in 48 x 48.
        listing = session.x("xprop", "-id", window, "-notype", "_NET_WM_ICON").stdout.decode(
            errors="replace")
        icons = re.findall(r"Icon \(\d+ x \d+\)", listing)
        for size in (16, 32, 64):
            check(f"Icon ({size} x {size})" in icons,
                  f"the window's icon has no {size} x {size} picture: {', '.join(icons)}")

        session.end_with_alt_f4(app)
        print(f"window at {expected}, closed with Alt+F4, exit code 0")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
