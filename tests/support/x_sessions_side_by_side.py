"""Test sessions started side by side, as CTest starts the end-to-end tests, all come up:
    x_sessions_side_by_side.py COUNT
starts COUNT tests at once through run_isolated.py, each of which opens the X session of
x_session.py (Xvfb and openbox) and closes it again. Each test has its own displays, so
every first server takes the same number; whatever a server keeps under that number
outside the test's namespaces (the keymap it compiles) is written by all of them at once.
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def one_session():
    # Run inside the isolated test, which puts the package on the path.
    from tests.support.x_session import TXSession, exit_code

    def main():
        with TXSession():
            return 0
    return exit_code(main)


def main():
    if sys.argv[1:] == ["--one"]:
        return one_session()
    count = int(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="octets-side-by-side-") as scratch:
        tests = [subprocess.Popen(
            [sys.executable, os.path.join(HERE, "run_isolated.py"), "--timeout", "60",
             "--output", os.path.join(scratch, str(number)), "--",
             sys.executable, os.path.abspath(__file__), "--one"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT) for number in range(count)]
        failed = 0
        for number, test in enumerate(tests):
            said = test.communicate()[0].decode(errors="replace").strip()
            if test.returncode != 0:
                failed += 1
                print(f"session {number} of {count} failed (status {test.returncode}): {said}")
    print(f"{count - failed} of {count} sessions came up")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
