#!/usr/bin/env python3
"""Drives the shipped 32-bit Octets.exe under 32-bit Wine (scripts/test.sh's windows32
stage sets OCTETS_WINE to a loader that reaches it) on a private X server with openbox,
as the end-to-end test drives the 64-bit build: with xdotool, reading the windows with a
32-bit WindowReader.exe. It checks the window as shown (its frame, its components'
places, Button1's text), one whole conversion by mouse and keyboard through both file
dialogs, and the error box of a malformed value; then Alt+F4 ends the program with 0.
Every Windows program start is emulated and takes minutes on a busy machine: the waits
for the program are long, and the windows are read only where the test needs them.
    window.py <Octets.exe>
"""

import json
import os
import sys
import tempfile

from tests.ui_windows.end_to_end import CONVERT_ERROR, content
from tests.ui_windows.form1 import BUTTON1, FRAME, LAYOUT, MEMO1, NAME_FIELD, NAMES
from tests.ui_windows.wine_session import (TWineSession, check, descendants, exit_code, top_level,
                                           wait_for)

# How long the emulated program may take to answer anything.
SLOW = 900


class TWindows32Driver:
    def __init__(self, session, program):
        self.session = session
        self.process = session.start_windows_program(program)
        self.button1 = None
        self.x_window = wait_for("Form1 shown", lambda: self.visible("^Form1$"), SLOW)

    def visible(self, name):
        """The X windows shown whose name matches `name`, asked of the X server."""
        found = self.session.x("xdotool", "search", "--onlyvisible", "--name", name)
        return found.stdout.decode().split()[0] if found.returncode == 0 else None

    def shown(self, window):
        """Whether the X window `window` is still on screen."""
        info = self.session.x("xwininfo", "-id", window)
        return info.returncode == 0 and b"IsViewable" in info.stdout

    def focus(self):
        """The X window holding the input focus and its name."""
        window = self.session.x("xdotool", "getwindowfocus").stdout.decode().strip()
        name = self.session.x("xdotool", "getwindowname", window).stdout.decode().strip()
        return window, name

    def read(self):
        """Every top-level window of the session and its descendants, by the reader."""
        listed = self.session.run(os.environ["OCTETS_WINDOW_READER"], timeout=SLOW)
        check(listed.returncode == 0, f"the window reader failed with exit status "
              f"{listed.returncode}: {listed.stderr!r}")
        return [json.loads(line) for line in listed.stdout.decode("utf-8").splitlines() if line]

    def form(self):
        windows = self.read()
        forms = top_level(windows, "Form1")
        check(forms, "Form1 is gone")
        return forms[0], {part["id"]: part for part in descendants(windows, forms[0])}, windows

    def key(self, *keys):
        self.session.xdotool("key", "--clearmodifiers", *keys)

    def click_at(self, rect):
        left, top, width, height = rect
        self.session.xdotool("mousemove", str(left + width // 2), str(top + height // 2),
                             "click", "1")

    def wait_for_dialog(self, before):
        """Waits for the input focus in a window on screen that is neither Form1 nor one of
        `before`; gives that window and its name. Between Form1's disabling and the
        dialog's showing, the window manager holds the focus in a window of its own, named
        "Openbox", which no search for windows on screen lists."""
        def shown():
            window, name = self.focus()
            return (window, name) if name and window != self.x_window and window not in before \
                and window in self.session.visible_windows(".") else None
        return wait_for("a dialog over Form1", shown, SLOW)

    def dialog_parts(self, caption):
        windows = self.read()
        dialogs = top_level(windows, caption, "#32770")
        check(dialogs, f"no dialog {caption!r} among the windows read")
        return dialogs[0], descendants(windows, dialogs[0])

    def choose(self, path, before):
        """In the file dialog that opens next, enters `path` in its name field, as the
        end-to-end test does, and confirms it; gives the dialog's X window, its caption and
        what its name field showed first."""
        window, caption = self.wait_for_dialog(before)
        _, parts = self.dialog_parts(caption)
        fields = [part for part in parts if part["id"] == NAME_FIELD and part["class"].lower() == "edit"]
        check(fields, f"the dialog {caption!r} has no name field")
        self.click_at(fields[0]["rect"])
        self.key("ctrl+a")
        self.session.xdotool("type", "--delay", "50", self.session.windows_path(path))
        self.key("Return")
        wait_for(f"the dialog {caption!r} to close", lambda: not self.shown(window), SLOW)
        return window, caption, fields[0]["text"]

    def click_button1(self):
        """Clicks Button1 where check_window read it: Form1 does not move, and each
        reading costs a program's start."""
        self.session.xdotool("windowactivate", "--sync", self.x_window)
        wait_for("Form1 with the input focus", lambda: self.focus()[0] == self.x_window, SLOW)
        self.click_at(self.button1)


def check_window(test):
    form, parts, _ = test.form()
    check(form["rect"] == FRAME, f"Form1's outer rectangle is {form['rect']}, expected {FRAME}")
    for ident, expected in LAYOUT.items():
        actual = [parts[ident]["rect"][0] - form["client"][0],
                  parts[ident]["rect"][1] - form["client"][1]] + parts[ident]["rect"][2:]
        check(actual == expected, f"{NAMES[ident]} stands at {actual}, expected {expected}")
    check(parts[BUTTON1]["text"] == "Ouvre Fichier config", f"Button1 reads {parts[BUTTON1]['text']!r}")
    test.button1 = parts[BUTTON1]["rect"]
    print(f"ok: Form1 shown at {FRAME}, its components at their places, Button1 "
          f"{parts[BUTTON1]['text']!r}", flush=True)


def check_conversion(test, folder):
    values = os.path.join(folder, "values.txt")
    image = os.path.join(folder, "image.bin")
    with open(values, "wb") as file:
        file.write(b"10 20 300 -1 $ff\n")
    test.click_button1()
    first, _, _ = test.choose(values, [])
    _, _, prefilled = test.choose(image, [first])
    check(prefilled == "values.txt", f"the second dialog showed {prefilled!r}, expected values.txt")
    written = wait_for("the byte image", lambda: (found := content(image)) is not None and [found],
                       SLOW)[0]
    check(written == b"\x0a\x14\x2c\xff\xff", f"the image holds {written.hex(' ')}, "
          "expected 0a 14 2c ff ff")
    wait_for("Form1 enabled again", lambda: test.focus()[0] == test.x_window, SLOW)
    _, parts, _ = test.form()
    check(parts[MEMO1]["text"] == "10\r\n20\r\n44\r\n255\r\n255",
          f"Memo1 lists {parts[MEMO1]['text']!r}")
    check(content(values) == b"10 20 300 -1 $ff\n", "the value list changed")
    print("ok: 10 20 300 -1 $ff chosen in the first dialog, the image named in the second, "
          "pre-filled with values.txt: written as 0A 14 2C FF FF and listed in Memo1", flush=True)


def check_error_box(test, folder):
    bad = os.path.join(folder, "bad.txt")
    with open(bad, "wb") as file:
        file.write(b"1 2 x3")
    test.click_button1()
    chosen, _, _ = test.choose(bad, [])
    box_window, caption = test.wait_for_dialog([chosen])
    check(caption == "Octets", f"the error box's caption is {caption!r}")
    windows = test.read()
    form = top_level(windows, "Form1")[0]
    boxes = [window for window in top_level(windows, "Octets", "#32770")
             if window["owner"] == form["hwnd"]]
    check(boxes, "no error box owned by Form1 among the windows read")
    parts = descendants(windows, boxes[0])
    texts = [part["text"] for part in parts if part["class"].lower() == "static" and part["text"]]
    check(texts == [CONVERT_ERROR], f"the error box says {texts}")
    memo = {part["id"]: part for part in descendants(windows, form)}[MEMO1]["text"]
    check(memo == "1\r\n2", f"Memo1 holds {memo!r} under the error box")
    test.key("Return")
    wait_for("the error box to close", lambda: not test.shown(box_window), SLOW)
    wait_for("Form1 with the input focus again", lambda: test.focus()[0] == test.x_window, SLOW)
    print(f"ok: malformed third value: error box \"Octets\" over Form1 with {CONVERT_ERROR!r}, "
          "Memo1 keeps 1 and 2; Enter closes it", flush=True)


def main():
    program = sys.argv[1]
    session = TWineSession(os.environ["OCTETS_WINEPREFIX"])
    folder = tempfile.mkdtemp(prefix="octets-window32-")
    try:
        test = TWindows32Driver(session, program)
        check_window(test)
        check_conversion(test, folder)
        check_error_box(test, folder)
        session.xdotool("windowactivate", "--sync", test.x_window)
        test.key("alt+F4")
        status = test.process.wait(SLOW)
        check(status == 0, f"the program ended with {status} after Alt+F4, expected 0")
        print("ok: Alt+F4 ends the program with exit code 0")
        return 0
    finally:
        session.close()
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)


if __name__ == "__main__":
    sys.exit(exit_code(main))
