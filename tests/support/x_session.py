"""A private X server (Xvfb) with the openbox window manager, for the end-to-end tests of
both windows and the scripts that take pictures or time the program; and the checks,
the bounded waits and the description of the screen that their failures print.

The tests run through run_isolated.py, which gives them a session bus of their own, and
a /tmp/.X11-unix and abstract sockets of their own: no other X server takes or removes
their display. Every wait is bounded. A wait in vain fails with what the screen held:
every visible window with its caption, class and place, the one that holds the input
focus, what the session adds of its own (describe_program), and a screenshot kept in
the test's output folder (OCTETS_TEST_OUTPUT); or, when the session's X server went
away, that, by name.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


# Debian's own Python, which holds Python-Xlib, whatever else is on the PATH.
SYSTEM_PYTHON = "/usr/bin/python3"
_POINTER_PICTURE = """
from Xlib import display
screen = display.Display()
screen.xfixes_query_version()
image = screen.xfixes_get_cursor_image(screen.screen().root)
print(image.width, image.height, image.xhot, image.yhot, *image.cursor_image)
"""


class TestFailure(Exception):
    pass


# The session that a failure describes: the one the test is running.
_running_sessions = []


def failure(message):
    """A TestFailure for `message`, with what the screen held at that moment printed on
    stderr and a screenshot kept, named in the message; or, when the session's X server
    went away, that."""
    if _running_sessions:
        session = _running_sessions[-1]
        gone = session.x_server_gone()
        if gone:
            # No screen to describe; whatever answers its number now is another's.
            session.describe_program(screen=False)
            return TestFailure(f"{message}: {gone}")
        shot = session.describe_screen()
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
    except TestFailure as failed:
        print(f"FAILED: {failed}", file=sys.stderr)
        return 1


def wait_for(what, probe, seconds, describe=True, seen=None):
    """Calls probe every tenth of a second until it gives something true, at most `seconds`
    of the clock (a slow probe is not given more tries than fit); a wait in vain fails,
    with what `seen` gives, if given, and saying what the screen held unless `describe`
    is false (for a wait whose failure the caller handles)."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            message = f"waited {seconds} s in vain for {what}"
            if seen is not None:
                message += f"; seen instead: {seen()}"
            raise failure(message) if describe else TestFailure(message)
        time.sleep(0.1)


def type_and_read_back(where, enter, read, expected):
    """Enters `expected` with `enter` and reads it back with `read` until it shows there,
    three tries at most: a key the X server hands over late or remapped would otherwise
    choose another file. `where` names the field, for the failure."""
    for attempt in range(1, 4):
        enter()
        try:
            wait_for(f"{where} to show {expected!r}", lambda: read() == expected, 5,
                     describe=False)
            return
        except TestFailure:
            print(f"typed {expected!r} into {where}; it shows {read()!r} (try {attempt})",
                  file=sys.stderr)
    raise failure(f"{where} does not show {expected!r} typed into it")


