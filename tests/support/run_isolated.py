#!/usr/bin/env python3
"""Runs one test that starts real programs, sealed off from the caller's desktop and
leaving nothing behind:
    run_isolated.py --timeout SECONDS --output FOLDER [--env NAME=VALUE]... -- COMMAND [ARGUMENTS...]

- COMMAND runs under a session bus of its own (dbus-run-session), with its own HOME and
  XDG folders in a scratch folder; nothing of the caller's desktop reaches it: no
  DISPLAY, no session bus, no Wine prefix or server, no XDG folders.
- Each NAME=VALUE of --env is the test's own setting, given after the clean-up above.
- FOLDER is emptied and handed to the test as OCTETS_TEST_OUTPUT, for what it keeps
  when it fails (screenshots, window lists).
- This process is the subreaper of everything the test starts, so that daemons which
  leave their parent (Wine's server, the accessibility bus) still end up here. When the
  test ends, passes, fails or runs out of time, every process it left is stopped.

The exit code is COMMAND's, or 1 when it ran out of time.
"""

import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36

# What a desktop session hands its programs, and Wine's own settings: the test brings
# its own or goes without.
CALLERS_DESKTOP = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                   "DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE",
                   "AT_SPI_BUS_ADDRESS", "HOME", "WINEPREFIX", "WINESERVER", "WINEARCH",
                   "WINEDEBUG", "WINEDLLOVERRIDES", "QT_QPA_PLATFORM", "QT_ACCESSIBILITY",
                   "GTK_MODULES", "TMPDIR")


def descendants():
    """Every living process whose chain of parents leads to this one."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z":
            parents[int(entry)] = int(fields[1])
    found = []
    for pid in parents:
        ancestor = parents.get(pid)
        while ancestor is not None and ancestor != os.getpid():
            ancestor = parents.get(ancestor)
        if ancestor == os.getpid():
            found.append(pid)
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as line:
            return line.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def stop_everything_left():
    """TERM, then KILL after five seconds, for whatever the test left running."""
    left = descendants()
    if not left:
        return
    for pid in left:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        reap()
        if not descendants():
            return
        time.sleep(0.05)
    stubborn = descendants()
    for pid in stubborn:
        print(f"run_isolated: killing {pid} ({command_line(pid)}), still there 5 s after TERM",
              file=sys.stderr)
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 5
    while descendants() and time.monotonic() < deadline:
        reap()
        time.sleep(0.05)
    reap()


def isolated_environment(scratch, output, settings):
    environment = {name: value for name, value in os.environ.items()
                   if name not in CALLERS_DESKTOP and not name.startswith("XDG_")}
    home = os.path.join(scratch, "home")
    folders = {
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": os.path.join(scratch, "runtime"),
        "TMPDIR": os.path.join(scratch, "tmp"),
    }
    for name, folder in folders.items():
        os.makedirs(folder, mode=0o700, exist_ok=True)
    environment.update(folders)
    environment["OCTETS_TEST_OUTPUT"] = output
    for setting in settings:
        name, _, value = setting.partition("=")
        environment[name] = value
    return environment


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    if not command:
        parser.error("no command")

    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("run_isolated: cannot become a subreaper", file=sys.stderr)
        return 1
    # CTest ends a test that overruns its own limit with a signal: clean up then too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    signal.signal(signal.SIGINT, lambda *_: sys.exit(128 + signal.SIGINT))

    shutil.rmtree(arguments.output, ignore_errors=True)
    os.makedirs(arguments.output)
    scratch = tempfile.mkdtemp(prefix="octets-test-")
    test = None
    try:
        test = subprocess.Popen(["dbus-run-session", "--", *command],
                                env=isolated_environment(scratch, arguments.output, arguments.env),
                                stdin=subprocess.DEVNULL)
        try:
            return test.wait(arguments.timeout)
        except subprocess.TimeoutExpired:
            print(f"run_isolated: the test ran out of its {arguments.timeout:g} s; "
                  f"left running then: {[command_line(pid) for pid in descendants()]}",
                  file=sys.stderr)
            return 1
    finally:
        stop_everything_left()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
