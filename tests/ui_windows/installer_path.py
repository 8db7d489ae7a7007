#!/usr/bin/env python3
"""The installer's entry on the system's PATH, under Wine: for each row, sets the
system's PATH (its type and text), installs silently, checks the PATH it left and that
a new console then runs octets-convert by its name alone, uninstalls and checks that
the PATH is again what it was, byte for byte and of the same type. Then installs
through every page with the keyboard, the PATH page left ticked, then unticked.
    installer_path.py Octets-<version>-win32.exe or -win64.exe
The Wine prefix OCTETS_WINEPREFIX is the test's own, made anew for each run.
"""

import os
import shutil
import sys
import tempfile

from tests.ui_windows.installer import (INSTALL_FOLDER, INSTALLER_CAPTION, VENDOR_KEY, run_to_end,
                                        uninstaller_in_place, wait_for_end)
from tests.ui_windows.wine_session import (TWineSession, check, descendants, exit_code, failure,
                                           top_level, wait_for)

ENVIRONMENT_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager\Environment"
# More than the installer can read whole: NSIS_MAX_STRLEN of Debian's nsis is 1024.
LONG_PATH = r"%SystemRoot%\system32;" + ";".join(f"C:\\dossier-{number:03}" for number in range(100))
# The folder the other installer (64-bit for a 32-bit one, and the other way round)
# recorded in its registry view.
OTHER_FOLDER = r"C:\Autre\Octets"

# What the installer finds: the PATH's type and text, its switches, the folder the
# other installer recorded as its own entry; whether it adds its folder; an entry that
# another program adds after it, before uninstalling.
ROWS = [
    ("an expandable PATH with %VAR% entries", "REG_EXPAND_SZ",
     r"C:\avant;%SystemRoot%\system32;%SystemRoot%;C:\apres", [], None, True, None),
    ("an entry added after Octets' before uninstalling", "REG_EXPAND_SZ",
     r"C:\avant;%SystemRoot%\system32", [], None, True, r"%SystemRoot%\ensuite"),
    ("a PATH of plain text that ends with its separator", "REG_SZ",
     r"C:\avant;%SystemRoot%\system32;C:\apres;", [], None, True, None),
    ("/NOPATH", "REG_EXPAND_SZ", r"C:\avant;%SystemRoot%\system32", ["/NOPATH"], None, False, None),
    ("the folder already there, in other letters and with a closing backslash",
     "REG_EXPAND_SZ", r"C:\avant;C:\PROGRAM FILES\octets\;%SystemRoot%\system32", [], None, False,
     None),
    ("the folder already there through %ProgramFiles%", "REG_EXPAND_SZ",
     r"%SystemRoot%\system32;%ProgramFiles%\Octets;C:\apres", [], None, False, None),
    (f"a PATH of {len(LONG_PATH)} characters", "REG_EXPAND_SZ", LONG_PATH, [], None, False, None),
    ("the other installer's folder already there", "REG_EXPAND_SZ",
     rf"%SystemRoot%\system32;{OTHER_FOLDER}", [], OTHER_FOLDER, False, None),
]


def system_path(session):
    """The system's PATH as (type, text), read by reg, which shows it unexpanded."""
    queried = session.run("reg", "query", ENVIRONMENT_KEY, "/v", "PATH", timeout=60)
    said = queried.stdout.decode("utf-8", "replace")
    if queried.returncode != 0:
        raise failure(f"reg query of the PATH failed with {queried.returncode}: {said!r}")
    for line in said.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[0].upper() == "PATH" and parts[1].startswith("REG_"):
            return parts[1], parts[2] if len(parts) == 3 else ""
    raise failure(f"reg query shows no PATH: {said!r}")


def set_system_path(session, kind, text):
    added = session.run("reg", "add", ENVIRONMENT_KEY, "/v", "PATH", "/t", kind, "/d", text, "/f",
                        timeout=60)
    check(added.returncode == 0, f"reg add of the PATH failed with {added.returncode}")
    check(system_path(session) == (kind, text), f"the PATH set is {system_path(session)}")


def added_to(text):
    """The PATH `text` with the installation folder added as the installer adds it."""
    if not text:
        return INSTALL_FOLDER
    return f"{text}{INSTALL_FOLDER};" if text.endswith(";") else f"{text};{INSTALL_FOLDER}"


