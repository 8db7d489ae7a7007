#!/usr/bin/env python3
"""Keys given before the second file dialog is on the screen never reach it: it opens
pre-filled with the list's own path, so one Return there writes the image over the list.
The real program on a private X server, driven with xdotool as a person would, with the
X server's key repeat on, as Xvfb has it. One program runs every row, after a whole
conversion and a run whose error box was closed with Return. Each row confirms the
first dialog (with Return or with its Open button), gives its keys before the second
dialog is mapped (checked), then checks that the list is unchanged and the second dialog
stands on the screen with the list's name, and that one Return from the user now writes
the image.
    keys_before_the_second_dialog.py path/to/octets (Return | Open)
"""

import os
import sys
import time

from tests.support.x_session import failure
from tests.ui_qt.qt_session import FILE_DIALOG, TQtSession, check, exit_code, wait_for

LIST = b"10 20 30\n"
IMAGE = b"\x0a\x14\x1e"
# The file dialog's button that confirms it, in each language the tests meet.
OPEN_BUTTON = ("Open", "Ouvrir")

# What a row gives during the pause, as xdotool's arguments, run one after the other.
DURING_PAUSE = {
    "Return": [["key", "Return"]],
    "text then Return": [["type", "qqq"], ["key", "Return"]],
    "Escape": [["key", "Escape"]],
}

# q pressed as the pause ends, and whether the second dialog is on screen asked in the
# same connection to the X server, which handles the two in that order: a dialog not yet
# mapped then was mapped after the key went down. One that was is the user's key, and
# the row is given again.
EDGE = "q at the pause's end"

# (name, seconds into the pause, what is given then, or how long Return is held down
# from then on). Row 1 is what a user met: a Return 0.8 s into the pause.
ROWS = [
    *((f"{what} {when} s into the pause", when, what, None)
      for when in (0.8, 0.2, 1.0) for what in (*DURING_PAUSE, "a click on Button1")),
    # Row 2: its repeats go on after the pause, when the second dialog opens.
    ("Return held 2.8 s", 0, "Return held", 2.8),
    ("Return held 3.5 s", 0, "Return held", 3.5),
    # Between the pause's end and the second dialog's mapping: under Wine a key there
    # went into the dialog's name field (tools/pause_key_probe.py).
    ("q as the pause ends", 2.52, EDGE, None),
]
# Tries of the EDGE row, each 50 ms earlier, while its key comes after the mapping.
EDGE_TRIES = 5


def content(path):
    with open(path, "rb") as file:
        return file.read()


