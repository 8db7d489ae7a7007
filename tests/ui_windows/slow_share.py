#!/usr/bin/env python3
"""Drives Octets.exe under Wine through a conversion of a list on a slow share, as a
person would: while the list's first read is held back, Form1 stands drawn whole, as
it stands at rest, not under the remains of the closed dialog, and the pointer shows
another cursor than at rest; once the run is over, the cursor at rest is back.
    slow_share.py path/to/Octets.exe
The share is held_read_fs.py, a file system whose reads wait until the test lets them
go, mounted in the test's own mount namespace: it needs root and /dev/fuse, and exits
with 77 (skipped) without them.
"""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import tempfile

from end_to_end import content
from form1 import TForm1Driver
from wine_session import TestFailure, TWineSession, check, exit_code, wait_for

SKIPPED = 77
HERE = os.path.dirname(os.path.abspath(__file__))


class TCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class TCursorReader:
    """The picture of the pointer on the session's screen, as the X server shows it
    (XFixesGetCursorImage)."""
    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(TCursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        check(self.display, f"cannot open the display {display} to read the cursor")

    def picture(self):
        image = self.xfixes.XFixesGetCursorImage(self.display)
        check(image, "the X server gives no cursor image")
        try:
            shown = image.contents
            return (shown.width, shown.height,
                    tuple(shown.pixels[i] for i in range(shown.width * shown.height)))
        finally:
            self.x11.XFree(image)

    def close(self):
        self.x11.XCloseDisplay(self.display)


class THeldShare:
    """held_read_fs.py mounted at `mount`, showing `backing`."""
    def __init__(self, scratch):
        self.backing = os.path.join(scratch, "backing")
        self.mount = os.path.join(scratch, "share")
        self.held = os.path.join(scratch, "read-held")
        self.go = os.path.join(scratch, "reads-go")
        os.makedirs(self.backing)
        os.makedirs(self.mount)
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "held_read_fs.py"), self.backing,
             self.mount, self.held, self.go], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            wait_for("the held share mounted", lambda: os.path.ismount(self.mount)
                     or self.process.poll() is not None, 15, describe=False)
        except TestFailure:
            self.close()
            raise
        if self.process.poll() is not None:
            raise TestFailure(f"the held share did not mount: {self.process.stderr.read()!r}")

    def let_go(self):
        with open(self.go, "w"):
            pass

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


def client_shot(test, client, name):
    return test.screenshot(client, name)


def differing_pixels(test, one, other):
    return test.session.x("compare", "-metric", "AE", one, other, "null:").stderr.decode().strip()


def run_ending_in_cancel(test, path):
    """A run on `path` whose second dialog is cancelled: Form1 is then as at rest, its
    focus on Button1 and Memo1 empty."""
    test.click_button1()
    test.choose_in_dialog(path, wait_until_closed=False)
    dialog, _ = wait_for("the second file dialog", test.file_dialog, 60)
    test.wait_for_dialog_focus(dialog)
    test.key("Escape")
    wait_for("the second file dialog to close", lambda: not test.file_dialog(), 10)
    test.wait_for_form_focus()


def check_slow_share(session, program, scratch):
    share = THeldShare(scratch)
    cursor = TCursorReader(session.display)
    try:
        test = TForm1Driver(session, program, scratch)
        client = test.read()[0]["client"]
        near = os.path.join(scratch, "near.txt")
        with open(near, "wb") as file:
            file.write(b"1 2 3\n")
        # At rest, after a run, with the pointer where the dialog's name field was.
        run_ending_in_cancel(test, near)
        at_rest = client_shot(test, client, "at-rest.png")
        rest_cursor = cursor.picture()

        far = os.path.join(share.backing, "list.txt")
        with open(far, "wb") as file:
            file.write(b"7 8 9\n")
        test.click_button1()
        test.choose_in_dialog(os.path.join(share.mount, "list.txt"), wait_until_closed=False)
        wait_for("the program to read the list on the share", lambda: os.path.exists(share.held),
                 30)
        shots = []

        def drawn_whole():
            shots.append(client_shot(test, client, "reading.png"))
            return differing_pixels(test, shots[-1], at_rest) == "0"
        wait_for("Form1 drawn as at rest while the list is read", drawn_whole, 15,
                 seen=lambda: f"{len(shots)} pictures, the last differing by "
                 f"{differing_pixels(test, shots[-1], at_rest)} pixels")
        busy_cursor = cursor.picture()
        check(busy_cursor != rest_cursor,
              "the pointer shows the cursor at rest while the list is read")
        share.let_go()
        dialog, _ = wait_for("the second file dialog", test.file_dialog, 60)
        test.wait_for_dialog_focus(dialog)
        test.key("Escape")
        wait_for("the second file dialog to close", lambda: not test.file_dialog(), 10)
        test.wait_for_form_focus()
        wait_for("the cursor at rest back after the run", lambda: cursor.picture() == rest_cursor,
                 10)
        check(content(far) == b"7 8 9\n", f"the list on the share holds {content(far)!r}")
        print("ok: a list on a slow share: Form1 drawn whole while it is read, the pointer "
              "busy, the cursor at rest back once the run is over")
    finally:
        # A program held in a read cannot end before the read does.
        share.let_go()
        cursor.close()
        session.stop_windows_programs()
        share.close()


def main():
    if os.geteuid() != 0 or not os.path.exists("/dev/fuse"):
        print("skipped: the held share needs root and /dev/fuse")
        return SKIPPED
    session = TWineSession(os.environ["OCTETS_WINEPREFIX"])
    try:
        with tempfile.TemporaryDirectory(prefix="octets-slow-share-") as scratch:
            check_slow_share(session, sys.argv[1], scratch)
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
