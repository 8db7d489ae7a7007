#!/usr/bin/env python3
"""Installs Octets with its NSIS installer under Wine as a Windows user would, silently
(/S): checks the files, the Start-menu shortcut and the uninstall entry, starts the
installed program through the shortcut and sees Form1, closes it, uninstalls silently
and checks that nothing is left. Checks too that the portable zip holds the same programs
and texts.
    installer.py Octets-<version>-win32.exe Octets-<version>-win32.zip <version>
The Wine prefix OCTETS_WINEPREFIX is the test's own, made anew for each run.
"""

import glob
import os
import shutil
import sys
import zipfile

from wine_session import TWineSession, check, exit_code, top_level, wait_for

# What the zip and the installation folder hold: both programs, the project's licence and
# the notices of the runtime linked into them.
PACKAGED = ["LICENSE.txt", "Octets.exe", "THIRD-PARTY-NOTICES.txt", "octets-convert.exe"]

VENDOR_KEY = r"HKLM\Software\Octets developers"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Octets"


def registry_values(session, key):
    """The values of `key` as name -> data, or None when the key does not exist."""
    queried = session.run("reg", "query", key, timeout=60)
    if queried.returncode != 0:
        return None
    values = {}
    for line in queried.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2]
    return values


def shortcuts(drive_c):
    return glob.glob(os.path.join(drive_c, "**", "Start Menu", "**", "Octets*.lnk"), recursive=True)


def check_no_vendor_key(session):
    """The installer keeps its folder under the vendor's key; none of it may stay."""
    check(registry_values(session, VENDOR_KEY) is None, f"{VENDOR_KEY} stayed after uninstalling")


def start_through_shortcut(session, link):
    """Starts what the shortcut `link` (a path on this side) points to, as a click on it
    in the Start menu would. Wine's `start` hands a shortcut to the shell, which gives
    back no process to wait for: `start` may end at once, with 0, while the program runs."""
    return session.start("start", "/unix", link)


def main():
    installer, portable, version = sys.argv[1:4]

    with zipfile.ZipFile(portable) as archive:
        names = sorted(archive.namelist())
        check(names == PACKAGED, f"the zip holds {names}, expected {PACKAGED}")
        # The packages hold the programs stripped of their debugging sections.
        for program in ("Octets.exe", "octets-convert.exe"):
            check(archive.read(program)[:2] == b"MZ", f"the zip's {program} is no program")
        check(b"MIT License" in archive.read("LICENSE.txt"), "the zip's LICENSE.txt is no MIT licence")
        check(b"GCC RUNTIME LIBRARY EXCEPTION" in archive.read("THIRD-PARTY-NOTICES.txt")
              and b"winpthreads" in archive.read("THIRD-PARTY-NOTICES.txt"),
              "the zip's notices lack GCC's runtime exception or winpthreads")
    print(f"ok: the zip holds {', '.join(PACKAGED)}")

    prefix = os.environ["OCTETS_WINEPREFIX"]
    shutil.rmtree(prefix, ignore_errors=True)
    session = TWineSession(prefix)
    try:
        drive_c = os.path.join(prefix, "drive_c")
        folder = os.path.join(drive_c, "Program Files", "Octets")
        check(not os.path.exists(folder), "Octets was installed before the test")

        installed = session.run(installer, "/S", timeout=180)
        check(installed.returncode == 0, f"the installer ended with {installed.returncode}")
        files = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        check(files == sorted(PACKAGED + ["Uninstall.exe"]),
              f"the installation folder holds {files}")
        with open(os.path.join(folder, "Octets.exe"), "rb") as file:
            check(file.read()[:2] == b"MZ", "the installed Octets.exe is no program")
        links = shortcuts(drive_c)
        check(len(links) == 1 and os.path.basename(links[0]) == "Octets.lnk"
              and os.path.basename(os.path.dirname(links[0])) == "Octets",
              f"Start-menu shortcuts: {links}")
        with open(links[0], "rb") as file:
            link = file.read()
        check("Octets.exe".encode("utf-16-le") in link or b"Octets.exe" in link,
              "the shortcut does not start Octets.exe")
        print(f"ok: silent install put {', '.join(files)} in C:\\Program Files\\Octets "
              f"and the shortcut {os.path.relpath(links[0], drive_c)}")

        # The command answers from where it was installed.
        answered = session.run(r"C:\Program Files\Octets\octets-convert.exe", "--version",
                               timeout=60)
        check(answered.returncode == 0
              and answered.stdout.startswith(f"octets-convert (Octets) {version}".encode()),
              f"the installed octets-convert.exe --version gave {answered.returncode}: "
              f"{answered.stdout[:100]!r}")
        print("ok: the installed octets-convert.exe gives its version")

        entry = registry_values(session, UNINSTALL_KEY)
        check(entry is not None, f"no uninstall entry {UNINSTALL_KEY}")
        expected = {"DisplayName": "Octets", "DisplayVersion": version,
                    "Publisher": "Octets developers"}
        for name, data in expected.items():
            check(entry.get(name) == data, f"the uninstall entry's {name} is {entry.get(name)!r}")
        check(entry.get("DisplayIcon", "").lower().endswith(r"\program files\octets\octets.exe"),
              f"the uninstall entry's icon is {entry.get('DisplayIcon')!r}")
        check("uninstall.exe" in entry.get("UninstallString", "").lower(),
              f"the uninstall entry runs {entry.get('UninstallString')!r}")
        print("ok: the uninstall entry names Octets " + version + ", its publisher and its icon")

        running = start_through_shortcut(session, links[0])

        def started_form():
            check(running.poll() in (None, 0),
                  f"the shortcut could not be started: `start` ended with {running.poll()}")
            return top_level(session.windows(), "Form1")
        form = wait_for("Form1 of the program started through the shortcut", started_form, 30)[0]
        check(form["rect"] == [286, 327, 435, 300], f"the installed program's Form1 at {form['rect']}")
        x_window = wait_for("Form1's X window", lambda: session.x(
            "xdotool", "search", "--onlyvisible", "--name", "^Form1$").stdout.split(), 15)[0]
        session.xdotool("windowactivate", "--sync", x_window.decode())
        session.xdotool("key", "--clearmodifiers", "alt+F4")
        # Its exit code is the end-to-end test's to check; here it must end.
        wait_for("the installed program to end after Alt+F4",
                 lambda: not top_level(session.windows(), "Form1"), 15)
        print("ok: the shortcut starts the installed program, which shows Form1 and ends on Alt+F4")

        # The uninstaller copies itself away and goes on in the background; it is done
        # when its folder has gone.
        uninstalled = session.run(os.path.join(folder, "Uninstall.exe"), "/S", timeout=120)
        check(uninstalled.returncode == 0, f"the uninstaller ended with {uninstalled.returncode}")
        wait_for("the installation folder to go", lambda: not os.path.exists(folder), 60)
        wait_for("the shortcut to go", lambda: not shortcuts(drive_c), 30)
        left = glob.glob(os.path.join(drive_c, "**", "*ctets*"), recursive=True)
        check(not left, f"left after uninstalling: {left}")
        check(registry_values(session, UNINSTALL_KEY) is None, "the uninstall entry stayed")
        check_no_vendor_key(session)
        print("ok: silent uninstall leaves no file, shortcut, uninstall entry or registry key")
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
