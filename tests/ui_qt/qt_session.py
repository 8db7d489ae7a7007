"""The X session of the Qt window's end-to-end tests: the session of
tests/support/x_session.py, with the program offered to screen readers over AT-SPI and
the ways these tests drive Form1 and Qt's file dialog with xdotool as a person would.
"""

import os
import subprocess
import sys

from tests.support import form1_design
from tests.support.x_session import (TXSession, check, exit_code, type_and_read_back,  # noqa: F401
                                     wait_for)

ACCESSIBLE_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_tree.py")
# Debian's own Python, which holds pyatspi, whatever else is on the PATH.
SYSTEM_PYTHON = "/usr/bin/python3"
# The file dialog's caption is Qt's, in the user's language.
FILE_DIALOG = "^(Open|Ouvrir)$"


class TQtSession(TXSession):
    def __init__(self, tools=()):
        super().__init__(tools)
        # Qt offers its widgets to screen readers when an accessibility bus is there.
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def start_program(self, command, caption="Form1"):
        """Starts the program (`command`, a list), its output the test's, and gives it with
        the id of its window captioned `caption`, once that is on the screen."""
        process = self.start(command, stdout=None, stderr=None)
        return process, self.wait_for_window(caption)

    def click_in(self, window, component):
        """Clicks in the middle of Form1's `component` ("Button1", ...) of `window`."""
        x, y = form1_design.inside(component)
        self.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    # What a screen reader reads

    def accessible_tree(self, program, window=None, details=False):
        """What a screen reader learns of the program named `program` (see
        accessible_tree.py), once it shows a window named `window` if given; None when it
        did not show itself."""
        check(self.env.get("DBUS_SESSION_BUS_ADDRESS"), "no D-Bus session: run under dbus-run-session")
        command = [SYSTEM_PYTHON, ACCESSIBLE_TREE, *(["--details"] if details else []), program,
                   *([window] if window else [])]
        try:
            read = subprocess.run(command, env=self.env, capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            return None
        return read.stdout.decode() if read.returncode == 0 else None

    def describe_program(self, screen):
        if not screen or not self.env.get("DBUS_SESSION_BUS_ADDRESS"):
            return
        print("  what a screen reader reads of the program (role, name, text, states):",
              file=sys.stderr)
        try:
            read = subprocess.run([SYSTEM_PYTHON, ACCESSIBLE_TREE, "--details", "octets"],
                                  env=self.env, capture_output=True, timeout=20)
            for line in (read.stdout + read.stderr).decode(errors="replace").splitlines():
                print(f"    {line}", file=sys.stderr)
        except subprocess.TimeoutExpired:
            print("    (no answer within 20 s)", file=sys.stderr)

    # Qt's file dialog

    def file_dialog_visible(self):
        return bool(self.visible_windows(FILE_DIALOG))

    def file_dialog_focused(self):
        """Keys typed before the dialog holds the X server's input focus would go to the
        window behind it."""
        focused = self.x("xdotool", "getwindowfocus", "getwindowname", timeout=10)
        return focused.stdout.decode(errors="replace").strip() in ("Open", "Ouvrir")

    def focused_field_text(self):
        """The text of the field that holds the keyboard focus in the file dialog, as a
        screen reader reads it; None when none is read."""
        for line in (self.accessible_tree("octets", details=True) or "").splitlines():
            fields = line.split("\t")
            if len(fields) >= 4 and "focused" in fields[3] and "editable" in fields[3]:
                return fields[2]
        return None

    def click_dialog_button(self, names):
        """Clicks in the middle of the file dialog's push button whose name, as a screen
        reader reads it, is one of `names` (the caption in each language the tests meet)."""
        def place():
            for line in (self.accessible_tree("octets", details=True) or "").splitlines():
                fields = line.strip().split("\t")
                if len(fields) >= 5 and fields[0] == "push button" and fields[1] in names \
                        and "enabled" in fields[3] and fields[4]:
                    return [int(number) for number in fields[4].split()]
            return None
        left, top, width, height = wait_for(f"a button {' or '.join(names)} on the screen",
                                            place, 10)
        self.xdotool("mousemove", str(left + width // 2), str(top + height // 2), "click", "1")

    def type_into_name_field(self, path):
        """Types `path` into the focused name field and reads it back until it shows the
        path."""
        type_and_read_back("the file dialog's name field",
                           lambda: self.xdotool("key", "ctrl+a", "type", "--delay", "5", path),
                           self.focused_field_text, path)

    def answer_file_dialog(self, path=None):
        """Waits for the file dialog, types `path` into its name field (or leaves it as it
        is) and reads it back, presses Enter, waits till it closes."""
        wait_for("the file dialog to open", self.file_dialog_visible, 10)
        wait_for("the file dialog to take the focus", self.file_dialog_focused, 10)
        if path is not None:
            self.type_into_name_field(path)
        self.xdotool("key", "Return")
        wait_for("the file dialog to close", lambda: not self.file_dialog_visible(), 5)
