#!/usr/bin/env python3
"""Shows why every X session of the tests presses one key before its window manager
starts (TXSession._switch_to_test_keyboard). Not a test of the suite: it starts many X
sessions at once, and shows more on a loaded machine.
    tools/first_key_probe.py [SESSIONS]
Starts SESSIONS sessions (150 if not given), 15 at a time, each with a plain X client
(xmessage, none of Octets' code), and presses Alt+F4 as soon as the client's window is
active; then does the same without the first key. Counts the windows that the first
Alt+F4 closed, and those that needed a second: without the first key, openbox takes the
keyboard's switch to the XTEST keymap as a new keymap and grabs its bindings again just
as Alt+F4 comes.
"""

import concurrent.futures
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Run by hand from anywhere: the tests' modules are the package `tests` at the root.
sys.path.insert(0, ROOT)
from tests.support.x_session import TXSession, wait_for  # noqa: E402


class TWithoutFirstKey(TXSession):
    def _switch_to_test_keyboard(self):
        pass


def closes_on_first_alt_f4(session_kind):
    with session_kind() as session:
        client = session.start(["xmessage", "-center", "probe"])
        wait_for("xmessage's window",
                 lambda: session.x("xdotool", "getactivewindow").returncode == 0, 10)
        session.xdotool("key", "--clearmodifiers", "alt+F4")
        try:
            client.wait(5)
            return True
        except subprocess.TimeoutExpired:
            session.xdotool("key", "--clearmodifiers", "alt+F4")
            client.wait(5)
            return False


def main():
    sessions = int(sys.argv[1]) if len(sys.argv) > 1 else 150
    for name, kind in (("with the first key", TXSession), ("without it", TWithoutFirstKey)):
        with concurrent.futures.ThreadPoolExecutor(15) as pool:
            closed = list(pool.map(lambda _: closes_on_first_alt_f4(kind), range(sessions)))
        print(f"{name}: {closed.count(True)} closed by the first Alt+F4, "
              f"{closed.count(False)} needed a second")


if __name__ == "__main__":
    main()
