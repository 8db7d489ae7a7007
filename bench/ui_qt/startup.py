#!/usr/bin/env python3
"""Measures the program's start-up beside a bare Qt window with the same four widgets
(octets_ui_qt_bare_window, placed from Form1's design), in one run on one private X
server with the openbox window manager: the time from the exec to the mapped window,
and the memory after a second idle, medians of RUNS starts taken in turn.
    bench/ui_qt/startup.py [BUILD_DIR [RUNS]]
"""

import os
import statistics
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# Run by hand from anywhere: the tests' modules are the package `tests` at the root.
sys.path.insert(0, ROOT)
from tests.support import form1_design  # noqa: E402
from tests.support.x_session import TXSession, check, exit_code  # noqa: E402


def main():
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    waiter = os.path.join(build, "bench", "ui_qt", "octets_ui_qt_map_waiter")
    places = [form1_design.as_argument(rect) for rect in
              (form1_design.FRAME, *(form1_design.COMPONENTS[name]
                                     for name in ("Memo1", "Button1", "Memo2", "Memo3")))]
    programs = {
        "octets": [os.path.join(build, "ui", "qt", "octets")],
        "bare": [os.path.join(build, "bench", "ui_qt", "octets_ui_qt_bare_window"), *places],
    }
    for program in (waiter, *(command[0] for command in programs.values())):
        if not os.access(program, os.X_OK):
            print(f"missing {program}: cmake --build {build}", file=sys.stderr)
            return 1

    with TXSession() as session:
        results = {name: [] for name in programs}
        for _ in range(runs):
            for name, command in programs.items():
                # The file dialog, were it built, would list this empty folder.
                measured = subprocess.run([waiter, "1000", *command], env=session.env,
                                          cwd=session.scratch, capture_output=True, timeout=60)
                check(measured.returncode == 0, f"{name}: {measured.stderr.decode().strip()}")
                results[name].append([float(field) for field in measured.stdout.split()])

    medians = {name: [statistics.median_low(column) for column in zip(*rows)]
               for name, rows in results.items()}
    print(f"{'program':<8} {'start-up (ms)':>14} {'RSS (MiB)':>10} {'PSS (MiB)':>10}")
    for name, (ms, rss, pss) in medians.items():
        print(f"{name:<8} {ms:14.1f} {rss / 1024:10.1f} {pss / 1024:10.1f}")
    ratios = [octets / bare for octets, bare in zip(medians["octets"], medians["bare"])]
    print(f"octets / bare: start-up {ratios[0]:.2f}x, RSS {ratios[1]:.2f}x, PSS {ratios[2]:.2f}x "
          f"(medians of {runs} runs each)")
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
