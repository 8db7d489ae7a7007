#!/usr/bin/env python3
"""Drives the real Octets.exe under Wine on a private X server with openbox, with
xdotool as a person would, and reads its windows with WindowReader.exe (class, text,
rectangle, style, focus, and the names a screen reader hears): the geometry, the first
focus, the tab order, typing, whole conversions (names outside the ANSI code page among
them), the listing kept drawn through the pause, both cancels, the pre-filled dialog
and its read-only box, the error box, the window's scroll bars, and Alt+F4 with exit code 0; then, from desktop_checks, a path too long
for the dialog, the window at 120, 144 and 192 dots per inch, and the task bar of a
Windows desktop.
    end_to_end.py path/to/Octets.exe [CHECK...]
    end_to_end.py --list
Runs the CHECKs named (see CHECKS, or --list), or those of OCTETS_END_TO_END_CHECKS
(names apart by commas or spaces), or else every one, in the order of CHECKS, on one
session. Each check is reported; a failed one does not stop those after it.
"""

import os
import subprocess
import sys
import tempfile
import time
from typing import Callable, NamedTuple, Optional

from tests.ui_windows.desktop_checks import (check_dpi_scaling, check_long_path, check_task_bar,
                                             undo_desktop_settings)
from tests.ui_windows.form1 import (BS_DEFPUSHBUTTON, BS_TYPEMASK, BUTTON1, ES_AUTOHSCROLL,
                                    ES_MULTILINE, ES_READONLY, ES_WANTRETURN, FRAME, LAYOUT, MEMO1,
                                    MEMO2, MEMO3, NAMES, SCREEN, WS_CAPTION, WS_DISABLED,
                                    WS_EX_CLIENTEDGE, WS_HSCROLL, WS_MAXIMIZEBOX, WS_MINIMIZEBOX,
                                    WS_SYSMENU, WS_TABSTOP, WS_THICKFRAME, WS_VSCROLL,
                                    TForm1Driver)
from tests.ui_windows.wine_session import (TestFailure, TWineSession, check, descendants,
                                           exit_code, top_level, wait_for)

CONVERT_ERROR = "'x3' n'est pas une valeur entière correcte."
# The pause between the two halves of a conversion, in seconds.
LISTING_PAUSE = 2.5


def check_window(test):
    form, parts, _ = test.read()
    check(form["rect"] == FRAME, f"Form1's outer rectangle is {form['rect']}, expected {FRAME}")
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
    print(f"ok: Form1 at {FRAME}, resizable, components at their places and settings")


# What a screen reader hears for each component, asked from another process as a
# screen reader asks.
ACCESSIBLE_NAMES = {
    MEMO1: "Valeurs lues puis octets écrits",
    BUTTON1: "Ouvre Fichier config",
    MEMO2: "Notes, à gauche",
    MEMO3: "Notes, à droite",
}


def check_accessible_names(test):
    windows = test.session.windows(accessible_names=True)
    form = test.find_form(windows)
    check(form is not None, "Form1 is gone")
    parts = {window["id"]: window for window in descendants(windows, form)}
    heard = {NAMES[ident]: parts[ident]["accessibleName"] for ident in ACCESSIBLE_NAMES}
    expected = {NAMES[ident]: name for ident, name in ACCESSIBLE_NAMES.items()}
    check(heard == expected, f"a screen reader in another process hears {heard}, expected {expected}")
    print("ok: a screen reader in another process hears the memos' and the button's names")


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
    test.bring_forward()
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
    # Where the tab order left the focus; on a program just started, put there.
    if test.focused() != MEMO2:
        test.bring_forward()
        test.click(MEMO2)
        wait_for("the focus in Memo2", lambda: test.focused() == MEMO2, 5)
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
    # Where typing left the focus, as on a program just started.
    wait_for("the focus in Memo1", lambda: test.focused() == MEMO1, 10)
    test.bring_forward()
    test.key("Tab")  # to Button1
    wait_for("the focus on Button1", lambda: test.focused() == BUTTON1, 5)
    test.key("Return")
    # The dialog's name field is there before the dialog takes its title (seen under load:
    # read with the title '', a moment later 'Open').
    dialog, parts = wait_for("the file dialog after Enter on Button1, with a title", lambda: (
        found := test.file_dialog()) and found[0]["text"] and found, 15)
    form, _, _ = test.read()
    check(form["style"] & WS_DISABLED, "Form1 is not disabled while the file dialog is open")
    check_dialog_placement(test, dialog)
    check(dialog["text"] not in ("Form1", "Octets"), f"the dialog's title is {dialog['text']!r}")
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

        def ticked():
            found = test.file_dialog()
            return found and read_only_box(found[1])["checked"] == 1
        wait_for("the read-only box ticked", ticked, 5)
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


