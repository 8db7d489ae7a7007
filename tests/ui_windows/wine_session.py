"""The X session of tests/support/x_session.py with a private Wine on it, for the tests
of the Win32 front end; and the ways those tests drive and read its windows.

Wine itself is started as tests/support/wine_environment.py says. A failure describes,
besides the X windows, every window of the session's Wine as the window reader lists it
and what each Wine process is doing.
"""

import json
import os
import subprocess
import sys

from tests.support.wine_environment import (run_wine_program, start_wine, stop_wine,
                                            wine_environment)
from tests.support.x_session import (TestFailure, TXSession, check, exit_code,  # noqa: F401
                                     failure, type_and_read_back, wait_for)


class TWineSession(TXSession):
    def __init__(self, prefix):
        env = dict(os.environ)
        env.update(wine_environment(prefix))
        super().__init__(tools=("xclip", "xmessage", "compare"), env=env)
        self.wine = self.env["WINELOADER"]
        self.programs = []
        try:
            self.wine_keeper = start_wine(self.env)
        except BaseException:
            super().close()
            raise

    def describe_program(self, screen):
        """Prints every top-level window of the session's Wine with its controls (class,
        id, text, enabled, active, focus), when the screen is there, and what each process
        of the session's Wine is doing."""
        if screen:
            print("  the Wine windows, as the window reader lists them:", file=sys.stderr)
            try:
                for window in self.windows(describe=False):
                    flags = [name for name, on in (
                        ("disabled", window["style"] & 0x08000000), ("active", window["active"]),
                        ("focus", window["focus"]), ("busy", window["busy"]),
                        ("hidden", not window["visible"])) if on]
                    print(f"    {'  ' * window['depth']}{window['class']} #{window['id']} "
                          f"{window['text']!r} {window['rect']} {' '.join(flags)}", file=sys.stderr)
            except Exception as error:  # the description must never hide the failure itself
                print(f"    (the windows could not be read: {error})", file=sys.stderr)
        self.describe_processes()

    def describe_processes(self):
        """Prints every process of this session's Wine (found by its prefix), with its
        state, the kernel function it sleeps in, and, for each thread, the same."""
        print("  the session's Wine processes:", file=sys.stderr)
        mark = f"WINEPREFIX={self.env['WINEPREFIX']}".encode()
        for pid in sorted(int(entry) for entry in os.listdir("/proc") if entry.isdigit()):
            try:
                with open(f"/proc/{pid}/environ", "rb") as environ:
                    if mark not in environ.read().split(b"\0"):
                        continue
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                    command = cmdline.read().replace(b"\0", b" ").decode(errors="replace")
                threads = []
                for tid in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
                    with open(f"/proc/{pid}/task/{tid}/stat") as stat:
                        state = stat.read().rsplit(")", 1)[1].split()[0]
                    with open(f"/proc/{pid}/task/{tid}/wchan") as wchan:
                        threads.append(f"{tid}:{state}:{wchan.read() or '-'}")
                print(f"    {pid} {command.strip()!r} threads {' '.join(threads)}", file=sys.stderr)
            except OSError:
                continue  # ended while being read

    def close(self):
        """Stops Wine, then the programs, the window manager and the X server (see
        TXSession.close)."""
        try:
            if hasattr(self, "wine_keeper"):
                stop_wine(self.env, self.wine_keeper)
        finally:
            super().close()

    def restart_wine(self):
        """Stops the session's Wine and starts it again, for a changed prefix to take
        effect; the X server and the window manager stay."""
        stop_wine(self.env, self.wine_keeper)
        self.wine_keeper = start_wine(self.env)

    def start_windows_program(self, program, *arguments):
        """Starts a Windows program; its exit code is the Popen's return code."""
        process = self.start([self.wine, program, *arguments])
        self.programs.append(process)
        return process

    def stop_windows_programs(self):
        """Ends every Windows program started by start_windows_program that still runs: a
        check that failed may leave one behind, which the next must not find."""
        for process in self.programs:
            if process.poll() is None:
                process.kill()
                process.wait(10)
        self.programs = []

    def run(self, program, *arguments, timeout=120):
        return run_wine_program(self.env, [program, *arguments], timeout)

    def windows(self, describe=True, accessible_names=False, timeout=60):
        """Every visible top-level window and its descendants, as the reader lists them;
        with `accessible_names`, each with the name a screen reader hears."""
        options = ["--accessible-names"] if accessible_names else []
        try:
            listed = self.run(os.environ["OCTETS_WINDOW_READER"], *options, timeout=timeout)
        except subprocess.TimeoutExpired:
            message = f"the window reader did not answer within {timeout} s"
            raise failure(message) if describe else TestFailure(message)
        if listed.returncode != 0:
            message = (f"the window reader failed with exit status {listed.returncode}: "
                       f"{listed.stderr!r}")
            raise failure(message) if describe else TestFailure(message)
        return [json.loads(line) for line in listed.stdout.decode("utf-8").splitlines() if line]

    @staticmethod
    def windows_path(path):
        """The path as the program sees it under Wine: Z: is the root folder."""
        return "Z:" + path.replace("/", "\\")


def children(windows, parent):
    return [window for window in windows if window["parent"] == parent["hwnd"]]


def descendants(windows, ancestor):
    found = []
    for child in children(windows, ancestor):
        found.append(child)
        found.extend(descendants(windows, child))
    return found


def top_level(windows, caption=None, class_name=None):
    return [window for window in windows if window["depth"] == 0
            and (caption is None or window["text"] == caption)
            and (class_name is None or window["class"] == class_name)]
