#!/usr/bin/env python3
"""Drives Octets.exe under Wine through conversions of a list on a slow share, as a
person would, one row of a table after another on one program: while the list's first
read is held back, Form1 must stand drawn as it stands at rest where something covered
it, and the pointer over it must show another cursor than at rest; once the run is
over, the cursor at rest is back and the list is unchanged.
    slow_share.py path/to/Octets.exe [ROW...]
Runs the ROWs named (see ROWS), or else every one. In "dialog" the part of Form1 that
the first dialog covered must be drawn again; in "message" another program's window
shows up over Form1 while the list is read and the user closes it with a click on its
button: the part it covered must be drawn again before the read is let go.
The share is tests/support/held_read_fs.py, whose reads wait until the test lets them
go, mounted in the test's own mount namespace: it needs root and /dev/fuse, and exits
with 77 (skipped) without them. The pictures of a row that failed stay in the test's
output folder.
"""

import os
import subprocess
import sys
import tempfile
from typing import NamedTuple

from tests.ui_windows.end_to_end import closing_line, content
from tests.ui_windows.form1 import BUTTON1, MEMO2, TForm1Driver
from tests.ui_windows.wine_session import (TestFailure, TWineSession, check, exit_code, top_level,
                                           wait_for)

SKIPPED = 77
HELD_READ_FS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                            "support", "held_read_fs.py")
LISTED = b"7 8 9\n"
# How long Form1 is given to stand drawn again, in seconds.
REDRAWN_WITHIN = 15
# Where the other program's message stands, from the left top corner of Form1's client
# area: over Memo3 and Memo1, clear of Button1.
MESSAGE_AT = (150, 90)
# Where the pointer rests on Form1: its client area's own ground, left of Memo2, clear
# of the message.
POINTER_AT = (20, 130)


class TRow(NamedTuple):
    name: str
    # What covers Form1 before the read is let go: "dialog", the first dialog, which
    # leaves as the read starts; "message", another program's window, shown while the
    # list is read and closed by the user.
    cover: str


ROWS = [TRow("dialog", "dialog"), TRow("message", "message")]


class THeldShare:
    """held_read_fs.py mounted at `mount`, showing `backing`; its reads wait until
    let_go, and again after hold_again."""
    def __init__(self, scratch):
        self.backing = os.path.join(scratch, "backing")
        self.mount = os.path.join(scratch, "share")
        self.held = os.path.join(scratch, "read-held")
        self.go = os.path.join(scratch, "reads-go")
        os.makedirs(self.backing)
        os.makedirs(self.mount)
        self.process = subprocess.Popen(
            ["/usr/bin/python3", HELD_READ_FS, self.backing, self.mount, self.held, self.go],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            wait_for("the held share mounted", lambda: os.path.ismount(self.mount)
                     or self.process.poll() is not None, 15, describe=False)
        except TestFailure:
            self.close()
            raise
        if self.process.poll() is not None:
            raise TestFailure(f"the held share did not mount: {self.process.stderr.read()!r}")

    def holding(self):
        """Whether a read waits now: one began, and none was let go since."""
        return os.path.exists(self.held) and not os.path.exists(self.go)

    def let_go(self):
        with open(self.go, "w"):
            pass

    def hold_again(self):
        for flag in (self.go, self.held):
            if os.path.exists(flag):
                os.unlink(flag)

    def close(self):
        self.let_go()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)
        if os.path.ismount(self.mount):
            subprocess.run(["umount", "-l", self.mount], check=False)


def overlap(one, other):
    """The rectangle [left, top, width, height] that `one` and `other` share, or None."""
    left, top = max(one[0], other[0]), max(one[1], other[1])
    right = min(one[0] + one[2], other[0] + other[2])
    bottom = min(one[1] + one[3], other[1] + other[3])
    return [left, top, right - left, bottom - top] if right > left and bottom > top else None