def file_dialog_shown(test):
    """Whether the file dialog is on screen, asked of the X server: reading the windows
    would wait for a pausing program."""
    return test.session.x("xdotool", "search", "--onlyvisible", "--name",
                          f"^{test.dialog_caption}$").returncode == 0


def pause_shots(test, memo1, name):
    """Pictures of Memo1 taken one after the other through the pause, until the second
    dialog shows, without reading the windows (which would wait for the pausing program):
    a loaded machine may draw the listing late in the pause, but draws it."""
    wait_for("the first dialog to close", lambda: not file_dialog_shown(test), 10)
    shots = []
    deadline = time.monotonic() + 15
    while not file_dialog_shown(test) and time.monotonic() < deadline:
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
    check(paused >= LISTING_PAUSE,
          f"the second dialog came {paused:.2f} s after the first, before the pause ended")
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


def check_listing_stays_drawn(test):
    """A window that covers Memo1 during the pause and leaves, as a dialog may that leaves
    the screen late on a busy machine, does not hide the listing for the rest of it."""
    values = os.path.join(test.folder, "covered.txt")
    image = os.path.join(test.folder, "covered.bin")
    with open(values, "wb") as file:
        file.write(b"7 8 9\n")
    memo1 = test.read()[1][MEMO1]["rect"]
    test.click_button1()
    test.choose_in_dialog(values, wait_until_closed=False)
    left, top, width, height = memo1
    cover = subprocess.Popen(["xmessage", "-geometry", f"{width}x{height}+{left}+{top}",
                              "recouvre Memo1"], env=test.session.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("a window over Memo1", lambda: test.session.x(
            "xdotool", "search", "--onlyvisible", "--name", "^xmessage$").returncode == 0, 10)
    finally:
        cover.kill()
        cover.wait()
    shots = pause_shots(test, memo1, "uncovered")
    test.choose_in_dialog(image)
    wait_for("the byte image of 7 8 9", lambda: content(image) == b"\x07\x08\x09", 10)
    wait_for("Memo1 listing 7, 8, 9", lambda: test.memo_text(MEMO1) == "7\r\n8\r\n9", 5)
    end_shot = test.screenshot(memo1, "uncovered-end.png")
    differences = [test.session.x("compare", "-metric", "AE", shot, end_shot, "null:")
                   .stderr.decode().strip() for shot in shots]
    check("0" in differences, "Memo1 stayed hidden for the rest of the pause by a window that "
          f"left it: {len(shots)} pictures, differing by {differences} pixels")
    print("ok: a window that covers Memo1 during the pause and leaves does not hide the listing")


def check_error_box(test):
    bad = os.path.join(test.folder, "bad.txt")
    with open(bad, "wb") as file:
        file.write(b"1 2 x3")
    test.click_button1()
    # That no pause goes before the box is the shared command's to show (its table of
    # steps); here the real program shows the box.
    test.choose_in_dialog(bad)
    box, parts = wait_for("the error box", test.error_box, 15)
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
          "Form1 disabled meanwhile, Memo1 keeps 1 and 2")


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
    test.end_with_alt_f4()
    print("ok: Alt+F4 ends the program with exit code 0")


class TCheck(NamedTuple):
    name: str
    # Takes the driver of the running program; or, for a check of the desktop, which
    # starts the program itself, the session and the program's path.
    run: Callable
    # None: the check runs on the program as any check before it left it. Else it needs
    # a program on which nothing ran before it but these checks (or checks that only
    # read it): another is started.
    after: Optional[tuple] = None
    desktop: bool = False


