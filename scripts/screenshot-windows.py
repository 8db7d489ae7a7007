#!/usr/bin/env python3
"""Takes the README's picture of the Windows window, docs/screenshot-windows.png: the
Octets.exe of a Windows build folder under Wine on a private X server with openbox,
frame included, caught during the pause of a conversion with the values it read listed.
    scripts/screenshot-windows.py build-windows64
The build folder must hold the tests (OCTETS_BUILD_TESTS=ON): the window reader is one.
"""

import os
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Run by hand from anywhere: the tests' modules are the package `tests` at the root.
sys.path.insert(0, ROOT)
from tests.ui_windows.form1 import BUTTON1, MEMO2, TForm1Driver  # noqa: E402
from tests.ui_windows.wine_session import TWineSession, wait_for  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1])
    os.environ.setdefault("OCTETS_WINDOW_READER",
                          os.path.join(build, "tests", "ui_windows", "WindowReader.exe"))
    session = TWineSession(os.path.join(build, "tests", "ui_windows", "wine-prefix"))
    try:
        with tempfile.TemporaryDirectory(prefix="octets-shot-") as folder:
            test = TForm1Driver(session, os.path.join(build, "ui", "windows", "Octets.exe"), folder)
            values = os.path.join(folder, "config.txt")
            with open(values, "wb") as file:
                file.write(b"12 34 56\r\n300 -1\r\n$ff $1FF\r\n")
            test.bring_forward()
            test.click(MEMO2)
            test.type("Pense-bete :")
            test.key("Return")
            test.type("config.txt")
            test.click(BUTTON1)
            test.choose_in_dialog(values, wait_until_closed=False)
            time.sleep(1.2)  # well inside the pause, with the dialog gone
            output = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs",
                                  "screenshot-windows.png")
            session.x("import", "-frame", "-window", test.x_window, output)
            wait_for("the second dialog", test.file_dialog, 15)
            test.key("Escape")
            print(f"{os.path.normpath(output)} written")
    finally:
        session.close()


if __name__ == "__main__":
    main()