def main():
    program, confirm = sys.argv[1], sys.argv[2]
    with TQtSession() as session:
        folder = session.scratch
        values = os.path.join(folder, "list.txt")
        name = os.path.basename(values)
        app, window = session.start_program([program])

        def name_field_shows(expected, what):
            wait_for(f"the {what} dialog to take the focus", session.file_dialog_focused, 10)
            wait_for(f"the {what} dialog's name field to show {expected}",
                     lambda: session.focused_field_text() == expected, 5,
                     seen=lambda: repr(session.focused_field_text()))

        # Earlier runs: a whole conversion of the list over itself, then the list
        # malformed, whose error box is closed with Return; each opens with the list's
        # path, and so does each row's first dialog.
        with open(values, "wb") as file:
            file.write(b"1 2 3\n")
        session.click_in(window, "Button1")
        session.answer_file_dialog(values)
        session.answer_file_dialog()
        wait_for("the earlier list to become its image", lambda: content(values) == b"\1\2\3", 10)
        with open(values, "wb") as file:
            file.write(b"1 2 x\n")
        session.click_in(window, "Button1")
        wait_for("the first file dialog to open", session.file_dialog_visible, 10)
        name_field_shows(name, "first")
        session.xdotool("key", "Return")
        box = wait_for("the error box", lambda: session.visible_windows("^octets$"), 10)[0]
        wait_for("the error box to take the focus", lambda: session.focused_window() == box, 10)
        session.xdotool("key", "Return")
        wait_for("the error box to close", lambda: not session.visible_windows("^octets$"), 5)

        for title, when, what, held in ROWS:
            for attempt in range(EDGE_TRIES if what == EDGE else 1):
                print(f"row: {title}, the first dialog confirmed with {confirm}", flush=True)
                with open(values, "wb") as file:
                    file.write(LIST)
                session.click_in(window, "Button1")
                wait_for("the first file dialog to open", session.file_dialog_visible, 10)
                name_field_shows(name, "first")

                holding = held is not None and confirm == "Return"
                if holding:
                    session.xdotool("keydown", "Return")
                elif confirm == "Return":
                    session.xdotool("key", "Return")
                else:
                    session.click_dialog_button(OPEN_BUTTON)
                wait_for("the first dialog to close", lambda: not session.file_dialog_visible(), 5)
                time.sleep(max(0.0, when - 0.05 * attempt))
                if held is not None:
                    if not holding:
                        session.xdotool("keydown", "Return")
                    check(not session.file_dialog_visible(),
                          "the second dialog was on the screen before Return went down")
                    time.sleep(held)
                    mapped_while_held = session.file_dialog_visible()
                    session.xdotool("keyup", "Return")
                    print("  the second dialog was "
                          f"{'' if mapped_while_held else 'not yet '}on the screen when Return "
                          "came up", flush=True)
                elif what == EDGE:
                    asked = session.x("xdotool", "keydown", "q", "search", "--onlyvisible",
                                      "--name", FILE_DIALOG)
                    session.xdotool("keyup", "q")
                    if asked.returncode == 0:
                        print("  q went down after the second dialog was mapped "
                              f"(try {attempt + 1}); the dialog cancelled", flush=True)
                        wait_for("the second dialog to take the focus", session.file_dialog_focused,
                                 10)
                        session.xdotool("key", "Escape")
                        wait_for("the second dialog to close",
                                 lambda: not session.file_dialog_visible(), 5)
                        continue
                elif what in DURING_PAUSE:
                    for keys in DURING_PAUSE[what]:
                        session.xdotool(*keys)
                    check(not session.file_dialog_visible(),
                          f"the second dialog was on the screen before {what} was given")
                else:
                    session.click_in(window, "Button1")
                    check(not session.file_dialog_visible(),
                          "the second dialog was on the screen before Button1 was clicked")

                wait_for("the second file dialog to open", session.file_dialog_visible, 10)
                name_field_shows(name, "second")
                check(content(values) == LIST,
                      f"the list holds {content(values).hex(' ')} before the user confirmed the "
                      "second dialog")
                left = sorted(set(os.listdir(folder)) - {"list.txt", "home", "runtime",
                                                         "xvfb.log", "openbox.log"})
                check(not left,
                      f"files written before the user confirmed the second dialog: {left}")

                session.xdotool("key", "Return")
                wait_for("the list to become its image 0A 14 1E",
                         lambda: content(values) == IMAGE, 10,
                         seen=lambda: content(values).hex(" ").upper())
                wait_for("the second dialog to close", lambda: not session.file_dialog_visible(), 5)
                break
            else:
                raise failure(f"{title}: in {EDGE_TRIES} tries, q never went down before the "
                              "second dialog was mapped")

        # A name typed in the second dialog takes the place of the pre-filled one.
        with open(values, "wb") as file:
            file.write(LIST)
        session.click_in(window, "Button1")
        session.answer_file_dialog()
        wait_for("the second file dialog to open", session.file_dialog_visible, 10)
        name_field_shows(name, "second")
        session.xdotool("type", "--delay", "10", "typed.bin")
        session.xdotool("key", "Return")
        typed = os.path.join(folder, "typed.bin")
        wait_for("the image in typed.bin", lambda: os.path.exists(typed) and content(typed) == IMAGE,
                 10, seen=lambda: sorted(os.listdir(folder)))
        check(content(values) == LIST, "the list was written over with a name typed")

        session.click_in(window, "Memo1")
        session.end_with_alt_f4(app)
        print(f"{len(ROWS)} rows, the first dialog confirmed with {confirm}: no key given "
              "before the second dialog reached it, and one Return after wrote the image")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
