#!/usr/bin/env python3
"""Takes the README's picture of the window, docs/screenshot.png: the program as built in
build/, on a private X server with the openbox window manager, frame included, caught
during the pause of a conversion with the values it read listed.
    scripts/screenshot.py
"""

import os
import subprocess
import sys
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Run by hand from anywhere: the tests' modules are the package `tests` at the root.
sys.path.insert(0, ROOT)
from tests.ui_qt.qt_session import (FILE_DIALOG, TQtSession, exit_code, form1_design,  # noqa: E402
                                   wait_for)


def main():
    with TQtSession(tools=("xclip",)) as session:
        values = os.path.join(session.scratch, "config.txt")
        with open(values, "wb") as file:
            file.write(b"12 34 56\r\n300 -1\r\n$ff $1FF\r\n")
        _, window = session.start_program([os.path.join(ROOT, "build", "ui", "qt", "octets")])
        wait_for("Form1 at its place",
                 lambda: session.frame_geometry(window) == list(form1_design.FRAME), 5)
        session.bring_forward(window)
        subprocess.run(["xclip", "-selection", "clipboard"],
                       input="Pense-bête :\nconfig.txt\n→ octets.bin".encode(), env=session.env,
                       timeout=10, check=True)
        session.click_in(window, "Memo2")
        session.xdotool("key", "ctrl+v")

        session.click_in(window, "Button1")
        wait_for("the file dialog", lambda: session.visible_windows(FILE_DIALOG), 10)
        time.sleep(0.3)  # the name field takes the focus once the dialog is active
        session.xdotool("type", "--delay", "5", values)
        session.xdotool("key", "Return")
        time.sleep(1)  # well inside the pause, with the dialog gone
        output = os.path.normpath(os.path.join(ROOT, "docs", "screenshot.png"))
        session.x("import", "-window", session.frame_window(window), output)
        print(f"{output} written")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
