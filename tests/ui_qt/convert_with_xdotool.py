#!/usr/bin/env python3
"""Converts a value list with the real program on a private X server, driven with
xdotool as a person would: click the button, type the list's path, Enter, wait through
the pause for the second dialog, Enter on the pre-filled path (the list itself). Then
checks the bytes written and Memo1's text, copied with Ctrl+A Ctrl+C. Also checks where
the dialog stands on the screen, and that input given during the pause (typing into
Memo2, Return, Escape, clicking the button) is not handled.
    convert_with_xdotool.py path/to/octets
"""

import os
import subprocess
import sys

from tests.ui_qt.qt_session import (FILE_DIALOG, TQtSession, check, exit_code, form1_design,
                                    wait_for)


def content(path):
    with open(path, "rb") as file:
        return file.read()


def check_dialog_frame(session, which):
    """Each opening's frame is centred across the screen and one third of the way down it."""
    dialog = session.visible_windows(FILE_DIALOG)[0]
    left, top, width, height = session.frame_geometry(dialog)
    screen_width, screen_height = form1_design.SCREEN
    expected = [(screen_width - width) // 2, (screen_height - height) // 3, width, height]
    check([left, top, width, height] == expected,
          f"the {which} dialog's frame is {[left, top, width, height]}, expected {expected}")


def main():
    with TQtSession(tools=("xclip",)) as session:
        def clipboard(text=None):
            if text is not None:
                subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(),
                               env=session.env, timeout=10, check=True)
                return None
            try:
                return session.x("xclip", "-o", "-selection", "clipboard",
                                 timeout=2).stdout.decode()
            except subprocess.TimeoutExpired:
                return None

        values = os.path.join(session.scratch, "values.txt")
        with open(values, "w") as file:
            file.write("10 20 30\n")

        # Nothing moves the focus: the window manager gives it to the new window, and a
        # click on a window is what a person does to reach it.
        app, window = session.start_program(sys.argv[1:2])

        session.click_in(window, "Button1")
        wait_for("the first file dialog to open", session.file_dialog_visible, 10)
        check_dialog_frame(session, "first")
        session.answer_file_dialog(values)

        # During the pause: type into Memo2, press Return and Escape, click the button. None
        # may be handled, now or once the pause is over: a Return kept for later would
        # confirm the second dialog before the user saw it, and write the image over the list.
        clipboard("untouched")
        session.click_in(window, "Memo2")
        session.xdotool("type", "--delay", "10", "typed")
        session.xdotool("key", "Return", "Escape")
        session.click_in(window, "Button1")
        check(not session.file_dialog_visible(),
              "the second dialog was open before the input meant for the pause was given")

        # The second dialog comes after the pause, pre-filled with the list's own path, and
        # waits for the user: the list is unchanged until it is confirmed.
        wait_for("the second file dialog to open", session.file_dialog_visible, 10)
        check_dialog_frame(session, "second")
        wait_for("the second file dialog to take the focus", session.file_dialog_focused, 10)
        name = os.path.basename(values)
        wait_for(f"the second dialog's name field to show {name}",
                 lambda: session.focused_field_text() == name, 5,
                 seen=lambda: repr(session.focused_field_text()))
        check(content(values) == b"10 20 30\n",
              f"the list holds {content(values)!r} before the second dialog was confirmed")
        session.answer_file_dialog()

        # The dialog is hidden before the program has left it: under load its file dialog
        # was still being taken down, and the file not yet written, 5 s later.
        wait_for("the file to hold 0A 14 1E", lambda: content(values) == b"\x0a\x14\x1e", 30,
                 seen=lambda: content(values).hex(" ").upper())

        # Memo2 must hold only what is typed now, a marker, read back through the
        # clipboard. Input is handled in the order it came: once the copy has reached the
        # clipboard, the click given during the pause has been handled too; had it opened
        # a third dialog, that modal dialog would have taken the marker and the copy.
        session.click_in(window, "Memo2")
        session.xdotool("type", "z")
        session.xdotool("key", "ctrl+a", "ctrl+c")
        memo2 = wait_for("Ctrl+C in Memo2 to reach the clipboard",
                         lambda: (text := clipboard()) not in (None, "untouched") and text, 5)
        check(memo2 == "z", f"Memo2 holds {memo2!r}, expected only the marker z typed after the run")
        check(not session.file_dialog_visible(), "a click during the pause opened a third dialog")

        session.click_in(window, "Memo1")
        session.xdotool("key", "ctrl+a", "ctrl+c")
        wait_for("Memo1's 10, 20, 30 on three lines on the clipboard",
                 lambda: clipboard() == "10\n20\n30", 5, seen=lambda: repr(clipboard()))

        session.end_with_alt_f4(app)
        print("converted 10 20 30 into 0A 14 1E over the input, Memo1 listed them, exit code 0")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
