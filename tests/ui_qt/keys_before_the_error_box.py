#!/usr/bin/env python3
"""A key held down since before the error box is on the screen never closes it: the box
comes up the moment the first dialog has confirmed a malformed list, while the Return
that confirmed it may still be held, and that key's repeats would close the box before
the user has read why the conversion stopped. The real program on a private X server,
driven with xdotool as a person would, with the X server's key repeat on, as Xvfb has
it. One program runs every row: the first dialog is confirmed with a Return held down
for the row's time; once it is up, the box must stand on the screen with its text, and
one Return from the user must close it, Memo1 keeping the values listed before the
malformed one.
    keys_before_the_error_box.py path/to/octets [SECONDS...]
Runs the rows of the hold times given, or else every one (see HELD).
"""

import os
import sys
import time

from tests.ui_qt.qt_session import TQtSession, check, exit_code, wait_for

MALFORMED = b"10 20 x3\n"
BOX_TEXT = "'x3' n'est pas une valeur enti\u00e8re correcte."
MEMO1 = "Valeurs lues puis octets \u00e9crits"
LISTED = "10\\n20"
# How long the confirming Return is held down, in seconds: past the X server's first
# repeat, and through as long as the pause of a run that went on would last.
HELD = (1.0, 2.8, 3.5)


def main():
    program = sys.argv[1]
    held_times = [float(seconds) for seconds in sys.argv[2:]] or HELD
    with TQtSession() as session:
        values = os.path.join(session.scratch, "list.txt")
        with open(values, "wb") as file:
            file.write(MALFORMED)
        app, window = session.start_program([program])

        def read(role, name=None):
            """The names and texts of the program's objects of `role` (and `name`, unless
            None), as a screen reader reads them."""
            tree = session.accessible_tree("octets", details=True) or ""
            fields = [line.strip().split("\t") for line in tree.splitlines()]
            return [line[1:3] for line in fields
                    if len(line) > 2 and line[0] == role and (name is None or line[1] == name)]

        first = True
        for held in held_times:
            print(f"row: the first dialog confirmed with Return held {held} s", flush=True)
            session.click_in(window, "Button1")
            wait_for("the file dialog to open", session.file_dialog_visible, 10)
            wait_for("the file dialog to take the focus", session.file_dialog_focused, 10)
            if first:
                session.type_into_name_field(values)
                first = False
            wait_for("the name field to show the list's name",
                     lambda: session.focused_field_text() in (values, os.path.basename(values)), 5,
                     seen=lambda: repr(session.focused_field_text()))
            session.xdotool("keydown", "Return")
            pressed = time.monotonic()
            try:
                wait_for("the first dialog to close", lambda: not session.file_dialog_visible(), 5)
                time.sleep(max(0.0, pressed + held - time.monotonic()))
                up_on_screen = bool(session.visible_windows("^octets$"))
            finally:
                session.xdotool("keyup", "Return")
            print(f"  the error box was {'' if up_on_screen else 'not '}on the screen when "
                  "Return came up", flush=True)
            box = wait_for("the error box on the screen after Return came up",
                           lambda: session.visible_windows("^octets$"), 10)[0]
            labels = wait_for("the error box's text", lambda: read("label"), 10)
            check(any(BOX_TEXT in label for label in labels),
                  f"the error box says {labels}, expected {BOX_TEXT!r}")
            check(session.visible_windows("^octets$"),
                  "the error box closed before the user answered it")
            wait_for("the error box to take the focus", lambda: session.focused_window() == box, 10)
            session.xdotool("key", "Return")
            wait_for("the error box to close at the user's Return",
                     lambda: not session.visible_windows("^octets$"), 5)
            check(not session.file_dialog_visible(), "another run started after the error box")
            memo = [text for _, text in read("text", MEMO1)]
            check(memo == [LISTED], f"Memo1 holds {memo}, expected {[LISTED]}")

        session.click_in(window, "Memo1")
        session.end_with_alt_f4(app)
        print(f"{len(held_times)} rows: the error box stayed on the screen through a Return "
              f"held {', '.join(str(held) for held in held_times)} s, and one Return after "
              "closed it")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
