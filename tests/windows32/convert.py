#!/usr/bin/env python3
"""Runs the shipped 32-bit octets-convert.exe under 32-bit Wine (scripts/test.sh's
windows32 stage sets OCTETS_WINE to a loader that reaches it) through a short table of
the shared command's cases: a whole conversion of as many values as a list holds,
checked byte for byte, a malformed value, a missing list, standard input to standard
output and --version. Each start of a program costs minutes here, so the table is the
cases that a fault of the 32-bit build alone would show, not the whole one.
    convert.py <octets-convert.exe> <version>
"""

import signal
import sys

from tests.cli import convert_end_to_end as table

CHOSEN = ["valid list", "a malformed value", "the list does not exist",
          "standard input to standard output", "--version"]


def full_list():
    """5000 values, decimal and hexadecimal, negative and beyond a byte, with the image
    each gives: its 8 low bits."""
    values = [(index * 7919) % 70001 - 35000 for index in range(5000)]
    words = [f"${value:X}" if value >= 0 and index % 7 == 0 else str(value)
             for index, value in enumerate(values)]
    listed = "\n".join(" ".join(words[start:start + 10]) for start in range(0, 5000, 10))
    return listed.encode() + b"\n", bytes(value & 0xFF for value in values)


def main():
    program, table.VERSION = sys.argv[1], sys.argv[2]
    table.PROGRAM_TIMEOUT = 900
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    listed, image = full_list()
    rows = [table.TRow("5000 values, byte for byte", ["list.txt", "image.bin"],
                       {"list.txt": listed}, after={"image.bin": image})]
    rows += [row for row in table.ROWS if row.name in CHOSEN]
    assert len(rows) == len(CHOSEN) + 1, "a chosen row is no longer in the table"
    return table.run_table(table.TRunner(program, wine=True), rows)


if __name__ == "__main__":
    sys.exit(main())
