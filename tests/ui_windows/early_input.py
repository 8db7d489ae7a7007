#!/usr/bin/env python3
"""Drives Octets.exe under Wine through the pause between the two halves of a
conversion, as a person would, one row of a table after another on one program that
has already run a whole conversion and shown the error box: a key or a click given
during the pause, or a Return held through its end, never answers the second dialog,
which opens pre-filled with the list's own path, so that one Return there writes the
image over the list; nor does a Return held down as the error box comes up close it
before the user has seen it.
    early_input.py path/to/Octets.exe [ROW...]
Runs the ROWs named (see ROWS), or else every one. For each row: the first dialog is
confirmed (by Return or by its Open button), the row's input is given once the dialog
has left the screen and while the second is not yet on it (checked first), then the
list must be unchanged, nothing written beside it, the second dialog on screen with the
list's name, and one Return from the user must write the image, after which no other
run may start. The error box rows confirm a malformed list with a Return held down: once
it is up, the box must be on screen with its text and Memo1 with the values before the
fault, and one Return from the user must close it. Nobody moves the focus: keys go
where the X server sends them.
"""

import os
import sys
import tempfile
import time
from typing import NamedTuple

from tests.ui_windows.end_to_end import (CONVERT_ERROR, check_error_box, closing_line, content,
                                         convert, file_dialog_shown)
from tests.ui_windows.form1 import BUTTON1, MEMO1, MEMO2, TForm1Driver
from tests.ui_windows.wine_session import (TestFailure, TWineSession, check, exit_code, failure,
                                           top_level, wait_for)

LISTED = b"7 8 9\n"
IMAGE = b"\x07\x08\x09"
MALFORMED = b"1 2 x3"
LISTED_BEFORE_FAULT = "1\r\n2"


class TRow(NamedTuple):
    name: str
    # How the first dialog is confirmed: "Return", or "Open", a click on its button.
    confirm: str
    # What is given during the pause: "Return", "text" (qqq then Return), "Escape",
    # "click" (on Button1), "hold" (the confirming Return held down), or "edge" (q as
    # the pause ends, before the second dialog is mapped).
    given: str
    # Seconds after the first dialog was confirmed: when the input is given, or for
    # "hold", when the Return held since then is released (the pause lasts 2.5 s).
    at: float


def rows():
    table = []
    # The same input at three moments of the pause, the first dialog confirmed each way.
    for index, given in enumerate(("Return", "text", "Escape", "click")):
        for moment, at in enumerate((0.2, 0.8, 1.0)):
            confirm = "Return" if (index + moment) % 2 == 0 else "Open"
            table.append(TRow(f"{given.lower()}_at_{at}_after_{confirm.lower()}", confirm,
                              given, at))
    table += [TRow("return_held_2.8", "Return", "hold", 2.8),
              TRow("return_held_3.5", "Return", "hold", 3.5)]
    # Between the pause's end, where the input given in it is dropped, and the second
    # dialog's mapping lie some 50 to 100 ms; a key there went to Form1's window, and the
    # dialog's own loop took it into its name field (tools/pause_key_probe.py).
    table += [TRow("q_as_the_pause_ends", "Return", "edge", 2.52)]
    # A malformed list: the error box comes up at once, while the Return that confirmed
    # the first dialog may still be held.
    table += [TRow(f"error_box_return_held_{at}", "Return", "box", at) for at in (1.0, 2.8, 3.5)]
    return table


ROWS = rows()


def confirm_first_dialog(test, path, row):
    """Types the list's path into the first dialog and confirms it as the row says;
    returns when it was confirmed."""
    if row.confirm == "Open":
        return test.choose_in_dialog(path, wait_until_closed=False, with_button=True)
    if row.given in ("hold", "box"):
        return test.choose_in_dialog(path, wait_until_closed=False, held=True)
    return test.choose_in_dialog(path, wait_until_closed=False)


def give(test, row, button1):
    if row.given == "Return":
        test.key("Return")
    elif row.given == "text":
        test.type("qqq")
        test.key("Return")
    elif row.given == "Escape":
        test.key("Escape")
    elif row.given == "click":
        test.click_at(button1)


def run_box_row(test, row, folder):
    """The error box stays on screen through the Return held since the first dialog,
    with its text; one Return from the user closes it, and Memo1 keeps what it listed."""
    path = os.path.join(folder, f"{row.name}.txt")
    with open(path, "wb") as file:
        file.write(MALFORMED)
    test.click_button1()
    confirmed = confirm_first_dialog(test, path, row)
    try:
        time.sleep(max(0.0, confirmed + row.at - time.monotonic()))
    finally:
        test.session.xdotool("keyup", "Return")
    box, parts = wait_for("the error box, once the held Return came up", test.error_box, 10)
    texts = [part["text"] for part in parts if part["class"].lower() == "static" and part["text"]]
    check(texts == [CONVERT_ERROR], f"the error box says {texts}")
    check(test.memo_text(MEMO1) == LISTED_BEFORE_FAULT,
          f"Memo1 holds {test.memo_text(MEMO1)!r} under the error box")
    test.wait_for_dialog_focus(box)
    check(test.error_box(), "the error box closed before the user's Return")
    test.key("Return")
    wait_for("the error box to close at the user's Return", lambda: not test.error_box(), 10)
    test.wait_for_form_focus()
    check(not test.dialog(), "another run started after the error box")
    check(test.memo_text(MEMO1) == LISTED_BEFORE_FAULT,
          f"Memo1 holds {test.memo_text(MEMO1)!r} after the error box")
    print(f"ok: {row.name}: the error box stood through the held Return with its text, "
          "and the user's Return closed it; Memo1 kept its lines", flush=True)


