#!/usr/bin/env python3
"""Runs a Windows test program under Wine on a private X server with openbox, for the
tests that build Form1 in-process: Wine draws windows only on a display.
    run_in_session.py Program.exe [arguments...]
"""

import os
import sys

from tests.ui_windows.wine_session import TWineSession, exit_code


def main():
    session = TWineSession(os.environ["OCTETS_WINEPREFIX"])
    try:
        ran = session.run(*sys.argv[1:], timeout=240)
        sys.stdout.write(ran.stdout.decode("utf-8", "replace"))
        sys.stderr.write(ran.stderr.decode("utf-8", "replace"))
        return ran.returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(exit_code(main))
