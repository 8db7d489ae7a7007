"""Form1 of Octets.exe under Wine as the tests know it: its design, the styles they read
on its windows, and a driver that starts the program, acts on it with xdotool as a
person would, and reads it back through the window reader.
"""

import os
import subprocess
import time

from tests.ui_windows.wine_session import (check, descendants, top_level, type_and_read_back,
                                           wait_for)

from tests.support import form1_design

WS_DISABLED = 0x08000000
WS_CAPTION = 0x00C00000
WS_VSCROLL = 0x00200000
WS_HSCROLL = 0x00100000
WS_SYSMENU = 0x00080000
WS_THICKFRAME = 0x00040000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000
WS_TABSTOP = 0x00010000
ES_MULTILINE = 0x0004
ES_AUTOHSCROLL = 0x0080
ES_READONLY = 0x0800
ES_WANTRETURN = 0x1000
WS_EX_CLIENTEDGE = 0x0200
BS_TYPEMASK = 0x000F
BS_DEFPUSHBUTTON = 0x0001

MEMO1, BUTTON1, MEMO2, MEMO3 = 101, 102, 103, 104
NAMES = {MEMO1: "Memo1", BUTTON1: "Button1", MEMO2: "Memo2", MEMO3: "Memo3"}
# Form1's design (tests/support/form1_design.py) as the window reader gives rectangles:
# its outer frame on the screen, and its components by id in the client area.
FRAME = list(form1_design.FRAME)
LAYOUT = {ident: list(form1_design.COMPONENTS[name]) for ident, name in NAMES.items()}
SCREEN = form1_design.SCREEN
# The file dialog's name field and its Open button.
NAME_FIELD = 1148
OPEN_BUTTON = 1


