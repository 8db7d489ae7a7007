#!/usr/bin/env python3
"""Drives the real Octets.exe under Wine on a private X server with openbox, with
xdotool as a person would, and reads its windows with WindowReader.exe (class, text,
rectangle, style, focus): the geometry, the first focus, the tab order, typing, whole
conversions (names outside the ANSI code page among them), both cancels, the
pre-filled dialog and its read-only box, the error box, the window's scroll bars, and
Alt+F4 with exit code 0; then, from desktop_checks, a path too long for the dialog, the
window at 120, 144 and 192 dots per inch, and the task bar of a Windows desktop.
    end_to_end.py path/to/Octets.exe
"""

import os
import subprocess
import sys
import tempfile
import time

from desktop_checks import check_dpi_scaling, check_long_path, check_task_bar
from wine_session import (TWineSession, TestFailure, check, descendants, exit_code, failure,
                          top_level, wait_for)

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
# Left, top, width, height in the client area.
LAYOUT = {MEMO1: [48, 176, 193, 89], BUTTON1: [128, 24, 153, 25],
          MEMO2: [48, 72, 113, 97], MEMO3: [192, 72, 113, 97]}
SCREEN = (1280, 1024)
CONVERT_ERROR = "'x3' n'est pas une valeur entière correcte."