class TPictures:
    """Pictures of one region of the screen, named `name` and numbered, compared with
    the same region of `at_rest`, a picture of Form1's client area `client` at rest.
    Button1 is left out of the comparison: its focus rectangle may come and go while
    the list is read."""
    def __init__(self, test, name, at_rest, client, region, button1):
        self.test = test
        self.name = name
        self.region = region
        hidden = overlap(region, button1)
        self.hidden = [] if hidden is None else [
            "-draw", f"rectangle {hidden[0] - region[0]},{hidden[1] - region[1]} "
            f"{hidden[0] - region[0] + hidden[2] - 1},{hidden[1] - region[1] + hidden[3] - 1}"]
        self.at_rest = at_rest
        self.crop = ["-crop", f"{region[2]}x{region[3]}+{region[0] - client[0]}"
                     f"+{region[1] - client[1]}", "+repage"]
        self.taken = []
        self.differences = []

    def differing_pixels(self, shot):
        # A cropped picture keeps its place on the screen as its page offset, which the
        # comparison would honour: both lose it first.
        compared = self.test.session.x(
            "convert", shot, "+repage", "(", self.at_rest, "+repage", *self.crop, ")",
            "-fill", "black", *self.hidden, "-metric", "AE", "-compare", "-format",
            "%[distortion]", "info:")
        check(compared.returncode == 0, f"pictures not compared: {compared.stderr!r}")
        return int(float(compared.stdout.decode()))

    def as_at_rest(self):
        self.taken.append(self.test.screenshot(
            self.region, f"{self.name}-{len(self.taken):03}.png"))
        self.differences.append(self.differing_pixels(self.taken[-1]))
        return self.differences[-1] == 0

    def seen(self):
        folder = os.path.dirname(self.at_rest)
        return (f"{len(self.differences)} pictures of {self.region} in {REDRAWN_WITHIN} s, "
                f"differing from Form1 at rest by {min(self.differences, default='?')} to "
                f"{max(self.differences, default='?')} pixels, the last by "
                f"{self.differences[-1] if self.differences else '?'} (kept in {folder})")

    def remove(self):
        for shot in self.taken:
            os.unlink(shot)


def run_ending_in_cancel(test, path):
    """A run on `path` whose second dialog is cancelled: Form1 is then as at rest, its
    focus on Button1 and Memo1 empty."""
    test.click_button1()
    test.choose_in_dialog(path, wait_until_closed=False)
    end_with_escape(test)


def end_with_escape(test):
    dialog, _ = wait_for("the second file dialog", test.file_dialog, 60)
    test.wait_for_dialog_focus(dialog)
    test.key("Escape")
    wait_for("the second file dialog to close", lambda: not test.file_dialog(), 10)
    test.wait_for_form_focus()


def message_over(session, client, button1):
    """Another program's message, shown over Form1's client area as the list is read;
    returns its process, its X window and its frame, once it is on screen over Form1,
    clear of Button1."""
    process, window = session.show_message(client[0] + MESSAGE_AT[0], client[1] + MESSAGE_AT[1],
                                           "Sauvegarde finie.")
    frame = session.frame_geometry(window)
    check(overlap(frame, client) == frame,
          f"the message stands at {frame}, not inside Form1's client area {client}")
    check(overlap(frame, button1) is None, f"the message at {frame} covers Button1 {button1}")
    return process, window, frame


def close_message(test, process, window):
    """The user's click on the message's button, while the list is still read."""
    check(process.poll() is None, "the message went before the user closed it")
    test.click_at(test.session.message_button(window))
    wait_for("the message to close at the user's click", lambda: process.poll() is not None, 10)
    wait_for("the message to leave the screen",
             lambda: not test.session.visible_windows("^xmessage$"), 10)


def move_pointer(test, client):
    test.session.xdotool("mousemove", str(client[0] + POINTER_AT[0]),
                         str(client[1] + POINTER_AT[1]))