class TXSession:
    """Xvfb and openbox, with DISPLAY, HOME and the XDG folders of a scratch folder in
    `env`, so that nothing is written to the real ones. `tools` are the programs the
    test needs besides those of the session itself."""

    TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import")

    def __init__(self, tools=(), env=None):
        for tool in (*self.TOOLS, *tools):
            if shutil.which(tool) is None:
                raise TestFailure(f"missing {tool}: run scripts/deps.sh test")
        self.scratch = tempfile.mkdtemp(prefix="octets-x-")
        self.processes = []
        self.shots = 0
        # Known once Xvfb has chosen it; a server that fails to start has none.
        self.display = None
        self.display = self._start_x_server()
        self.env = dict(os.environ if env is None else env)
        self.env.update(
            DISPLAY=self.display,
            HOME=os.path.join(self.scratch, "home"),
            XDG_CONFIG_HOME=os.path.join(self.scratch, "home", ".config"),
            XDG_RUNTIME_DIR=os.path.join(self.scratch, "runtime"),
        )
        os.makedirs(self.env["XDG_CONFIG_HOME"])
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        _running_sessions.append(self)
        try:
            self._start_window_manager()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        self.x_server_log = os.path.join(self.scratch, "xvfb.log")
        with open(self.x_server_log, "wb") as log:
            # -noreset: an X server resets when its last client leaves, and drops a client
            # that was still connecting then. The window manager's first connection raced
            # the first xprop that asks whether it is up, and lost about once in 25 starts
            # under load (tools/server_reset_probe.sh shows it).
            server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
                 "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        self.processes.append(server)
        self.x_server = server
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            # The log goes with the scratch folder that close() removes.
            said = self.x_server_said()
            self.close()
            raise TestFailure(f"Xvfb did not start: {said}")
        return ":" + number

    def _switch_to_test_keyboard(self):
        """The keys a test types come from the X server's XTEST keyboard. The first of
        them switches the core keyboard over to that device's keymap, and every client gets
        a MappingNotify; openbox then drops its key bindings and grabs them again, and a key
        that lands in between goes to the focused window instead: about one Alt+F4 in 20
        pressed as a window came up was lost (tools/first_key_probe.py). One key pressed
        before any client listens makes the switch while it harms nobody."""
        self.xdotool("key", "shift")

    def _start_window_manager(self):
        self._switch_to_test_keyboard()
        with open(os.path.join(self.scratch, "openbox.log"), "wb") as log:
            self.start(["openbox", "--sm-disable"], stderr=log)

        def manager_up():
            return b"window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout
        try:
            wait_for("openbox", manager_up, 10)
        except TestFailure as failed:
            with open(os.path.join(self.scratch, "openbox.log"), errors="replace") as log:
                raise TestFailure(f"{failed}; openbox said: {log.read().strip()!r}") from None

    def x_server_said(self):
        with open(self.x_server_log, errors="replace") as log:
            return " | ".join(log.read().splitlines()[-20:])

    def x_server_gone(self):
        """None while the session's X server runs; else what became of it, by name."""
        status = self.x_server.poll()
        if status is None:
            return None
        how = f"killed by signal {-status}" if status < 0 else f"exit status {status}"
        display = f"display {self.display}" if self.display else "no display yet"
        return (f"the X server of {display} (Xvfb, pid {self.x_server.pid}) went "
                f"away, {how}; it said: {self.x_server_said()!r}")

    # Programs

    def start(self, command, **options):
        """Starts `command` on the session's display; it is stopped, newest first, when the
        session closes. `options` go to Popen (its output is sent away unless given)."""
        options.setdefault("stdin", subprocess.DEVNULL)
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(command, env=options.pop("env", self.env), **options)
        self.processes.append(process)
        return process

    def x(self, *command, timeout=30):
        """Runs an X client of the session to its end and gives what it wrote."""
        return subprocess.run(list(command), env=self.env, capture_output=True, timeout=timeout)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                              timeout=30, check=True).stdout.decode().strip()

    def close(self):
        """Stops the programs, the window manager and the X server, newest first; the X
        server has ended and been reaped when this returns: it removes its socket before
        it ends, so no later server's socket of the same number can be removed by it."""
        if self in _running_sessions:
            _running_sessions.remove(self)
        gone = self.x_server_gone() if hasattr(self, "x_server") else None
        if gone:
            print(f"{gone} (before the session's end)", file=sys.stderr)
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(10)
        shutil.rmtree(self.scratch, ignore_errors=True)

    # Windows as the X server knows them

    def visible_windows(self, caption_pattern):
        """The ids of the visible windows whose caption matches `caption_pattern` (an
        extended regular expression), oldest first."""
        return self.x("xdotool", "search", "--onlyvisible", "--name", caption_pattern,
                      timeout=10).stdout.decode().split()

    def wait_for_window(self, caption, seconds=15):
        """The id of the visible window captioned `caption`, once there is one."""
        return wait_for(f"a window \"{caption}\"",
                        lambda: self.visible_windows(f"^{re.escape(caption)}$"), seconds)[0]

    def focused_window(self):
        return self.x("xdotool", "getwindowfocus", timeout=10).stdout.decode().strip()

    def frame_window(self, window):
        """The frame the window manager put round `window`: its ancestor that is a child of
        the root window."""
        root = self._tree_field(self.x("xwininfo", "-root").stdout, "Window id")
        while True:
            parent = self._tree_field(self.x("xwininfo", "-tree", "-id", window).stdout,
                                      "Parent window id")
            if not parent or parent == root:
                return window
            window = parent

    @staticmethod
    def _tree_field(listing, name):
        found = re.search(rf"{name}: (0x[0-9a-f]+)", listing.decode(errors="replace"))
        return found.group(1) if found else None

    def frame_geometry(self, window):
        """[left, top, width, height] of `window`'s outer frame on the screen, the window
        manager's decoration included."""
        info = self.x("xwininfo", "-id", self.frame_window(window)).stdout.decode()
        fields = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):"
                                 r"\s+(-?\d+)", info, re.MULTILINE))
        return [int(fields[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y",
                                               "Width", "Height")]

    def bring_forward(self, window, seconds=10):
        """Does what a person does to type into `window` when another window may hold the
        keyboard: one click on its title bar, a third of the way along, clear of the icon
        and the buttons (openbox focuses and raises a window pressed there, and does no
        more on a single click); then waits until the X server gives `window` the input
        focus. A window that holds it already is not clicked: a second click soon after
        one would be a double click, which maximises."""
        if self.focused_window() != window:
            left, top, width, _ = self.frame_geometry(window)
            info = self.x("xwininfo", "-id", window).stdout.decode()
            inner = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
            self.xdotool("mousemove", str(left + width // 3), str((top + inner) // 2),
                         "click", "1")
        wait_for(f"the input focus on the window {window}",
                 lambda: self.focused_window() == window, seconds)

    def pointer_picture(self):
        """The pointer's picture as the X server shows it now (XFixes): its size, hot
        spot and pixels, read with Debian's Python-Xlib."""
        shown = self.x(SYSTEM_PYTHON, "-c", _POINTER_PICTURE, timeout=10)
        check(shown.returncode == 0, f"the pointer could not be read: {shown.stderr.decode()}")
        return shown.stdout.split()

    def show_message(self, left, top, text):
        """Another program's message (xmessage) with its frame's left top corner at
        `left`, `top` on the screen, as a program shows one when it has done its work;
        its process and its window, once on screen."""
        process = self.start(["xmessage", "-geometry", f"+{left}+{top}", text])
        return process, self.wait_for_window("xmessage")

    def message_button(self, window):
        """[left, top, width, height] on the screen of the one button of the xmessage
        `window`: xmessage lays its text over a row of buttons, both children of one
        form, so the button is the lowest of them."""
        tree = self.x("xwininfo", "-tree", "-id", window).stdout.decode()
        # The form, then its children, each as "WIDTHxHEIGHT+X+Y  +ABSX+ABSY".
        places = [[int(number) for number in found] for found in re.findall(
            r"^ {8}0x[0-9a-f]+ .*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)$", tree,
            re.MULTILINE)]
        check(places, f"no button in the message's windows: {tree}")
        width, height, left, top = max(places, key=lambda place: place[3])
        return [left, top, width, height]

    def end_with_alt_f4(self, process, what="the program", seconds=5):
        """Presses Alt+F4 in the active window and waits for `process` to end with exit
        code 0."""
        self.xdotool("key", "--clearmodifiers", "alt+F4")
        try:
            status = process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise failure(f"{what} did not end after Alt+F4") from None
        check(status == 0, f"{what} ended with exit code {status}, expected 0")

    # Failures

    def describe_screen(self):
        """Prints every visible window that has a caption, with its class and place (*
        before the one that holds the input focus), then what describe_program adds, and
        keeps a screenshot of the whole screen in the test's output folder; returns the
        screenshot's path."""
        print("what the screen held:", file=sys.stderr)
        try:
            focus = self.focused_window()
            print("  windows on the screen (* holds the input focus):", file=sys.stderr)
            for window in self.visible_windows("."):
                caption = self.x("xdotool", "getwindowname", window).stdout.decode(errors="replace")
                kind = self.x("xprop", "-id", window, "WM_CLASS").stdout.decode(errors="replace")
                try:
                    place = " ".join(map(str, self.frame_geometry(window)))
                except (KeyError, subprocess.SubprocessError):
                    place = "?"
                print(f"  {'*' if window == focus else ' '} {window} {caption.strip()!r} "
                      f"{kind.partition('= ')[2].strip()} at {place}", file=sys.stderr)
        except Exception as error:  # the description must never hide the failure itself
            print(f"  (the windows could not be read: {error})", file=sys.stderr)
        self.describe_program(screen=True)
        folder = os.environ.get("OCTETS_TEST_OUTPUT")
        if not folder:
            return None
        self.shots += 1
        path = os.path.join(folder, f"failure-{self.shots}.png")
        shot = self.x("import", "-window", "root", path)
        return path if shot.returncode == 0 else None

    def describe_program(self, screen):
        """Prints what a session knows of the program under test beside its windows on
        the screen; `screen` is false when the X server went away. Nothing here."""