class TEndToEnd:
    def __init__(self, session, program, folder):
        self.session = session
        self.folder = folder
        self.process = session.start(program)
        self.form = wait_for("Form1", self.find_form, 30)
        self.x_window = wait_for("Form1's X window", lambda: self.session.x(
            "xdotool", "search", "--onlyvisible", "--name", "^Form1$").stdout.split(), 15)[0].decode()

    # Reading

    def find_form(self, windows=None):
        windows = windows if windows is not None else self.session.windows()
        forms = [window for window in top_level(windows, "Form1")
                 if window["pid"] and not window["busy"]]
        return forms[0] if forms else None

    def read(self):
        """Form1 and its components by id, as they are now."""
        windows = self.session.windows()
        form = self.find_form(windows)
        check(form is not None, "Form1 is gone")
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
        if found and any(part["id"] == 1148 for part in found[1]):
            return found
        return None

    def error_box(self):
        found = self.dialog()
        if found and not any(part["id"] == 1148 for part in found[1]):
            return found
        return None

    # Acting

    def activate(self):
        self.session.xdotool("windowactivate", "--sync", self.x_window)

    def key(self, *keys):
        self.session.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        """Types ASCII `text`; see type_into_name_field for why nothing else is typed."""
        check(text.isascii(), f"{text!r} cannot be typed reliably: paste it")
        self.session.xdotool("type", "--delay", "10", text)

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
                    and self.session.xdotool("getwindowfocus") == self.x_window)
        wait_for("Form1 active with the input focus", ready, 10)

    def click_button1(self):
        self.wait_for_form_focus()
        self.click(BUTTON1)

    def wait_for_dialog_focus(self, dialog):
        """Waits until the X server gives the input focus to `dialog`, so that a click in
        it is not its activating click half-lost."""
        wait_for(f"the input focus in the dialog {dialog['text']!r}", lambda: self.session.xdotool(
            "getwindowfocus", "getwindowname") == dialog["text"], 10)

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
        fields = [part for part in found[1] if part["id"] == 1148
                  and part["class"].lower() == "edit"] if found else []
        return fields[0]["text"] if fields else None

    def paste(self, text):
        """Puts `text` on the clipboard and pastes it with Ctrl+V, as a person pastes a
        path copied from elsewhere."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(),
                       env=self.session.env, timeout=10, check=True)
        self.key("ctrl+v")

    def type_into_name_field(self, text):
        """Enters `text` into the dialog's name field and reads it back until it shows
        `text`. A path outside ASCII is pasted, not typed: xdotool types a character the
        keyboard lacks by lending it a spare key, and on a busy machine Wine reads the
        key before it has learned the key's new meaning, so the character is lost
        ("valeurs été 日本.txt" came out as "valeurs t .txt", three tries in a row)."""
        for attempt in range(1, 4):
            self.key("ctrl+a")
            if text.isascii():
                self.type(text)
            else:
                self.paste(text)
            try:
                wait_for("the name field to show the path typed",
                         lambda: self.name_field_text() == text, 5, describe=False)
                return
            except TestFailure:
                print(f"typed {text!r} into the file dialog; its name field shows "
                      f"{self.name_field_text()!r} (try {attempt})", file=sys.stderr)
        raise failure(f"the file dialog's name field does not show {text!r} typed into it")

    def choose_in_dialog(self, path, wait_until_closed=True):
        """Types `path` into the open file dialog and confirms it; returns when it was
        confirmed. Waiting for the dialog to close reads the windows, which waits for a
        pause that follows."""
        dialog, parts = wait_for("the file dialog", self.file_dialog, 15)
        self.dialog_caption = dialog["text"]
        self.wait_for_dialog_focus(dialog)
        name_field = [part for part in parts if part["id"] == 1148 and part["class"].lower() == "edit"]
        self.click_at(name_field[0]["rect"])
        self.type_into_name_field(self.session.windows_path(path))
        self.key("Return")
        confirmed = time.monotonic()
        if wait_until_closed:
            wait_for("the file dialog to close", lambda: not self.file_dialog(), 10)
        return confirmed


def check_window(test):
    form, parts, _ = test.read()
    check(form["rect"] == [286, 327, 435, 300],
          f"Form1's outer rectangle is {form['rect']}, expected [286, 327, 435, 300]")
    for style, name in ((WS_CAPTION, "caption"), (WS_SYSMENU, "system menu"),
                        (WS_THICKFRAME, "resizable frame"), (WS_MINIMIZEBOX, "minimise box"),
                        (WS_MAXIMIZEBOX, "maximise box")):
        check(form["style"] & style, f"Form1 has no {name}")
    check(not form["style"] & (WS_HSCROLL | WS_VSCROLL), "Form1 shows scroll bars at its full size")
    order = [part["id"] for part in parts.values() if part["depth"] == 1]
    check(order == [MEMO1, BUTTON1, MEMO2, MEMO3], f"components in the order {order}")
    for ident, expected in LAYOUT.items():
        actual = test.client_rect(form, parts[ident])
        check(actual == expected, f"{NAMES[ident]} stands at {actual}, expected {expected}")
        check(parts[ident]["style"] & WS_TABSTOP, f"{NAMES[ident]} is no tab stop")
    for ident in (MEMO1, MEMO2, MEMO3):
        style = parts[ident]["style"]
        check(parts[ident]["class"].lower() == "edit", f"{NAMES[ident]} is a {parts[ident]['class']}")
        check(style & ES_MULTILINE, f"{NAMES[ident]} is not multi-line")
        check(not style & ES_AUTOHSCROLL, f"{NAMES[ident]} does not wrap words")
        check(not style & (WS_HSCROLL | WS_VSCROLL), f"{NAMES[ident]} has scroll bars")
        check(parts[ident]["exstyle"] & WS_EX_CLIENTEDGE, f"{NAMES[ident]} has no sunken border")
        check(bool(style & ES_READONLY) == (ident == MEMO1), f"{NAMES[ident]}'s read-only setting")
        check(bool(style & ES_WANTRETURN) == (ident != MEMO1), f"{NAMES[ident]}'s Enter setting")
        check(parts[ident]["text"] == "", f"{NAMES[ident]} starts with {parts[ident]['text']!r}")
    button = parts[BUTTON1]
    check(button["text"] == "Ouvre Fichier config", f"Button1 reads {button['text']!r}")
    check(button["style"] & BS_TYPEMASK != BS_DEFPUSHBUTTON, "Button1 is the default button")
    print("ok: Form1 at 286, 327, 435 x 300, resizable, components at their places and settings")


def check_icon_and_task_bar(test):
    properties = test.session.x("xprop", "-id", test.x_window).stdout.decode()
    check("_NET_WM_ICON(CARDINAL)" in properties, "Form1 shows no icon")
    form, _, windows = test.read()
    owners = [window for window in windows if window["hwnd"] == form["owner"]]
    check(owners and owners[0]["text"] == "Octets" and owners[0]["rect"][2:] == [0, 0],
          f"Form1's owner, which stands in the task bar, is {owners}")
    print("ok: Form1 carries MAINICON and is owned by the zero-size window \"Octets\", "
          "the program's task-bar entry")


def check_focus_and_tab_order(test):
    wait_for("the focus in Memo1", lambda: test.focused() == MEMO1, 10)
    test.activate()
    for expected in (BUTTON1, MEMO2, MEMO3, MEMO1):
        test.key("Tab")
        wait_for(f"the focus on {NAMES[expected]} after Tab",
                 lambda: test.focused() == expected, 5)
    for expected in (MEMO3, MEMO2):
        test.key("shift+Tab")
        wait_for(f"the focus on {NAMES[expected]} after Shift+Tab",
                 lambda: test.focused() == expected, 5)
    print("ok: first focus in Memo1; Tab and Shift+Tab go Memo1, Button1, Memo2, Memo3")


def check_typing(test):
    # The focus is in Memo2.
    test.type("ab")
    test.key("Return")
    test.type("cd")
    wait_for("Memo2 to hold two lines", lambda: test.memo_text(MEMO2) == "ab\r\ncd", 5)
    test.key("shift+Tab", "shift+Tab")  # back to Memo1
    wait_for("the focus in Memo1", lambda: test.focused() == MEMO1, 5)
    test.type("x")
    test.key("Return")
    time.sleep(0.3)
    form, parts, _ = test.read()
    check(parts[MEMO1]["text"] == "", f"typing changed Memo1 to {parts[MEMO1]['text']!r}")
    check(parts[MEMO3]["text"] == "", "typing into Memo2 changed Memo3")
    check(not test.dialog(), "Enter in Memo1 pressed Button1")
    print("ok: typing into Memo2 makes lines; Memo1 refuses typing; Enter in Memo1 presses nothing")


def check_dialog_placement(test, dialog):
    left, top, width, height = dialog["rect"]
    expected = [(SCREEN[0] - width) // 2, (SCREEN[1] - height) // 3]
    check([left, top] == expected, f"the file dialog stands at {[left, top]}, expected {expected}")


def check_cancel_first(test):
    test.key("Tab")  # to Button1
    wait_for("the focus on Button1", lambda: test.focused() == BUTTON1, 5)
    test.key("Return")
    dialog, parts = wait_for("the file dialog after Enter on Button1", test.file_dialog, 15)
    form, _, _ = test.read()
    check(form["style"] & WS_DISABLED, "Form1 is not disabled while the file dialog is open")
    check_dialog_placement(test, dialog)
    check(dialog["text"] not in ("", "Form1", "Octets"), f"the dialog's title is {dialog['text']!r}")
    read_only = [part for part in parts if part["id"] == 1040]
    check(read_only and read_only[0]["visible"], "the dialog shows no read-only check box")
    filters = [part for part in parts if part["id"] == 1136]
    check(not filters or filters[0]["text"] == "", "the dialog has a file-type filter")
    test.key("Escape")
    wait_for("the file dialog to close", lambda: not test.file_dialog(), 10)
    wait_for("the focus back on Button1", lambda: test.focused() == BUTTON1, 5)
    form, parts, _ = test.read()
    check(form["active"] and not form["style"] & WS_DISABLED, "Form1 is not active again")
    check(parts[MEMO1]["text"] == "", "cancelling changed Memo1")
    test.wait_for_form_focus()
    test.key("space")
    wait_for("the file dialog after Space on Button1", test.file_dialog, 15)
    test.key("Escape")
    wait_for("the file dialog to close", lambda: not test.file_dialog(), 10)
    print("ok: Enter and Space on Button1 open the dialog, centred and a third down, Form1 "
          "disabled; cancelling changes nothing and gives the focus back")


def read_only_box(parts):
    return next(part for part in parts if part["id"] == 1040)


def convert(test, input_path, output_path, shot_name=None, tick_read_only=False):
    """One whole run by mouse; returns how long the listing stood, what the second dialog
    showed (its name field and its read-only box) and the pause's screenshot."""
    memo1 = test.read()[1][MEMO1]["rect"]
    test.click_button1()
    if tick_read_only:
        dialog, parts = wait_for("the file dialog", test.file_dialog, 15)
        test.wait_for_dialog_focus(dialog)
        box = read_only_box(parts)
        check(box["checked"] == 0, "the read-only box is ticked at first")
        # The box's square, at its left end.
        test.click_at([box["rect"][0], box["rect"][1], 16, box["rect"][3]])
        wait_for("the read-only box ticked",
                 lambda: read_only_box(test.file_dialog()[1])["checked"] == 1, 5)
    closed = test.choose_in_dialog(input_path, wait_until_closed=False)
    shots = pause_shots(test, memo1, shot_name) if shot_name else []
    dialog, parts = wait_for("the second file dialog", test.file_dialog, 15)
    paused = time.monotonic() - closed
    name_field = [part for part in parts if part["id"] == 1148 and part["class"].lower() == "edit"]
    prefilled = name_field[0]["text"] if name_field else None
    read_only = read_only_box(parts)["checked"]
    if output_path is None:
        test.key("Escape")
        wait_for("the second file dialog to close", lambda: not test.file_dialog(), 10)
    elif output_path == input_path:
        test.wait_for_dialog_focus(dialog)
        test.key("Return")  # the path as the dialog shows it, pre-filled
        wait_for("the second file dialog to close", lambda: not test.file_dialog(), 10)
    else:
        test.choose_in_dialog(output_path)
    return paused, (prefilled, read_only), shots


