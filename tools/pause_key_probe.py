#!/usr/bin/env python3
"""Shows where a key typed during the pause between the two halves of a conversion goes
in Octets.exe under Wine, and whether it reaches the second file dialog, which opens
pre-filled with the list's own path. Not a test of the suite: it drives one program
again and again as a person would (xdotool key, type and click only; nobody moves the
focus) and prints what each run met, with Wine's trace kept when asked.
    tools/pause_key_probe.py Octets.exe WindowReader.exe [--runs N] [--at S ...]
        [--given return|text ...] [--no-earlier-runs] [--restart] [--load]
        [--timeline] [--trace CHANNELS] [--trace-dir FOLDER] [--prefix PREFIX]
        [--x-focus-on-form1] [--wait-with-reader] [--give-regardless]
        [--click-name-field]
Run it through tests/support/run_isolated.py (its X server and Wine are then its own):
    OCTETS_WINE=/usr/lib/wine/wine64 OCTETS_WINEARCH=win64 \\
    python3 tests/support/run_isolated.py --timeout 3000 --output /tmp/probe-out -- \\
    python3 tools/pause_key_probe.py build-windows64/ui/windows/Octets.exe \\
        build-windows64/tests/ui_windows/WindowReader.exe --runs 10 --at 0.2 0.8 2.5
The program first runs one whole conversion and one with a malformed third value whose
error box is closed with Return (unless --no-earlier-runs); then each run clicks
Button1, types the path of a list holding 7 8 9 into the first dialog (where it puts
the keyboard) and presses Return, and S seconds later (each --at in turn) presses
Return, or types qqq and Return (--given text), clicking nowhere, unless the second
dialog is on screen by then. At that moment it reads which X window holds the input
focus. A run leaks when the list changed or any file appeared beside it (qqq, or a
part of it) before the second dialog was answered; otherwise that dialog is cancelled
with Escape. A key typed in the 30 to 50 ms that the typing takes may still go down
after the second dialog was mapped: Wine's trace tells (its MapNotify against the
keys' KeyPress, in the X server's order).
--restart starts the program anew (with its earlier runs) for every run; --load runs
one busy loop per core meanwhile; --prefix names the Wine prefix (made if missing).
--timeline notes each change of the X focus for 3 s after the confirmation, and
--trace starts the program with WINEDEBUG=+timestamp,CHANNELS (e.g.
+event,+key,+msg,+x11drv) and keeps its trace; both write to FOLDER, one file per
program, beside a file of the probe's own moments on the same clock as the trace
(CLOCK_MONOTONIC_RAW in ms, Wine's GetTickCount).
Not a person's acts, to see what other drivers met: --x-focus-on-form1 gives Form1's X
window the input focus just before the key (xdotool windowfocus, as the pause test
once did), to see where a key that reaches one of Wine's windows waits;
--wait-with-reader waits for the first dialog to go by asking the window reader, which
the program answers only once the pause has ended; --give-regardless gives the key
even when the second dialog is on screen already. --click-name-field clicks into the
name field before typing, as the tests' driver does.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "ui_windows"))
from end_to_end import check_error_box, content, convert, file_dialog_shown  # noqa: E402
from form1 import MEMO2, TForm1Driver  # noqa: E402
from wine_session import TestFailure, TWineSession, top_level, wait_for  # noqa: E402

LISTED = b"7 8 9\n"


def ticks():
    """Now on the clock of Wine's GetTickCount and its trace's timestamps, in ms."""
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1000.0


class TProbeDriver(TForm1Driver):
    """Form1's driver, the program started with Wine's trace on when asked."""
    def __init__(self, session, program, folder, trace, trace_file):
        self.session = session
        self.folder = folder
        env = dict(session.env)
        if trace:
            env["WINEDEBUG"] = f"+timestamp,{trace}"
        self.process = session.start([session.wine, program], env=env,
                                     stderr=trace_file or subprocess.DEVNULL)
        session.programs.append(self.process)
        self.form = wait_for("Form1", self.find_form, 60)
        self.x_window = wait_for("Form1's X window", lambda: self.session.x(
            "xdotool", "search", "--onlyvisible", "--name", "^Form1$").stdout.split(),
            15)[0].decode()


class TProbe:
    def __init__(self, arguments, session, folder):
        self.arguments = arguments
        self.session = session
        self.folder = folder
        self.test = None
        self.trace_file = None
        self.moments = None

    def note(self, what):
        """Writes one of the probe's moments beside the trace."""
        if self.moments:
            self.moments.write(f"{ticks():.0f} {what}\n")
            self.moments.flush()

    def start_program(self, name):
        arguments = self.arguments
        if arguments.trace or arguments.timeline:
            os.makedirs(arguments.trace_dir, exist_ok=True)
            if arguments.trace:
                self.trace_file = open(os.path.join(arguments.trace_dir, f"{name}.wine.log"),
                                       "wb")
            self.moments = open(os.path.join(arguments.trace_dir, f"{name}.probe.log"), "w")
        test = TProbeDriver(self.session, arguments.program, self.folder, arguments.trace,
                            self.trace_file)
        # A person clicks into a window that came up without the keyboard.
        test.click(MEMO2)
        if not arguments.no_earlier_runs:
            self.note("earlier runs begin")
            values = os.path.join(self.folder, "values.txt")
            with open(values, "wb") as file:
                file.write(b"10 20 30\n")
            convert(test, values, values)
            wait_for("the first byte image", lambda: content(values) == b"\x0a\x14\x1e", 10)
            check_error_box(test)
            self.note("earlier runs end")
        self.test = test

    def stop_program(self):
        self.session.stop_windows_programs()
        wait_for("every Form1 to go", lambda: not top_level(self.session.windows(), "Form1"), 15)
        self.test = None
        for file in (self.trace_file, self.moments):
            if file:
                file.close()
        self.trace_file = self.moments = None

    def type_path(self, test, path):
        """Types the path where the dialog puts the keyboard, its name field with the
        name it shows selected, and presses Return: the pointer stays where the click on
        Button1 left it."""
        dialog, _ = wait_for("the file dialog", test.file_dialog, 15)
        test.dialog_caption = dialog["text"]
        test.wait_for_dialog_focus(dialog)
        wanted = self.session.windows_path(path)
        test.type(wanted)
        wait_for("the name field to show the path", lambda: test.name_field_text() == wanted, 5,
                 seen=test.name_field_text)
        test.key("Return")
        return time.monotonic()

    def follow_focus(self, until):
        """Notes every change of the X input focus (the window itself, and the client
        xdotool names for it) until `until`, from a thread of its own."""
        def follow():
            last = None
            while time.monotonic() < until:
                raw = self.session.x("xdotool", "getwindowfocus", "-f").stdout.decode().strip()
                window, name = self.focus()
                if (raw, window) != last:
                    self.note(f"X focus now {raw} (client {window} {name!r})")
                    last = (raw, window)
                time.sleep(0.01)
        threading.Thread(target=follow, daemon=True).start()

    def focus(self):
        window = self.session.x("xdotool", "getwindowfocus").stdout.decode().strip()
        name = self.session.x("xdotool", "getwindowname", window).stdout.decode().strip()
        return window, name

    def run(self, index, given, at):
        """One run; gives what it met as a line."""
        name = f"run{index:03d}-{given}-{at}"
        if self.test is None:
            self.start_program(name)
        test = self.test
        path = os.path.join(self.folder, f"{name}.txt")
        with open(path, "wb") as file:
            file.write(LISTED)
        before = set(os.listdir(self.folder))
        test.click_button1()
        self.note("Button1 clicked")
        if self.arguments.click_name_field:
            confirmed = test.choose_in_dialog(path, wait_until_closed=False)
        else:
            confirmed = self.type_path(test, path)
        self.note("first dialog confirmed by Return")
        if self.arguments.timeline:
            self.follow_focus(confirmed + 3.0)
        if self.arguments.wait_with_reader:
            # The window reader asks the program, which answers only once the pause ends.
            wait_for("the first dialog to go", lambda: not test.file_dialog(), 10)
            self.note("the window reader saw the first dialog gone")
        else:
            wait_for("the first dialog to leave the screen", lambda: not file_dialog_shown(test),
                     10)
        time.sleep(max(0.0, confirmed + at - time.monotonic()))
        shown_before = file_dialog_shown(test)
        if shown_before and not self.arguments.give_regardless:
            self.cancel_second_dialog(test)
            return f"{name}: second dialog already on screen at {at} s; nothing given"
        if self.arguments.x_focus_on_form1:
            # Not a person's act: what the old pause test did, to see where a key that
            # reaches one of Wine's X windows waits.
            self.session.xdotool("windowfocus", test.x_window)
        window, focus_name = self.focus()
        self.note(f"X focus {window} {focus_name!r}; key given")
        given_at = time.monotonic() - confirmed
        if given == "text":
            test.type("qqq")
        test.key("Return")
        self.note("key given")
        # The second dialog, or what the key did instead.
        deadline = time.monotonic() + 15
        shown_at = None
        while time.monotonic() < deadline:
            if content(path) != LISTED or set(os.listdir(self.folder)) - before:
                break
            if file_dialog_shown(test):
                if shown_at is None:
                    shown_at = time.monotonic()
                    self.note("second dialog on screen")
                elif time.monotonic() - shown_at > 1.5:
                    break
            time.sleep(0.05)
        written = sorted(set(os.listdir(self.folder)) - before)
        leaked = content(path) != LISTED or bool(written)
        seen = (f"second dialog seen {shown_at - confirmed:.2f} s after the confirmation"
                if shown_at else "second dialog never seen")
        line = (f"{name}: key at {given_at:.2f} s"
                f"{' (second dialog on screen already)' if shown_before else ''}, "
                f"X focus {window} {focus_name!r}; "
                f"{'LEAKED' if leaked else 'held'}: list {content(path)!r}, new files "
                f"{written}, {seen}")
        self.note(line)
        if leaked:
            wait_for("the second dialog to go", lambda: not test.file_dialog(), 10)
            for file in written:
                os.remove(os.path.join(self.folder, file))
        else:
            self.cancel_second_dialog(test)
        return line

    def cancel_second_dialog(self, test):
        dialog, _ = wait_for("the second file dialog", test.file_dialog, 15)
        test.wait_for_dialog_focus(dialog)
        test.key("Escape")
        wait_for("the second dialog to close", lambda: not test.file_dialog(), 10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("reader")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--at", type=float, nargs="+", default=[0.8])
    parser.add_argument("--given", nargs="+", choices=("return", "text"), default=["return"])
    parser.add_argument("--no-earlier-runs", action="store_true")
    parser.add_argument("--restart", action="store_true")
    parser.add_argument("--load", action="store_true")
    parser.add_argument("--trace")
    parser.add_argument("--trace-dir", default="/tmp/pause-key-probe")
    parser.add_argument("--prefix")
    parser.add_argument("--click-name-field", action="store_true")
    parser.add_argument("--timeline", action="store_true")
    parser.add_argument("--x-focus-on-form1", action="store_true")
    parser.add_argument("--wait-with-reader", action="store_true")
    parser.add_argument("--give-regardless", action="store_true")
    arguments = parser.parse_args()
    os.environ["OCTETS_WINDOW_READER"] = os.path.abspath(arguments.reader)
    arguments.program = os.path.abspath(arguments.program)
    load = []
    if arguments.load:
        load = [subprocess.Popen(["bash", "-c", "while :; do :; done"])
                for _ in range(os.cpu_count())]
    leaks = tried = 0
    prefix = arguments.prefix or tempfile.mkdtemp(prefix="pause-key-probe-prefix-")
    session = TWineSession(prefix)
    try:
        with tempfile.TemporaryDirectory(prefix="pause-key-probe-") as folder:
            probe = TProbe(arguments, session, folder)
            index = 0
            for _ in range(arguments.runs):
                for given in arguments.given:
                    for at in arguments.at:
                        index += 1
                        try:
                            line = probe.run(index, given, at)
                            if arguments.restart:
                                probe.stop_program()
                        except TestFailure as failed:
                            line = f"run {index}: the probe could not go on: {failed}"
                            probe.stop_program()
                        tried += 1
                        leaks += "LEAKED" in line
                        print(line, flush=True)
            if probe.test is not None:
                probe.stop_program()
    finally:
        session.close()
        for process in load:
            process.kill()
            process.wait()
    print(f"{leaks} of {tried} runs leaked", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
