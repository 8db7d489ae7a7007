#!/usr/bin/env python3
"""Reads a value list from a slow share (slow_file_system.py: 3 s for each read) with
the real program on a private X server, driven as a person would. While the list is
read, the pointer over Form1 is the busy one; once the run is over it is the normal one
again. Form1 is drawn whole as the dialog closes, but what the window manager uncovers
only later, when it takes the dialog's frame away after that drawing (one run in four
beside a full load), waits for the read to end: no check of the picture holds there.
    slow_share.py path/to/octets
"""

import os
import subprocess
import sys

from tests.ui_qt.qt_session import TQtSession, check, exit_code, form1_design, wait_for

SLOW_FILE_SYSTEM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slow_file_system.py")
# The pointer's picture, as the X server shows it now (XFixes), with Debian's Python-Xlib.
POINTER = """
from Xlib import display
screen = display.Display()
screen.xfixes_query_version()
image = screen.xfixes_get_cursor_image(screen.screen().root)
print(image.width, image.height, image.xhot, image.yhot, *image.cursor_image)
"""


def main():
    with TQtSession(tools=("fusermount3",)) as session:
        folder = os.path.join(session.scratch, "folder")
        share = os.path.join(session.scratch, "share")
        started = os.path.join(session.scratch, "reads")
        os.mkdir(folder)
        os.mkdir(share)
        with open(os.path.join(folder, "values.txt"), "wb") as file:
            file.write(b"10 20 30\n")
        session.start(["/usr/bin/python3", SLOW_FILE_SYSTEM, folder, share, "3", started])
        try:
            wait_for("the slow share", lambda: os.path.exists(os.path.join(share, "values.txt")),
                     10)
            run(session, share, started)
        finally:
            subprocess.run(["fusermount3", "-u", share], capture_output=True, timeout=30)
    return 0


def run(session, share, started):
    def pointer():
        shown = session.x("/usr/bin/python3", "-c", POINTER, timeout=10)
        check(shown.returncode == 0, f"the pointer could not be read: {shown.stderr.decode()}")
        return shown.stdout.split()

    app, window = session.start_program([sys.argv[1]])
    # The pointer rests on Memo3, which the dialog covers.
    x, y = form1_design.inside("Memo3")
    session.xdotool("mousemove", "--window", window, str(x), str(y))
    normal = pointer()

    session.click_in(window, "Button1")
    session.answer_file_dialog(os.path.join(share, "values.txt"))
    session.xdotool("mousemove", "--window", window, str(x), str(y))
    wait_for("the program to read the list", lambda: os.path.exists(started), 10)
    check(pointer() != normal, "while the list is read, the pointer over Form1 is the normal one")

    wait_for("the second file dialog to open", session.file_dialog_visible, 20)
    session.xdotool("key", "Escape")
    wait_for("the second dialog to close", lambda: not session.file_dialog_visible(), 5)
    session.xdotool("mousemove", "--window", window, str(x), str(y))
    wait_for("the normal pointer over Form1 once the run is over", lambda: pointer() == normal, 5)

    session.click_in(window, "Memo1")
    session.end_with_alt_f4(app)
    print("while the list was read from the slow share the pointer was the busy one; the "
          "normal one after")


if __name__ == "__main__":
    sys.exit(exit_code(main))