def run_row(test, row, share):
    far = os.path.join(share.backing, f"{row.name}.txt")
    with open(far, "wb") as file:
        file.write(LISTED)
    form, parts, _ = test.read()
    client = form["client"]
    button1 = parts[BUTTON1]["rect"]
    move_pointer(test, client)
    # Read back from the program, which has then seen the pointer come.
    test.wait_for_form_focus()
    rest_cursor = test.session.pointer_picture()
    at_rest = test.screenshot(client, f"{row.name}-at-rest.png")
    share.hold_again()

    test.click_button1()
    if row.cover == "dialog":
        dialog, _ = test.wait_for_file_dialog()
        region = overlap(test.session.frame_geometry(
            test.session.wait_for_window(dialog["text"])), client)
        check(region, f"the file dialog {dialog['rect']} does not cover Form1's client area")
    test.choose_in_dialog(os.path.join(share.mount, os.path.basename(far)),
                          wait_until_closed=False)
    wait_for("the program to read the list on the share", share.holding, 30)
    if row.cover == "message":
        process, window, region = message_over(test.session, client, button1)
        covered = TPictures(test, f"{row.name}-covered", at_rest, client, region, button1)
        wait_for("the message drawn over Form1", lambda: not covered.as_at_rest(), 10,
                 seen=covered.seen)
        close_message(test, process, window)
        covered.remove()
    pictures = TPictures(test, f"{row.name}-reading", at_rest, client, region, button1)
    # The dialog's name field, where the user clicked, may have stood off Form1.
    move_pointer(test, client)
    wait_for(f"Form1 drawn again where the {row.cover} covered it, while the list is read",
             pictures.as_at_rest, REDRAWN_WITHIN, seen=pictures.seen)
    check(test.session.pointer_picture() != rest_cursor,
          "the pointer over Form1 shows the cursor at rest while the list is read")
    check(share.holding(), "the read was over before Form1 was seen drawn whole")

    share.let_go()
    end_with_escape(test)
    move_pointer(test, client)
    wait_for("the cursor at rest back after the run",
             lambda: test.session.pointer_picture() == rest_cursor, 10)
    check(content(far) == LISTED, f"the list on the share holds {content(far)!r}")
    pictures.remove()
    os.unlink(at_rest)
    print(f"ok: {row.name}: while the list on the share was read, Form1 stood drawn as at rest "
          f"where the {row.cover} had covered it (picture {len(pictures.differences)}) and the "
          "pointer was busy; the cursor at rest back after the run, the list unchanged",
          flush=True)


def start(session, program, folder):
    """The program after a run ended by cancelling the second dialog: Form1 as it
    stands at rest after every row."""
    test = TForm1Driver(session, program, folder)
    # A window that opens on a busy machine may come up without the keyboard; a person
    # clicks into it before working.
    test.click(MEMO2)
    near = os.path.join(folder, "near.txt")
    with open(near, "wb") as file:
        file.write(b"1 2 3\n")
    run_ending_in_cancel(test, near)
    return test


def end_program(session, share):
    """Ends the program a failed row left, for the next to get one in a known state. A
    program held in a read cannot end before the read does."""
    share.let_go()
    session.stop_windows_programs()
    wait_for("every Form1 to go", lambda: not top_level(session.windows(), "Form1"), 15)


def run_rows(session, program, scratch, chosen):
    share = THeldShare(scratch)
    failed = []
    try:
        test = None
        for row in chosen:
            print(f"-- {row.name}", flush=True)
            try:
                test = test or start(session, program, scratch)
                run_row(test, row, share)
            except TestFailure as failed_row:
                failed.append(row.name)
                print(f"FAILED: {row.name}: {failed_row}", file=sys.stderr, flush=True)
                test = None
                end_program(session, share)
    finally:
        share.let_go()
        session.stop_windows_programs()
        share.close()
    return failed


def chosen_rows(names):
    """The rows named, in that order, or every one when none is."""
    by_name = {row.name: row for row in ROWS}
    unknown = [name for name in names if name not in by_name]
    if unknown:
        raise SystemExit(f"unknown rows {unknown}; the rows are: {' '.join(by_name)}")
    return [by_name[name] for name in names] or ROWS


def main():
    program = sys.argv[1]
    chosen = chosen_rows(sys.argv[2:])
    if os.geteuid() != 0 or not os.path.exists("/dev/fuse"):
        print("skipped: the held share needs root and /dev/fuse")
        return SKIPPED
    session = TWineSession(os.environ["OCTETS_WINEPREFIX"])
    try:
        with tempfile.TemporaryDirectory(prefix="octets-slow-share-") as scratch:
            failed = run_rows(session, program, scratch, chosen)
    finally:
        session.close()
    return closing_line(failed, len(chosen), "rows")


if __name__ == "__main__":
    sys.exit(exit_code(main))
