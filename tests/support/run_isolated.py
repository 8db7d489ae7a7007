#!/usr/bin/env python3
"""Runs one test that starts real programs, sealed off from the caller's desktop and
leaving nothing behind:
    run_isolated.py --timeout SECONDS --output FOLDER [--env NAME=VALUE]... -- COMMAND [ARGUMENTS...]

- COMMAND runs under a session bus of its own (dbus-run-session), with its own HOME and
  XDG folders in a scratch folder; nothing of the caller's desktop reaches it: no
  DISPLAY, no session bus, no Wine prefix or server, no XDG folders.
- COMMAND runs in a network and a mount namespace of its own, where /tmp/.X11-unix is a
  folder of the scratch folder (see enter_own_namespaces): the X servers it starts and
  those of every other test or desktop on the machine cannot see, take or remove each
  other's displays. The folder where X servers write the keymaps they compile is the
  test's own too.
- The project's root leads PYTHONPATH, so that the tests' Python modules import one
  another as the package `tests` (`from tests.support.x_session import TXSession`).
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
import fcntl
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36
CLONE_NEWNS = 0x00020000
CLONE_NEWUSER = 0x10000000
CLONE_NEWNET = 0x40000000
MS_BIND = 0x1000
MS_REC = 0x4000
MS_PRIVATE = 0x40000
SIOCSIFFLAGS = 0x8914
IFF_UP = 0x1
PROJECT_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Where Debian's X servers write the keymaps they compile.
XKM_FOLDER = "/var/lib/xkb"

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


def enter_own_namespaces(x11_sockets, keymaps):
    """Runs in the test's process before COMMAND starts. An X server listens on
    /tmp/.X11-unix/X<n> and on the abstract socket of the same name, which belongs to the
    network namespace; both are made the test's own. Elsewhere an X server that ends
    removes its socket by name, even after the next server took that number, and a
    client left by another test reaches whatever server now answers its number. Lock
    files (/tmp/.X<n>-lock) stay shared: the tests' servers choose their display with
    -displayfd, which neither reads nor writes them. Outside root, a user namespace
    lends the rights to make the other two."""
    libc = ctypes.CDLL(None, use_errno=True)
    uid, gid = os.getuid(), os.getgid()
    flags = CLONE_NEWNS | CLONE_NEWNET | (CLONE_NEWUSER if os.geteuid() != 0 else 0)
    if libc.unshare(flags) != 0:
        raise OSError(ctypes.get_errno(), "unshare")
    if flags & CLONE_NEWUSER:
        for name, text in (("setgroups", "deny"), ("uid_map", f"{uid} {uid} 1"),
                           ("gid_map", f"{gid} {gid} 1")):
            with open(f"/proc/self/{name}", "w") as setting:
                setting.write(text)
    # The mounts below must not reach the caller's namespace.
    if libc.mount(None, b"/", None, MS_REC | MS_PRIVATE, None) != 0:
        raise OSError(ctypes.get_errno(), "mount --make-rprivate /")
    os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
    if libc.mount(x11_sockets.encode(), b"/tmp/.X11-unix", None, MS_BIND, None) != 0:
        raise OSError(ctypes.get_errno(), "mount --bind /tmp/.X11-unix")
    # An X server compiles its keymap into XKM_FOLDER/server-<display>.xkm, reads it
    # back and removes it. Every test's first server takes display 0, so servers starting
    # side by side wrote, read and removed one another's file, and about one in ten failed
    # with "Failed to compile keymap" (the test support.x_sessions_side_by_side). Xvfb
    # writes a folder the test owns, outside root too.
    os.makedirs(XKM_FOLDER, exist_ok=True)
    if libc.mount(keymaps.encode(), XKM_FOLDER.encode(), None, MS_BIND, None) != 0:
        raise OSError(ctypes.get_errno(), f"mount --bind {XKM_FOLDER}")
    # A new network namespace starts with its loopback down.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as any_socket:
        fcntl.ioctl(any_socket, SIOCSIFFLAGS, struct.pack("16sH22x", b"lo", IFF_UP))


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
    # The tests' Python modules import one another as the package `tests`.
    environment["PYTHONPATH"] = os.pathsep.join(
        [PROJECT_ROOT, *filter(None, [environment.get("PYTHONPATH")])])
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
    x11_sockets = os.path.join(scratch, "x11-unix")
    os.mkdir(x11_sockets)
    os.chmod(x11_sockets, 0o1777)
    keymaps = os.path.join(scratch, "xkb")
    os.mkdir(keymaps)
    test = None
    try:
        try:
            test = subprocess.Popen(["dbus-run-session", "--", *command],
                                    env=isolated_environment(scratch, arguments.output,
                                                             arguments.env),
                                    stdin=subprocess.DEVNULL,
                                    preexec_fn=lambda: enter_own_namespaces(x11_sockets, keymaps))
        except subprocess.SubprocessError:
            print("run_isolated: the test cannot have network and mount namespaces of its own: "
                  "run it as root, or where user namespaces are allowed", file=sys.stderr)
            return 1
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