def pause_shots(test, memo1, name):
    """Pictures of Memo1 taken one after the other through the pause, until the second
    dialog shows, without reading the windows (which would wait for the pausing program):
    a loaded machine may draw the listing late in the pause, but draws it."""
    def second_dialog_shown():
        return test.session.x("xdotool", "search", "--onlyvisible", "--name",
                              f"^{test.dialog_caption}$").returncode == 0
    wait_for("the first dialog to close", lambda: not second_dialog_shown(), 10)
    shots = []
    deadline = time.monotonic() + 15
    while not second_dialog_shown() and time.monotonic() < deadline:
        shots.append(test.screenshot(memo1, f"{name}-{len(shots)}.png"))
    return shots


def content(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


def check_conversions(test):
    values = os.path.join(test.folder, "values.txt")
    with open(values, "wb") as file:
        file.write(b"10 20 30\n")
    paused, (prefilled, read_only), pause_shots = convert(test, values, values, "pause",
                                                          tick_read_only=True)
    check(paused >= 2.5, f"the second dialog came {paused:.2f} s after the first, before the pause ended")
    check(prefilled == "values.txt", f"the second dialog showed {prefilled!r}, expected values.txt")
    check(read_only == 1, "the read-only box ticked in the first dialog is not ticked in the second")
    wait_for("the byte image over the input", lambda: content(values) == b"\x0a\x14\x1e", 10)
    wait_for("Memo1 listing 10, 20, 30",
             lambda: test.memo_text(MEMO1) == "10\r\n20\r\n30", 5)
    wait_for("the focus back on Button1", lambda: test.focused() == BUTTON1, 5)
    end_shot = test.screenshot(test.read()[1][MEMO1]["rect"], "end.png")
    differences = [test.session.x("compare", "-metric", "AE", shot, end_shot, "null:")
                   .stderr.decode().strip() for shot in pause_shots]
    check("0" in differences, f"Memo1 never showed during the pause what it shows at the end: "
          f"{len(pause_shots)} pictures, differing by {differences} pixels")
    # Memo1's text can be selected and copied.
    test.click(MEMO1)
    test.key("ctrl+a", "ctrl+c")
    wait_for("Memo1's lines on the clipboard", lambda: test.session.x(
        "xclip", "-o", "-selection", "clipboard", timeout=5).stdout.replace(b"\r\n", b"\n")
        == b"10\n20\n30", 10)
    check(test.memo_text(MEMO1) == "10\r\n20\r\n30", "selecting and copying changed Memo1")
    print("ok: 10 20 30 listed during the pause and after writing, written over the input as "
          f"0A 14 1E, second dialog pre-filled with its read-only box as left, pause {paused:.2f} s; "
          "Memo1's lines selected and copied")

    # The next click opens with the path last confirmed; cancelling keeps Memo1.
    test.click_button1()
    dialog, parts = wait_for("the file dialog", test.file_dialog, 15)
    name_field = [part for part in parts if part["id"] == 1148 and part["class"].lower() == "edit"]
    check(name_field and name_field[0]["text"] == "values.txt",
          f"the next opening showed {name_field[0]['text'] if name_field else None!r}")
    test.key("Escape")
    wait_for("the file dialog to close", lambda: not test.file_dialog(), 10)
    check(test.memo_text(MEMO1) == "10\r\n20\r\n30", "cancelling the first choice changed Memo1")
    print("ok: the next opening shows the path last confirmed; cancelling it keeps Memo1")

    # Names outside the ANSI code page reach the files whole.
    big = os.path.join(test.folder, "valeurs été 日本.txt")
    image = os.path.join(test.folder, "image αβγ.bin")
    with open(big, "wb") as file:
        file.write(b"300")
    convert(test, big, image)
    wait_for("the byte image of 300", lambda: content(image) == b"\x2c", 10)
    wait_for("Memo1 listing 44", lambda: test.memo_text(MEMO1) == "44", 5)
    print("ok: 300 listed and written as 44, from and to names outside the ANSI code page")

    before = sorted(os.listdir(test.folder))
    convert(test, big, None)
    check(test.memo_text(MEMO1) == "", "cancelling the second choice left Memo1 with text")
    check(sorted(os.listdir(test.folder)) == before and content(big) == b"300"
          and content(image) == b"\x2c",
          "cancelling the second choice wrote something")
    print("ok: cancelling the second choice leaves Memo1 empty and writes nothing")


def check_error_box(test):
    bad = os.path.join(test.folder, "bad.txt")
    with open(bad, "wb") as file:
        file.write(b"1 2 x3")
    test.click_button1()
    closed = test.choose_in_dialog(bad)
    box, parts = wait_for("the error box", test.error_box, 15)
    shown_after = time.monotonic() - closed
    check(shown_after < 2.5, f"the error box came {shown_after:.2f} s late: a pause went first")
    check(box["text"] == "Octets", f"the error box's caption is {box['text']!r}")
    texts = [part["text"] for part in parts if part["class"].lower() == "static" and part["text"]]
    check(texts == [CONVERT_ERROR], f"the error box says {texts}")
    buttons = [part for part in parts if part["class"].lower() == "button" and part["visible"]]
    check([button["text"] for button in buttons] == ["OK"], f"the error box's buttons: {buttons}")
    icons = [part for part in parts if part["class"].lower() == "static" and part["rect"][2:] == [32, 32]]
    check(icons, "the error box shows no icon")
    form, memo, _ = test.read()
    check(form["style"] & WS_DISABLED, "Form1 is not disabled while the error box is open")
    check(memo[MEMO1]["text"] == "1\r\n2", f"Memo1 holds {memo[MEMO1]['text']!r} under the error box")
    test.wait_for_dialog_focus(box)
    test.key("Return")
    wait_for("the error box to close", lambda: not test.error_box(), 10)
    form, memo, _ = test.read()
    check(not form["style"] & WS_DISABLED and form["active"], "Form1 is not active after the error box")
    check(memo[MEMO1]["text"] == "1\r\n2", "Memo1 lost its lines after the error box")
    print(f"ok: malformed third value: error box \"Octets\" with {CONVERT_ERROR!r}, "
          "Form1 disabled meanwhile, Memo1 keeps 1 and 2, no pause")


def check_scrolling(test):
    form, parts, _ = test.read()
    full = form["client"][2:]
    test.session.xdotool("windowsize", "--sync", test.x_window, "200", "150")
    wait_for("both scroll bars", lambda: (test.read()[0]["style"] & (WS_HSCROLL | WS_VSCROLL))
             == (WS_HSCROLL | WS_VSCROLL), 10)
    form, parts, _ = test.read()
    for ident, expected in LAYOUT.items():
        check(test.client_rect(form, parts[ident]) == expected,
              f"shrinking moved {NAMES[ident]} to {test.client_rect(form, parts[ident])}")
    # The vertical bar's lower arrow, just right of the client area above the other bar.
    left, top, width, height = form["client"]
    test.session.xdotool("mousemove", str(left + width + 8), str(top + height - 8), "click", "1")
    wait_for("the components to scroll", lambda: test.client_rect(
        test.read()[0], test.read()[1][MEMO1])[1] < LAYOUT[MEMO1][1], 5)
    form, parts, _ = test.read()
    moved = {ident: test.client_rect(form, parts[ident]) for ident in LAYOUT}
    shift = LAYOUT[MEMO1][1] - moved[MEMO1][1]
    for ident, expected in LAYOUT.items():
        check(moved[ident] == [expected[0], expected[1] - shift, expected[2], expected[3]],
              f"scrolling did not move {NAMES[ident]} with the others: {moved[ident]}")
    test.session.xdotool("windowsize", "--sync", test.x_window, str(full[0]), str(full[1]))
    wait_for("the scroll bars to go", lambda: not test.read()[0]["style"] & (WS_HSCROLL | WS_VSCROLL), 10)
    form, parts, _ = test.read()
    for ident, expected in LAYOUT.items():
        check(test.client_rect(form, parts[ident]) == expected,
              f"{NAMES[ident]} did not come back to its place: {test.client_rect(form, parts[ident])}")
    print("ok: a shrunk window shows scroll bars; scrolling moves the components as one; "
          "grown again, they are back")


def check_alt_f4(test):
    test.activate()
    test.key("alt+F4")
    try:
        status = test.process.wait(15)
    except subprocess.TimeoutExpired:
        raise failure("the program did not end after Alt+F4")
    check(status == 0, f"exit code {status}, expected 0")
    print("ok: Alt+F4 ends the program with exit code 0")


def main():
    program = sys.argv[1]
    session = TWineSession(os.environ["OCTETS_WINEPREFIX"])
    try:
        with tempfile.TemporaryDirectory(prefix="octets-e2e-") as folder:
            test = TEndToEnd(session, program, folder)
            check_window(test)
            check_icon_and_task_bar(test)
            check_focus_and_tab_order(test)
            check_typing(test)
            check_cancel_first(test)
            check_conversions(test)
            check_error_box(test)
            check_long_path(test)
            check_scrolling(test)
            check_alt_f4(test)
            check_dpi_scaling(session, program)
            check_task_bar(session, program)
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
