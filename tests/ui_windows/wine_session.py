"""A private X server with a window manager and a private Wine on it, for the tests of
the Win32 front end; and the ways those tests drive and read its windows.

Every wait is bounded. Wine itself is started as tests/support/wine_environment.py
says. The tests run through tests/support/run_isolated.py, where no other X server can
take or remove their display; a failure says by name when the session's X server went
away.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wine_environment import (run_wine_program, start_wine, stop_wine,  # noqa: E402
                              wine_environment)


class TestFailure(Exception):
    pass


# The session that a failure describes: the one the test is running.
_running_sessions = []


def failure(message):
    """A TestFailure for `message`, with what the screen held at that moment printed on
    stderr and a screenshot kept, named in the message; or, when the session's X server
    went away, that."""
    if _running_sessions:
        gone = _running_sessions[-1].x_server_gone()
        if gone:
            # No screen to describe; whatever answers its number now is another's.
            _running_sessions[-1].describe_processes()
            return TestFailure(f"{message}: {gone}")
        shot = _running_sessions[-1].describe_screen()
        if shot:
            message += f" (screenshot: {shot})"
    return TestFailure(message)


def check(condition, message):
    if not condition:
        raise failure(message)


def exit_code(main):
    """Runs a test's `main` and gives the test's exit code: what `main` returned, or 1,
    the failure said on stderr, when a check failed."""
    try:
        return main()
    except TestFailure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1


def wait_for(what, probe, seconds, describe=True):
    """Calls probe every tenth of a second until it gives something true, at most `seconds`;
    a wait in vain fails, saying what the screen held unless `describe` is false (for a
    wait whose failure the caller handles)."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            message = f"waited {seconds} s in vain for {what}"
            raise failure(message) if describe else TestFailure(message)
        time.sleep(0.1)


class TWineSession:
    def __init__(self, prefix):
        for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "xclip", "xmessage", "import",
                     "compare"):
            if shutil.which(tool) is None:
                raise TestFailure(f"missing {tool}: run scripts/deps.sh test")
        self.scratch = tempfile.mkdtemp(prefix="octets-wine-")
        self.processes = []
        self.display = self._start_x_server()
        env = dict(os.environ)
        env.update(wine_environment(prefix))
        env.update(
            DISPLAY=self.display,
            HOME=os.path.join(self.scratch, "home"),
            XDG_CONFIG_HOME=os.path.join(self.scratch, "home", ".config"),
            XDG_RUNTIME_DIR=os.path.join(self.scratch, "runtime"),
        )
        os.makedirs(env["XDG_CONFIG_HOME"])
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        self.env = env
        self.wine = env["WINELOADER"]
        self.shots = 0
        _running_sessions.append(self)
        self._start_window_manager()
        self.wine_keeper = start_wine(env)

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        self.x_server_log = os.path.join(self.scratch, "xvfb.log")
        with open(self.x_server_log, "wb") as log:
            # -noreset: see tests/ui_qt/x11_session.sh; a server that resets when its last client
            # leaves drops the window manager if it was still connecting then.
            server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
                 "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        self.processes.append(server)
        self.x_server = server
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise TestFailure(f"Xvfb did not start: {self.x_server_said()}")
        return ":" + number

    def x_server_said(self):
        with open(self.x_server_log, errors="replace") as log:
            return " | ".join(log.read().splitlines()[-20:])

    def x_server_gone(self):
        """None while the session's X server runs; else what became of it, by name."""
        status = self.x_server.poll()
        if status is None:
            return None
        how = f"killed by signal {-status}" if status < 0 else f"exit status {status}"
        return (f"the X server of display {self.display} (Xvfb, pid {self.x_server.pid}) went "
                f"away, {how}; it said: {self.x_server_said()!r}")

    def _start_window_manager(self):
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(manager)
        wait_for("openbox", lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
            capture_output=True).stdout, 10)

    def describe_screen(self):
        """Prints every top-level window with its controls (class, id, text, enabled,
        active, focus), which X window holds the input focus and what each process of the
        session's Wine is doing, and keeps a screenshot of the whole screen in the test's
        output folder; returns the screenshot's path."""
        print("what the screen held:", file=sys.stderr)
        try:
            focus = self.x("xdotool", "getwindowfocus", "getwindowname", timeout=10)
            print(f"  X input focus: {focus.stdout.decode(errors='replace').strip()!r}",
                  file=sys.stderr)
            for window in self.windows(describe=False):
                flags = [name for name, on in (
                    ("disabled", window["style"] & 0x08000000), ("active", window["active"]),
                    ("focus", window["focus"]), ("busy", window["busy"]),
                    ("hidden", not window["visible"])) if on]
                print(f"  {'  ' * window['depth']}{window['class']} #{window['id']} "
                      f"{window['text']!r} {window['rect']} {' '.join(flags)}", file=sys.stderr)
        except Exception as error:  # the description must never hide the failure itself
            print(f"  (the windows could not be read: {error})", file=sys.stderr)
        self.describe_processes()
        folder = os.environ.get("OCTETS_TEST_OUTPUT")
        if not folder:
            return None
        self.shots += 1
        path = os.path.join(folder, f"failure-{self.shots}.png")
        shot = self.x("import", "-window", "root", path)
        return path if shot.returncode == 0 else None

    def describe_processes(self):
        """Prints every process of this session's Wine (found by its prefix), with its
        state, the kernel function it sleeps in, and, for each thread, the same."""
        print("the session's Wine processes:", file=sys.stderr)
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
                print(f"  {pid} {command.strip()!r} threads {' '.join(threads)}", file=sys.stderr)
            except OSError:
                continue  # ended while being read

    def close(self):
        """Stops Wine, then the programs, the window manager and the X server, newest
        first; the X server has ended and been reaped when this returns: it removes its
        socket before it ends, so no later server's socket of the same number can be
        removed by it."""
        if self in _running_sessions:
            _running_sessions.remove(self)
        gone = self.x_server_gone()
        if gone:
            print(f"{gone} (before the session's end)", file=sys.stderr)
        stop_wine(self.env, self.wine_keeper)
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(10)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def restart_wine(self):
        """Stops the session's Wine and starts it again, for a changed prefix to take
        effect; the X server and the window manager stay."""
        stop_wine(self.env, self.wine_keeper)
        self.wine_keeper = start_wine(self.env)

    def start(self, program, *arguments):
        """Starts a Windows program; its exit code is the Popen's return code."""
        process = subprocess.Popen([self.wine, program, *arguments], env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def run(self, program, *arguments, timeout=120):
        return run_wine_program(self.env, [program, *arguments], timeout)

    def windows(self, describe=True, accessible_names=False):
        """Every visible top-level window and its descendants, as the reader lists them;
        with `accessible_names`, each with the name a screen reader hears."""
        options = ["--accessible-names"] if accessible_names else []
        try:
            listed = self.run(os.environ["OCTETS_WINDOW_READER"], *options, timeout=60)
        except subprocess.TimeoutExpired:
            message = "the window reader did not answer within 60 s"
            raise failure(message) if describe else TestFailure(message)
        check(listed.returncode == 0, f"the window reader failed with exit status "
              f"{listed.returncode}: {listed.stderr!r}")
        return [json.loads(line) for line in listed.stdout.decode("utf-8").splitlines() if line]

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                              timeout=30, check=True).stdout.decode().strip()

    def x(self, *command, timeout=30):
        return subprocess.run(list(command), env=self.env, capture_output=True, timeout=timeout)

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