class TForm1Driver:
    """Octets.exe started in a session, driven as a person would and read through the
    window reader. The steps that read the windows are methods of their own, for a driver
    of a slower Wine to read less (tests/windows32/window.py)."""
    # The longest any wait lasts, at least: a program under emulation answers in minutes.
    slowest = 0
    # Milliseconds between typed keys.
    typing_delay = 10

    def __init__(self, session, program, folder):
        self.session = session
        self.folder = folder
        self.process = session.start_windows_program(program)
        self.x_window = wait_for("Form1's X window", lambda: self.session.visible_windows(
            "^Form1$"), self.seconds(30))[0]
        self.wait_until_shown()

    def seconds(self, usual):
        return max(usual, self.slowest)

    def wait_until_shown(self):
        self.form = wait_for("Form1", self.find_form, 30)

    # Reading

    def find_form(self, windows=None):
        windows = windows if windows is not None else self.session.windows()
        forms = [window for window in top_level(windows, "Form1")
                 if window["pid"] and not window["busy"]]
        return forms[0] if forms else None

    def read(self):
        """Form1 and its components by id, as they are now."""
        windows = self.session.windows(timeout=self.seconds(60))
        form = self.find_form(windows)
        check(form is not None, "Form1 is gone")
        self.form = form
        return form, {window["id"]: window for window in descendants(windows, form)}, windows

    def client_rect(self, form, component):
        return [component["rect"][0] - form["client"][0], component["rect"][1] - form["client"][1],
                component["rect"][2], component["rect"][3]]

    def focused(self):
        form, parts, _ = self.read()
        return next((ident for ident, part in parts.items() if part["focus"]), None)

    def memo_text(self, ident):
        return self.read()[1][ident]["text"]

    def dialog(self, windows=None):
        windows = windows if windows is not None else self.session.windows()
        dialogs = [window for window in top_level(windows, class_name="#32770")
                   if window["owner"] == self.form["hwnd"]]
        return (dialogs[0], descendants(windows, dialogs[0])) if dialogs else None

    def file_dialog(self):
        found = self.dialog()
        if found and any(part["id"] == NAME_FIELD for part in found[1]):
            return found
        return None

    def error_box(self, windows=None):
        found = self.dialog(windows)
        if found and not any(part["id"] == NAME_FIELD for part in found[1]):
            return found
        return None

    # Acting

    def bring_forward(self):
        """A click on Form1's title bar, unless it holds the keyboard already; returns
        once it does."""
        self.session.bring_forward(self.x_window, self.seconds(10))
        self.wait_for_form_focus()

    def end_with_alt_f4(self):
        self.bring_forward()
        end_with_alt_f4(self.session, "the program", self.process, self.seconds(15))

    def key(self, *keys):
        self.session.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        """Types ASCII `text`; see type_into_name_field for why nothing else is typed."""
        check(text.isascii(), f"{text!r} cannot be typed reliably: paste it")
        self.session.xdotool("type", "--delay", str(self.typing_delay), text)

    def click(self, ident):
        self.click_at(self.read()[1][ident]["rect"])

    def wait_for_form_focus(self):
        """Waits until the window is back as a person sees it after a dialog: active,
        enabled, and holding the X server's input focus. A dialog that just closed hands
        the focus back late under load; a key pressed before goes nowhere, and a press
        that loses the focus before its release is no click, on Windows as here."""
        def ready():
            form = self.find_form()
            return (form is not None and form["active"] and not form["style"] & WS_DISABLED
                    and self.session.focused_window() == self.x_window)
        wait_for("Form1 active with the input focus", ready, self.seconds(10))

    def click_button1(self):
        self.wait_for_form_focus()
        self.click(BUTTON1)

    def wait_for_dialog_focus(self, dialog):
        """Waits until the X server gives the input focus to `dialog`, so that a click in
        it is not its activating click half-lost."""
        wait_for(f"the input focus in the dialog {dialog['text']!r}", lambda: self.session.xdotool(
            "getwindowfocus", "getwindowname") == dialog["text"], self.seconds(10))

    def click_at(self, rect):
        left, top, width, height = rect
        self.session.xdotool("mousemove", str(left + width // 2), str(top + height // 2),
                             "click", "1")

    def screenshot(self, rect, name):
        """A picture of the screen's `rect`; taken without reading the windows, which
        would wait for a pausing program."""
        left, top, width, height = rect
        path = os.path.join(os.environ.get("OCTETS_TEST_OUTPUT") or self.folder, name)
        shot = self.session.x("import", "-window", "root", "-crop",
                              f"{width}x{height}+{left}+{top}", path)
        check(shot.returncode == 0, f"no screenshot: {shot.stderr!r}")
        return path

    def name_field_text(self):
        found = self.file_dialog()
        fields = [part for part in found[1] if part["id"] == NAME_FIELD
                  and part["class"].lower() == "edit"] if found else []
        return fields[0]["text"] if fields else None

    def paste(self, text):
        """Puts `text` on the clipboard and pastes it with Ctrl+V, as a person pastes a
        path copied from elsewhere."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(),
                       env=self.session.env, timeout=10, check=True)
        self.key("ctrl+v")

    def enter_in_name_field(self, text):
        """Replaces what the dialog's name field holds by `text`. A path outside ASCII is
        pasted, not typed: xdotool types a character the keyboard lacks by lending it a
        spare key, and on a busy machine Wine reads the key before it has learned the
        key's new meaning, so the character is lost ("valeurs été 日本.txt" came out as
        "valeurs t .txt", three tries in a row)."""
        self.key("ctrl+a")
        if text.isascii():
            self.type(text)
        else:
            self.paste(text)

    def type_into_name_field(self, text):
        """Enters `text` into the dialog's name field and reads it back until it shows
        `text`."""
        type_and_read_back("the file dialog's name field", lambda: self.enter_in_name_field(text),
                           self.name_field_text, text)

    def wait_for_file_dialog(self):
        """The file dialog and its parts, once it is open and holds the input focus."""
        dialog, parts = wait_for("the file dialog", self.file_dialog, 15)
        self.wait_for_dialog_focus(dialog)
        return dialog, parts

    def wait_for_dialog_to_close(self):
        wait_for("the file dialog to close", lambda: not self.file_dialog(), 10)

    def choose_in_dialog(self, path, wait_until_closed=True, with_button=False, held=False):
        """Types `path` into the open file dialog and confirms it with Return, or with a
        click on its Open button, or with a Return pressed and `held` down (the caller
        releases it); returns when it was confirmed, and keeps the dialog's caption and
        what its name field held first. Waiting for the dialog to close reads the
        windows, which waits for a pause that follows."""
        dialog, parts = self.wait_for_file_dialog()
        self.dialog_caption = dialog["text"]
        name_field = [part for part in parts if part["id"] == NAME_FIELD and part["class"].lower() == "edit"]
        check(name_field, f"the dialog {dialog['text']!r} has no name field")
        self.prefilled = name_field[0]["text"]
        self.click_at(name_field[0]["rect"])
        self.type_into_name_field(self.session.windows_path(path))
        if with_button:
            open_button = [part for part in parts if part["id"] == OPEN_BUTTON
                           and part["class"].lower() == "button"]
            self.click_at(open_button[0]["rect"])
        elif held:
            self.session.xdotool("keydown", "Return")
        else:
            self.key("Return")
        confirmed = time.monotonic()
        if wait_until_closed:
            self.wait_for_dialog_to_close()
        return confirmed


def bring_form1_forward(session):
    """Clicks Form1's title bar, unless it holds the keyboard already, and waits until it
    does."""
    session.bring_forward(session.wait_for_window("Form1"))


def end_with_alt_f4(session, what, process=None, seconds=15):
    """Presses Alt+F4 in the active window and waits for the program to end with exit
    code 0; a program started through the shell gives back no process, and then its
    Form1 going is its end."""
    if process is not None:
        session.end_with_alt_f4(process, what, seconds)
        return
    session.xdotool("key", "--clearmodifiers", "alt+F4")
    wait_for(f"{what} to end after Alt+F4", lambda: not top_level(session.windows(), "Form1"),
             seconds)
