#!/usr/bin/env python3
"""Reads a value list from a slow share (tests/support/held_read_fs.py, whose reads wait
until the test lets them go) with the real program on a private X server, driven as a
person would, the rows of ROWS one after the other in one program. While the read is
held, Form1 comes to stand on the screen as it stood at rest, none of the closed dialog's
remains in it and, in the second row, what another program's message uncovered drawn
again; the pointer over it is the busy one. Then the read goes on: the second dialog
opens, Escape closes it, the normal pointer is back and the list is unchanged.
    slow_share.py path/to/octets
"""

import os
import re
import shutil
import sys
import time

from tests.support import form1_design
from tests.support.x_session import SYSTEM_PYTHON, failure
from tests.ui_qt.qt_session import TQtSession, check, exit_code, wait_for

HELD_READ_FS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                            "support", "held_read_fs.py")
VALUES = b"10 20 30\n"
# How long Form1 is given, the read held, to stand on the screen as it should.
DRAWN_WITHIN = 15


def spanning(first, second):
    """The client area's rectangle from the top left of the component `first` to the
    bottom right of `second`: left, top, width, height."""
    left, top, _, _ = form1_design.COMPONENTS[first]
    right_left, bottom_top, width, height = form1_design.COMPONENTS[second]
    return left, top, right_left + width - left, bottom_top + height - top


# Memo2, Memo3 and what lies between: the dialog covers them, and neither memo holds the
# focus or a caret, before the run or during it.
UNDER_THE_DIALOG = spanning("Memo2", "Memo3")
# Where another program's message stands in the client area: over Memo3, clear of
# Button1, which holds the focus once it is clicked.
MESSAGE_AT = (200, 80)


class TSlowShare:
    """The program, the held share it reads from, and the pictures of Form1."""

    def __init__(self, session, share, held, go):
        self.session = session
        self.share = share
        self.held = held
        self.go = go
        self.app, self.window = session.start_program([sys.argv[1]])

    def rest_the_pointer(self):
        """Moves the pointer onto Memo3, where the busy pointer is told from the other."""
        x, y = form1_design.inside("Memo3")
        self.session.xdotool("mousemove", "--window", self.window, str(x), str(y))

    def picture(self, name):
        """A picture of Form1's client area as the screen shows it, whatever covers it."""
        path = os.path.join(self.session.scratch, name)
        taken = self.session.x("import", "-window", self.window, path)
        check(taken.returncode == 0, f"no picture of Form1 ({name}): {taken.stderr.decode()}")
        return path

    def differing(self, first, second, region):
        """How many pixels of `region` (left, top, width, height) differ between two
        pictures."""
        left, top, width, height = region
        crop = f"[{width}x{height}+{left}+{top}]"
        compared = self.session.x("compare", "-metric", "AE", first + crop, second + crop,
                                  "null:")
        said = compared.stderr.decode().strip()
        check(compared.returncode in (0, 1) and re.fullmatch(r"[0-9.e+]+", said),
              f"the pictures could not be compared: {said}")
        return int(float(said))

    def client_area(self):
        """Form1's client area on the screen: left, top, width, height."""
        info = self.session.x("xwininfo", "-id", self.window).stdout.decode()
        return [int(re.search(rf"^\s*{field}:\s+(-?\d+)", info, re.MULTILINE).group(1))
                for field in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                              "Height")]

    def come_to_match(self, rest, region, what, row):
        """Takes pictures of Form1, the read held, until `region` matches `rest`; fails
        with how many pictures it took and how far they were, keeping the first and the
        last."""
        seen = []
        deadline = time.monotonic() + DRAWN_WITHIN
        while not seen or time.monotonic() < deadline:
            seen.append(self.differing(rest, self.picture(f"{row}-{len(seen) + 1}.png"),
                                       region))
            if seen[-1] == 0:
                return
            time.sleep(0.1)
        kept = keep(rest, *(os.path.join(self.session.scratch, f"{row}-{number}.png")
                            for number in sorted({1, len(seen)})))
        raise failure(f"row {row}: waited {DRAWN_WITHIN} s in vain for {what}: the read "
                      f"held, {len(seen)} pictures of Form1, and in each of them pixels of "
                      f"the region {region} differed from Form1 at rest (first {seen[0]}, "
                      f"last {seen[-1]}, fewest {min(seen)}); kept: {', '.join(kept)}")

    def uncover_with_another_window(self, rest, row):
        """Another program shows a message over part of Form1, and the user clicks its
        button: what it covered is to be drawn again."""
        left, top, width, height = self.client_area()
        message, window = self.session.show_message(left + MESSAGE_AT[0], top + MESSAGE_AT[1],
                                                    "Un autre programme vous parle.")
        frame_left, frame_top, frame_width, frame_height = self.session.frame_geometry(window)
        right = min(frame_left + frame_width - left, width)
        bottom = min(frame_top + frame_height - top, height)
        covered = (frame_left - left, frame_top - top, right - (frame_left - left),
                   bottom - (frame_top - top))
        wait_for("the message to stand over Form1", lambda: self.differing(
            rest, self.picture(f"{row}-covered.png"), covered) > 0, 10)
        button_left, button_top, button_width, button_height = self.session.message_button(window)
        x, y = button_left + button_width // 2, button_top + button_height // 2
        self.session.xdotool("mousemove", str(x), str(y), "click", "1")
        wait_for("the message to close", lambda: message.poll() is not None, 10)
        check(message.returncode == 0,
              f"the message closed with exit code {message.returncode}, not by its button")
        self.come_to_match(rest, covered, "the part of Form1 that the message uncovered to "
                                          "be drawn again", row)