class TMissedTheEdge(Exception):
    """The key of an "edge" row went down after the second dialog was mapped: it was the
    user's, and the row must be given again, a little earlier."""


def press_at_the_edge(test):
    """Presses q and asks whether the second dialog is on screen, both in one connection
    to the X server, which handles them in that order: a dialog not yet mapped then was
    mapped after the key went down."""
    asked = test.session.x("xdotool", "keydown", "q", "search", "--onlyvisible", "--name",
                           f"^{test.dialog_caption}$")
    test.session.xdotool("keyup", "q")
    if asked.returncode == 0:
        raise TMissedTheEdge()


def run_edge_row(test, row, folder):
    """An "edge" row, given again up to five times, each 20 ms earlier, while its key
    comes after the second dialog's mapping; a missed try ends with Escape, by which the
    user gives up the image."""
    for attempt in range(5):
        try:
            return run_row(test, row._replace(at=row.at - 0.02 * attempt), folder)
        except TMissedTheEdge:
            print(f"{row.name}: q went down after the second dialog was mapped "
                  f"(try {attempt + 1}); the dialog cancelled", flush=True)
            dialog, _ = wait_for("the second file dialog", test.file_dialog, 15)
            test.wait_for_dialog_focus(dialog)
            test.key("Escape")
            wait_for("the second file dialog to close", lambda: not test.file_dialog(), 10)
            test.wait_for_form_focus()
    raise failure(f"{row.name}: in five tries, q never went down before the second dialog "
                  "was mapped")


def run_row(test, row, folder):
    if row.given == "box":
        return run_box_row(test, row, folder)
    path = os.path.join(folder, f"{row.name}.txt")
    with open(path, "wb") as file:
        file.write(LISTED)
    button1 = test.read()[1][BUTTON1]["rect"]
    test.click_button1()
    files = sorted(os.listdir(folder))
    confirmed = confirm_first_dialog(test, path, row)
    try:
        if row.given == "hold":
            # The Return went down in the first dialog: held while neither dialog is on
            # screen, it went down before the second was.
            wait_for("the first dialog to close, the Return held",
                     lambda: not file_dialog_shown(test), 10)
            time.sleep(max(0.0, confirmed + row.at - time.monotonic()))
        else:
            wait_for("the first dialog to close", lambda: not file_dialog_shown(test), 10)
            time.sleep(max(0.0, confirmed + row.at - time.monotonic()))
            if row.given == "edge":
                press_at_the_edge(test)
            else:
                check(not file_dialog_shown(test),
                      f"the second dialog was on screen {time.monotonic() - confirmed:.2f} s "
                      "after the first was confirmed, before the row's input was given")
                give(test, row, button1)
    finally:
        if row.given == "hold":
            test.session.xdotool("keyup", "Return")
    dialog, parts = wait_for("the second file dialog", test.file_dialog, 15)
    prefilled = test.name_field_text()
    check(content(path) == LISTED,
          f"the list holds {content(path)!r} before the second dialog was answered")
    check(sorted(os.listdir(folder)) == files,
          f"the folder holds {sorted(os.listdir(folder))}, expected {files}")
    check(prefilled == os.path.basename(path),
          f"the second dialog's name field shows {prefilled!r}, expected "
          f"{os.path.basename(path)!r}")
    # The user's own Return, once the dialog has the keyboard.
    test.wait_for_dialog_focus(dialog)
    test.key("Return")
    wait_for("the byte image over the list", lambda: content(path) == IMAGE, 10,
             seen=lambda: repr(content(path)))
    wait_for("the second file dialog to close", lambda: not test.file_dialog(), 10)
    test.wait_for_form_focus()
    check(not test.dialog(), "another run started after the image was written")
    print(f"ok: {row.name}: the list unchanged until the user's Return in the second dialog, "
          "which showed its name; then the image written, and nothing more", flush=True)


def start(session, program, folder):
    """The program, after one whole conversion and a run ended by the error box, closed
    with Return: the state in which a key given during the pause was first seen to
    reach the second dialog."""
    test = TForm1Driver(session, program, folder)
    # A window that opens on a busy machine may come up without the keyboard; a person
    # clicks into it before working.
    test.click(MEMO2)
    values = os.path.join(folder, "values.txt")
    with open(values, "wb") as file:
        file.write(b"10 20 30\n")
    convert(test, values, values)
    wait_for("the first byte image", lambda: content(values) == b"\x0a\x14\x1e", 10)
    check_error_box(test)
    return test


def main():
    program = sys.argv[1]
    names = sys.argv[2:]
    unknown = [name for name in names if name not in {row.name for row in ROWS}]
    if unknown:
        raise SystemExit(f"unknown rows {unknown}; the rows are: "
                         f"{' '.join(row.name for row in ROWS)}")
    chosen = [row for row in ROWS if not names or row.name in names]
    session = TWineSession(os.environ["OCTETS_WINEPREFIX"])
    failed = []
    try:
        with tempfile.TemporaryDirectory(prefix="octets-early-input-") as folder:
            test = None
            for row in chosen:
                print(f"-- {row.name}", flush=True)
                try:
                    if test is None:
                        test = start(session, program, folder)
                    (run_edge_row if row.given == "edge" else run_row)(test, row, folder)
                except TestFailure as failure:
                    failed.append(row.name)
                    print(f"FAILED: {row.name}: {failure}", file=sys.stderr, flush=True)
                    # The next row gets a program in a known state.
                    session.stop_windows_programs()
                    test = None
                    wait_for("every Form1 to go",
                             lambda: not top_level(session.windows(), "Form1"), 15)
    finally:
        session.close()
    return closing_line(failed, len(chosen), "rows")


if __name__ == "__main__":
    sys.exit(exit_code(main))
