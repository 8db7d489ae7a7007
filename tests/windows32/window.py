#!/usr/bin/env python3
"""Drives the shipped 32-bit Octets.exe under 32-bit Wine (scripts/test.sh's windows32
stage sets OCTETS_WINE to a loader that reaches it) on a private X server with openbox,
with the end-to-end test's driver (tests/ui_windows/form1.py), reading the windows with a
32-bit WindowReader.exe. It checks the window as shown (its frame, its components'
places, Button1's text), one whole conversion by mouse and keyboard through both file
dialogs, and the error box of a malformed value; then Alt+F4 ends the program with 0.
Every Windows program start is emulated and takes minutes on a busy machine, a reading
of the windows among them: the waits are long, and the driver below reads the windows
only where the test needs them, and otherwise asks the X server.
    window.py <Octets.exe>
"""

import os
import sys
import tempfile

from tests.ui_windows.end_to_end import CONVERT_ERROR, content
from tests.ui_windows.form1 import BUTTON1, FRAME, LAYOUT, MEMO1, NAMES, TForm1Driver
from tests.ui_windows.wine_session import TWineSession, check, exit_code, wait_for

# How long the emulated program may take to answer anything.
SLOW = 900


class TWindows32Driver(TForm1Driver):
    """The end-to-end test's driver with its readings of the windows replaced, where it
    can, by what the X server says: which window is shown and which holds the focus."""
    slowest = SLOW
    typing_delay = 50

    def __init__(self, session, program, folder):
        self.rects = {}
        self.dialog_window = None
        super().__init__(session, program, folder)

    def wait_until_shown(self):
        """Form1's X window is there; the first reading, check_window's, finds Form1."""

    def shown(self, window):
        """Whether the X window `window` is still on screen."""
        info = self.session.x("xwininfo", "-id", window)
        return info.returncode == 0 and b"IsViewable" in info.stdout

    def wait_for_form_focus(self):
        wait_for("Form1 with the input focus",
                 lambda: self.session.focused_window() == self.x_window, SLOW)

    def click(self, ident):
        """Clicks where check_window read the component: Form1 does not move."""
        self.click_at(self.rects[ident])

    def wait_for_dialog(self):
        """Waits for the input focus in a window on screen that is neither Form1 nor the
        last dialog, which may keep the focus a while after it closed; gives that window
        and its name. Between Form1's disabling and the dialog's showing, the window
        manager holds the focus in a window of its own, named "Openbox", which no search
        for windows on screen lists."""
        def shown():
            window = self.session.focused_window()
            name = self.session.x("xdotool", "getwindowname", window).stdout.decode().strip()
            return (window, name) if name and window not in (self.x_window, self.dialog_window) \
                and window in self.session.visible_windows(".") else None
        self.dialog_window, caption = wait_for("a dialog over Form1", shown, SLOW)
        return caption

    def wait_for_file_dialog(self):
        caption = self.wait_for_dialog()
        found = self.dialog(self.session.windows(timeout=SLOW))
        check(found and found[0]["text"] == caption,
              f"no dialog {caption!r} owned by Form1 among the windows read")
        return found

    def type_into_name_field(self, text):
        self.enter_in_name_field(text)

    def wait_for_dialog_to_close(self):
        wait_for(f"the dialog {self.dialog_caption!r} to close",
                 lambda: not self.shown(self.dialog_window), SLOW)


def check_window(test):
    form, parts, _ = test.read()
    check(form["rect"] == FRAME, f"Form1's outer rectangle is {form['rect']}, expected {FRAME}")
    for ident, expected in LAYOUT.items():
        actual = test.client_rect(form, parts[ident])
        check(actual == expected, f"{NAMES[ident]} stands at {actual}, expected {expected}")
    check(parts[BUTTON1]["text"] == "Ouvre Fichier config", f"Button1 reads {parts[BUTTON1]['text']!r}")
    test.rects = {ident: part["rect"] for ident, part in parts.items()}
    print(f"ok: Form1 shown at {FRAME}, its components at their places, Button1 "
          f"{parts[BUTTON1]['text']!r}", flush=True)


def check_conversion(test, folder):
    values = os.path.join(folder, "values.txt")
    image = os.path.join(folder, "image.bin")
    with open(values, "wb") as file:
        file.write(b"10 20 300 -1 $ff\n")
    test.bring_forward()
    test.click_button1()
    test.choose_in_dialog(values)
    test.choose_in_dialog(image)
    check(test.prefilled == "values.txt", f"the second dialog showed {test.prefilled!r}, "
          "expected values.txt")
    written = wait_for("the byte image", lambda: (found := content(image)) is not None and [found],
                       SLOW)[0]
    check(written == b"\x0a\x14\x2c\xff\xff", f"the image holds {written.hex(' ')}, "
          "expected 0a 14 2c ff ff")
    test.wait_for_form_focus()
    memo = test.read()[1][MEMO1]["text"]
    check(memo == "10\r\n20\r\n44\r\n255\r\n255", f"Memo1 lists {memo!r}")
    check(content(values) == b"10 20 300 -1 $ff\n", "the value list changed")
    print("ok: 10 20 300 -1 $ff chosen in the first dialog, the image named in the second, "
          "pre-filled with values.txt: written as 0A 14 2C FF FF and listed in Memo1", flush=True)


def check_error_box(test, folder):
    bad = os.path.join(folder, "bad.txt")
    with open(bad, "wb") as file:
        file.write(b"1 2 x3")
    test.click_button1()
    test.choose_in_dialog(bad)
    caption = test.wait_for_dialog()
    check(caption == "Octets", f"the error box's caption is {caption!r}")
    _, parts, windows = test.read()
    box = test.error_box(windows)
    check(box, "no error box owned by Form1 among the windows read")
    texts = [part["text"] for part in box[1] if part["class"].lower() == "static" and part["text"]]
    check(texts == [CONVERT_ERROR], f"the error box says {texts}")
    check(parts[MEMO1]["text"] == "1\r\n2", f"Memo1 holds {parts[MEMO1]['text']!r} under the error box")
    test.key("Return")
    wait_for("the error box to close", lambda: not test.shown(test.dialog_window), SLOW)
    test.wait_for_form_focus()
    print(f"ok: malformed third value: error box \"Octets\" over Form1 with {CONVERT_ERROR!r}, "
          "Memo1 keeps 1 and 2; Enter closes it", flush=True)


def main():
    program = sys.argv[1]
    session = TWineSession(os.environ["OCTETS_WINEPREFIX"])
    folder = tempfile.mkdtemp(prefix="octets-window32-")
    try:
        test = TWindows32Driver(session, program, folder)
        check_window(test)
        check_conversion(test, folder)
        check_error_box(test, folder)
        test.end_with_alt_f4()
        print("ok: Alt+F4 ends the program with exit code 0")
        return 0
    finally:
        session.close()
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)


if __name__ == "__main__":
    sys.exit(exit_code(main))