def keep(*pictures):
    """Copies `pictures` to the test's output folder; gives their names there."""
    folder = os.environ.get("OCTETS_TEST_OUTPUT")
    if not folder:
        return ["(no output folder)"]
    for picture in pictures:
        shutil.copy(picture, folder)
    return [os.path.join(folder, os.path.basename(picture)) for picture in pictures]


# name, what else happens once the dialog's remains are gone, the read still held
ROWS = (
    ("dialog", None),
    ("uncovered", TSlowShare.uncover_with_another_window),
)


def run_row(test, rest, normal, name, meanwhile):
    print(f"row {name}", file=sys.stderr)
    session = test.session
    list_path = os.path.join(test.share, "values.txt")
    session.click_in(test.window, "Button1")
    session.answer_file_dialog(list_path)
    test.rest_the_pointer()
    wait_for("the program to read the list", lambda: os.path.exists(test.held), 10)
    test.come_to_match(rest, UNDER_THE_DIALOG, "the closed dialog's remains to go", name)
    if meanwhile:
        meanwhile(test, rest, name)
    check(session.pointer_picture() != normal,
          "while the list is read, the pointer over Form1 is the normal one")

    open(test.go, "w").close()
    wait_for("the second file dialog to open", session.file_dialog_visible, 20)
    session.xdotool("key", "Escape")
    wait_for("the second dialog to close", lambda: not session.file_dialog_visible(), 5)
    test.rest_the_pointer()
    wait_for("the normal pointer over Form1 once the run is over",
             lambda: session.pointer_picture() == normal, 5)
    with open(list_path, "rb") as values:
        check(values.read() == VALUES, "the list changed")
    # The next run's read is held again.
    os.remove(test.go)
    os.remove(test.held)


def main():
    with TQtSession(tools=("compare", "xmessage")) as session:
        backing = os.path.join(session.scratch, "backing")
        share = os.path.join(session.scratch, "share")
        held = os.path.join(session.scratch, "held")
        go = os.path.join(session.scratch, "go")
        os.mkdir(backing)
        os.mkdir(share)
        with open(os.path.join(backing, "values.txt"), "wb") as file:
            file.write(VALUES)
        session.start([SYSTEM_PYTHON, HELD_READ_FS, backing, share, held, go])
        try:
            wait_for("the held share", lambda: os.path.exists(os.path.join(share, "values.txt")),
                     10)
            test = TSlowShare(session, share, held, go)
            test.rest_the_pointer()
            normal = session.pointer_picture()
            # Form1 as it first shows, nothing over it.
            rest = test.picture("rest.png")
            for name, meanwhile in ROWS:
                run_row(test, rest, normal, name, meanwhile)
            session.click_in(test.window, "Memo1")
            session.end_with_alt_f4(test.app)
        finally:
            # A read still held when a check failed goes on, so that nothing waits on it.
            open(go, "w").close()
    print("while the list was held on the slow share, Form1 came to stand as at rest, the "
          "closed dialog's remains gone and what another window uncovered drawn again, "
          "and the pointer was the busy one; the normal one after")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
