#!/usr/bin/env python3
"""Lists the processes whose environment holds NAME=VALUE, leaving out this process and
its ancestors (the script that asks): what a test run that marked everything it started
with NAME=VALUE left running.
    left_running.py NAME=VALUE
Prints one line per process, "pid command line"; exits 1 when it found any.
"""

import os
import sys


def parent_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def main():
    mark = sys.argv[1].encode()
    asking = set()
    pid = os.getpid()
    while pid:
        asking.add(pid)
        pid = parent_of(pid)
    found = False
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in asking:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if mark not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as line:
                command = line.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:  # gone meanwhile, or a kernel thread
            continue
        print(entry, command)
        found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