def check_row(session, installer, scratch, row):
    name, kind, before, switches, other, adds, later = row
    other_view = "/reg:64" if installer.endswith("-win32.exe") else "/reg:32"
    set_system_path(session, kind, before)
    if other:
        recorded = session.run("reg", "add", VENDOR_KEY + r"\Octets", "/v", "PathEntry", "/d", other,
                               other_view, "/f", timeout=60)
        check(recorded.returncode == 0, f"{name}: reg add of the other installer's entry failed")
    installed = run_to_end(session, "the silent installer", installer, "/S", *switches)
    check(installed.returncode == 0, f"{name}: the installer ended with {installed.returncode}")
    expected = added_to(before) if adds else before
    check(system_path(session) == (kind, expected),
          f"{name}: after installing, the PATH is {system_path(session)}, expected {(kind, expected)}")
    if adds:
        # A console started now is a new process, which takes the PATH from the registry.
        found = session.run("cmd", "/c", "octets-convert", "--version", timeout=60)
        check(found.returncode == 0 and found.stdout.startswith(b"octets-convert (Octets)"),
              f"{name}: a new console's octets-convert --version gave {found.returncode}: "
              f"{(found.stdout + found.stderr)[:200]!r}")
    if later:
        set_system_path(session, kind, f"{expected};{later}")
        before = f"{before};{later}"
    uninstalled = run_to_end(session, "the silent uninstaller",
                             *uninstaller_in_place(session, scratch, "/S"))
    check(uninstalled.returncode == 0, f"{name}: the uninstaller ended with {uninstalled.returncode}")
    check(system_path(session) == (kind, before),
          f"{name}: after uninstalling, the PATH is {system_path(session)}, expected {(kind, before)}")
    if other:
        session.run("reg", "delete", VENDOR_KEY, other_view, "/f", timeout=60)
    print(f"ok: {name}: {'added, found by a new console, ' if adds else 'left as it was, '}"
          "and after uninstalling the same PATH, of the same type")


PATH_BOX = "&Ajouter le dossier d'Octets au PATH du système"
# Each page of the installer by a text it shows, and the key that goes on from it.
PAGES_BEFORE = [("Bienvenue dans le programme d'installation d'Octets", "Return"),
                ("J'a&ccepte", "Return")]
PAGES_AFTER = [("Choisissez le dossier d'installation", "Return"),
               ("Choisissez un dossier dans le menu Démarrer", "Return"),
               ("Fin de l'installation d'Octets", "Return")]


def installer_control(session, text):
    """The installer's window and its control showing `text`, or None. The pages after
    the first caption the window with a space after its name (NSIS's)."""
    windows = session.windows()
    for window in top_level(windows):
        if window["text"].rstrip() == INSTALLER_CAPTION:
            for control in descendants(windows, window):
                if control["text"] == text:
                    return window, control
    return None


def press_on_page(session, text, key):
    """Presses `key` once the installer's page showing `text` is active and holds the X
    server's input focus: a key pressed before would go to another window."""
    def ready():
        found = installer_control(session, text)
        return (found is not None and found[0]["active"]
                and session.xdotool("getwindowfocus", "getwindowname").rstrip() == INSTALLER_CAPTION)
    wait_for(f"the installer's page showing {text!r}, active", ready, 30)
    session.xdotool("key", "--clearmodifiers", key)


def path_box_state(session):
    """Whether the PATH page's box is ticked (1) or not (0); None while it is not shown."""
    found = installer_control(session, PATH_BOX)
    return found[1]["checked"] if found else None


def check_page(session, installer, scratch, untick):
    """Installs through every page with the keyboard, as a person would: the PATH page
    comes ticked; Alt+A unticks it. The PATH then has the folder, or is left as it was."""
    kind, before = r"REG_EXPAND_SZ", r"C:\avant;%SystemRoot%\system32"
    set_system_path(session, kind, before)
    process = session.start_windows_program(installer)
    for text, key in PAGES_BEFORE:
        press_on_page(session, text, key)
    wait_for("the PATH page", lambda: path_box_state(session) is not None, 60)
    check(path_box_state(session) == 1,
          f"the PATH page's box is {path_box_state(session)}, not ticked")
    if untick:
        press_on_page(session, PATH_BOX, "alt+a")
        wait_for("the PATH page's box to be unticked", lambda: path_box_state(session) == 0, 30)
    press_on_page(session, PATH_BOX, "Return")
    for text, key in PAGES_AFTER:
        press_on_page(session, text, key)
    ended = wait_for_end("the installer", process)
    check(ended == 0, f"the installer, driven through its pages, ended with {ended}")
    expected = before if untick else added_to(before)
    check(system_path(session) == (kind, expected),
          f"after the installer's pages, the PATH is {system_path(session)}, "
          f"expected {(kind, expected)}")
    uninstalled = run_to_end(session, "the silent uninstaller",
                             *uninstaller_in_place(session, scratch, "/S"))
    check(uninstalled.returncode == 0, f"the uninstaller ended with {uninstalled.returncode}")
    check(system_path(session) == (kind, before),
          f"after uninstalling, the PATH is {system_path(session)}")
    done = ("unticked with Alt+A, the PATH is left as it was" if untick
            else "left ticked, the folder is added")
    print(f"ok: the PATH page comes ticked; {done}; after uninstalling the same PATH")


def main():
    installer = sys.argv[1]
    prefix = os.environ["OCTETS_WINEPREFIX"]
    shutil.rmtree(prefix, ignore_errors=True)
    session = TWineSession(prefix)
    try:
        original = system_path(session)
        with tempfile.TemporaryDirectory() as scratch:
            for row in ROWS:
                check_row(session, installer, scratch, row)
            for untick in (False, True):
                check_page(session, installer, scratch, untick)
        set_system_path(session, *original)
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
