#!/usr/bin/env python3
"""Reads a value list from a slow share (slow_file_system.py: 3 s for each read) with
the real program on a private X server, driven as a person would. While the list is
read, Form1 stands whole on the screen, none of the closed dialog's remains in it, and
the pointer over it is the busy one; once the run is over it is the normal one again.
    slow_share.py path/to/octets
"""

import os
import shutil
import subprocess
import sys

from qt_session import TQtSession, check, exit_code, form1_design, wait_for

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
    with TQtSession(tools=("fusermount3", "compare")) as session:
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

    def form1_picture(name):
        path = os.path.join(session.scratch, name)
        check(session.x("import", "-window", window, path).returncode == 0,
              f"no picture of Form1 ({name})")
        return path

    app, window = session.start_program([sys.argv[1]])
    # The pointer rests on Memo3, which the dialog covers; the window as it first shows.
    x, y = form1_design.inside("Memo3")
    session.xdotool("mousemove", "--window", window, str(x), str(y))
    normal = pointer()
    before = form1_picture("before.png")

    session.click_in(window, "Button1")
    session.answer_file_dialog(os.path.join(share, "values.txt"))
    session.xdotool("mousemove", "--window", window, str(x), str(y))
    wait_for("the program to read the list", lambda: os.path.exists(started), 10)
    # Memo2 and Memo3 and what lies between, which the dialog covered, look as before
    # (Button1 now has the focus, and Memo1 no blinking caret).
    reading = form1_picture("reading.png")
    left, top, _, _ = form1_design.COMPONENTS["Memo2"]
    memo3_left, memo3_top, memo3_width, memo3_height = form1_design.COMPONENTS["Memo3"]
    right, bottom = memo3_left + memo3_width, memo3_top + memo3_height
    covered = f"{right - left}x{bottom - top}+{left}+{top}"
    differing = session.x("compare", "-metric", "AE", f"{before}[{covered}]",
                          f"{reading}[{covered}]", os.devnull).stderr.decode().strip()
    if differing != "0":
        keep(before, reading)
        check(False, f"while the list is read, {differing} pixels of Form1 differ from the "
                     "window as it first showed (before.png, reading.png in the test's output)")
    check(pointer() != normal, "while the list is read, the pointer over Form1 is the normal one")

    wait_for("the second file dialog to open", session.file_dialog_visible, 20)
    session.xdotool("key", "Escape")
    wait_for("the second dialog to close", lambda: not session.file_dialog_visible(), 5)
    session.xdotool("mousemove", "--window", window, str(x), str(y))
    wait_for("the normal pointer over Form1 once the run is over", lambda: pointer() == normal, 5)

    session.click_in(window, "Memo1")
    session.end_with_alt_f4(app)
    print("while the list was read from the slow share, Form1 stood whole and the pointer "
          "was the busy one; the normal one after")


def keep(*pictures):
    """Copies `pictures` to the test's output folder, for the failure."""
    folder = os.environ.get("OCTETS_TEST_OUTPUT")
    for picture in pictures if folder else ():
        shutil.copy(picture, folder)


if __name__ == "__main__":
    sys.exit(exit_code(main))