# Checks that only read the program, and leave it as it was.
READING = ("window", "accessible_names", "icon_and_task_bar")

CHECKS = [
    TCheck("window", check_window, after=()),
    TCheck("accessible_names", check_accessible_names),
    TCheck("icon_and_task_bar", check_icon_and_task_bar),
    TCheck("focus_and_tab_order", check_focus_and_tab_order, after=()),
    TCheck("typing", check_typing, after=("focus_and_tab_order",)),
    TCheck("cancel_first", check_cancel_first, after=("focus_and_tab_order", "typing")),
    TCheck("conversions", check_conversions),
    TCheck("listing_stays_drawn", check_listing_stays_drawn),
    TCheck("error_box", check_error_box),
    TCheck("long_path", check_long_path),
    TCheck("scrolling", check_scrolling),
    TCheck("alt_f4", check_alt_f4),
    TCheck("dpi_scaling", check_dpi_scaling, desktop=True),
    TCheck("task_bar", check_task_bar, desktop=True),
]


def chosen_checks(names):
    unknown = [name for name in names if name not in {entry.name for entry in CHECKS}]
    if unknown:
        raise SystemExit(f"unknown checks {unknown}; the checks are: "
                         f"{' '.join(entry.name for entry in CHECKS)}")
    return [entry for entry in CHECKS if not names or entry.name in names]


class TRunner:
    """Runs the checks on one session, each on a program in the state it needs, and
    keeps going after a check fails: the program it left is ended and another started
    for the next."""
    def __init__(self, session, program, folder):
        self.session = session
        self.program = program
        self.folder = folder
        self.test = None
        # The checks that changed the running program, in turn.
        self.ran = []

    def program_running(self):
        return self.test is not None and self.test.process.poll() is None

    def end_program(self):
        """Ends whatever Windows program a check left running, and waits till its Form1
        is gone."""
        self.session.stop_windows_programs()
        self.test = None
        wait_for("every Form1 to go", lambda: not top_level(self.session.windows(), "Form1"), 15)

    def driver_for(self, entry):
        fits = entry.after is None or all(name in entry.after for name in self.ran)
        if not self.program_running() or not fits:
            if self.test is not None:
                self.end_program()
            self.test = TForm1Driver(self.session, self.program, self.folder)
            self.ran = []
        return self.test

    def run(self, entry):
        if entry.desktop:
            if self.test is not None:
                self.end_program()
            entry.run(self.session, self.program)
            return
        test = self.driver_for(entry)
        if entry.name not in READING:
            self.ran.append(entry.name)
        entry.run(test)

    def after_failure(self):
        self.end_program()


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(entry.name for entry in CHECKS))
        return 0
    program = sys.argv[1]
    names = sys.argv[2:] or os.environ.get("OCTETS_END_TO_END_CHECKS", "").replace(",", " ").split()
    checks = chosen_checks(names)
    session = TWineSession(os.environ["OCTETS_WINEPREFIX"])
    failed = []
    try:
        if undo_desktop_settings(session):
            session.restart_wine()
        with tempfile.TemporaryDirectory(prefix="octets-e2e-") as folder:
            runner = TRunner(session, program, folder)
            for entry in checks:
                print(f"-- {entry.name}", flush=True)
                gone = session.x_server_gone()
                if gone:
                    failed.append(entry.name)
                    print(f"FAILED: {entry.name}: not run: {gone}", file=sys.stderr)
                    continue
                try:
                    runner.run(entry)
                except TestFailure as failure:
                    failed.append(entry.name)
                    print(f"FAILED: {entry.name}: {failure}", file=sys.stderr, flush=True)
                    try:
                        runner.after_failure()
                    except TestFailure as stuck:
                        print(f"(ending the program after it: {stuck})", file=sys.stderr)
    finally:
        session.close()
    return closing_line(failed, len(checks), "checks")


def closing_line(failed, count, kind):
    """Says how the `count` checks or rows (`kind`) went, those `failed` by name, and
    gives the exit code."""
    if failed:
        print(f"FAILED: {len(failed)} of {count} {kind}: {' '.join(failed)}", file=sys.stderr)
        return 1
    print(f"all {count} {kind} passed")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
