#!/usr/bin/env python3
"""Runs the real program under a file size limit of 1024 bytes (prlimit --fsize) on a
private X server and converts a list of 2000 values over an older image of 3000 bytes:
the write fails instead of the program being killed, the error box says the file is too
large, the older image stays whole, no temporary file is left, and the program carries
on until it is closed. Also checks that the program ignores SIGPIPE as it ignores
SIGXFSZ, so that a pipe whose reader has gone is reported the same way.
    write_past_size_limit.py path/to/octets
"""

import hashlib
import os
import signal
import sys

from tests.ui_qt.qt_session import TQtSession, check, exit_code, wait_for


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def ignored_signals(pid):
    with open(f"/proc/{pid}/status") as status:
        mask = next(line.split()[1] for line in status if line.startswith("SigIgn:"))
    return int(mask, 16)


def main():
    with TQtSession(tools=("prlimit",)) as session:
        folder = os.path.join(session.scratch, "images")
        os.mkdir(folder)
        values = os.path.join(folder, "values.txt")
        image = os.path.join(folder, "image.bin")
        with open(values, "w") as file:
            file.write(" ".join(str(value) for value in range(1, 2001)) + " ")
        with open(image, "wb") as file:
            file.write(os.urandom(3000))
        older = digest(image)

        app, window = session.start_program(["prlimit", "--fsize=1024", sys.argv[1]])
        # Bit n - 1 of the mask stands for signal n.
        ignored = ignored_signals(app.pid)
        for number in (signal.SIGPIPE, signal.SIGXFSZ):
            check(ignored >> (number - 1) & 1, f"signal {int(number)} is not ignored")

        session.click_in(window, "Button1")
        session.answer_file_dialog(values)
        session.answer_file_dialog(image)

        # The error box is captioned with the application title; its text is read as a
        # screen reader reads it.
        def box_or_death():
            check(app.poll() is None, "the program died")
            return session.visible_windows("^octets$")
        box = wait_for("the error box \"octets\"", box_or_death, 15)[0]
        tree = session.accessible_tree("octets", "octets") or ""
        labels = [line.lstrip().split("\t") for line in tree.splitlines()]
        text = "\n".join(fields[1] for fields in labels if fields[0] == "label" and len(fields) > 1)
        check(text.endswith(" : fichier trop grand."),
              f"the error box said {text!r}, expected \"... : fichier trop grand.\"")
        check(image in text, f"the error box does not name {image}: {text!r}")
        wait_for("the error box to take the focus", lambda: session.focused_window() == box, 10)
        session.xdotool("key", "Return")
        wait_for("the error box to close", lambda: not session.visible_windows("^octets$"), 5)

        check(digest(image) == older, "the older image was changed")
        left = sorted(set(os.listdir(folder)) - {"values.txt", "image.bin"})
        check(not left, f"left behind in the folder: {left}")

        session.click_in(window, "Memo1")
        session.end_with_alt_f4(app)
        print(f"under a 1024-byte limit: {text!r}, the older image kept, nothing left behind, "
              "exit code 0")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
