#!/usr/bin/env python3
"""Installs Octets with its NSIS installer under Wine as a Windows user would: sees its
first page in French and cancels it, installs silently (/S) into the other kind's folder
(/D), then over it as usual, and checks that the other folder has gone and that the
files, the Start-menu shortcut and the one uninstall entry are whole; starts the
installed program through the shortcut and sees Form1; while it runs, reinstalling and
uninstalling, silently or not, must give up and change nothing, asking in French to close
it. Then closes it, uninstalls silently and checks that nothing is left. Checks too that
the portable zip holds the same programs and texts.
    installer.py Octets-<version>-win64.exe Octets-<version>-win64.zip <version>
The Wine prefix OCTETS_WINEPREFIX is the test's own, made anew for each run.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

from tests.ui_windows.form1 import FRAME, bring_form1_forward, end_with_alt_f4
from tests.ui_windows.wine_session import (TWineSession, check, descendants, exit_code, failure,
                                           top_level, wait_for)

# What the zip and the installation folder hold: both programs, the project's licence and
# the notices of the runtime linked into them.
PACKAGED = ["LICENSE.txt", "Octets.exe", "THIRD-PARTY-NOTICES.txt", "octets-convert.exe"]

VENDOR_KEY = r"HKLM\Software\The Octets developers"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Octets"
INSTALL_FOLDER = r"C:\Program Files\Octets"
# Where the 32-bit installer puts Octets on 64-bit Windows.
OTHER_FOLDER = r"C:\Program Files (x86)\Octets"

# What NSIS's French gives the installer's windows (its own texts, "de" elided before
# the name as French has it; the buttons of a message box are Wine's, in the system's
# language).
INSTALLER_CAPTION = "Installation d'Octets"
UNINSTALLER_CAPTION = "Désinstallation d'Octets"
FIRST_PAGE_TEXTS = ["&Suivant >", "Annuler", "Bienvenue dans le programme d'installation d'Octets"]
LEAVE_QUESTION = "Êtes-vous sûr de vouloir quitter l'installation d'Octets ?"
# The buttons are the system's, in its language ("Retry" on an English Windows): the
# text names none.
RUNNING_MESSAGE = "Octets est en cours d'exécution. Fermez-le, puis réessayez."
# The id of the button that goes on, Next on an installer's page.
IDOK = 1
# The exit code of an installer or uninstaller that gave up by itself.
GAVE_UP = 2


def registry_values(session, key):
    """The values of `key` as name -> data, or None when the key does not exist."""
    queried = session.run("reg", "query", key, timeout=60)
    if queried.returncode != 0:
        said = (queried.stdout + queried.stderr).decode("utf-8", "replace")
        # Only this answer means the key is not there; any other failure of reg (once
        # seen under load, unexplained) must not pass for a missing entry.
        if "Unable to find the specified registry key" in said:
            return None
        raise failure(f"reg query {key} failed with exit status {queried.returncode}: {said!r}")
    values = {}
    for line in queried.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2]
    return values


def shortcuts(drive_c):
    return glob.glob(os.path.join(drive_c, "**", "Start Menu", "**", "Octets*.lnk"), recursive=True)


def run_to_end(session, what, *command, timeout=180):
    """Runs `command` to its end, which a bounded wait must see."""
    try:
        return session.run(*command, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise failure(f"{what} had not ended after {timeout} s")


def check_installation(session, drive_c, folder, version, when):
    """The installation is whole: its files, its one shortcut and its uninstall entry.
    Gives the shortcut's path."""
    files = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    check(files == sorted(PACKAGED + ["Uninstall.exe"]),
          f"{when}, the installation folder holds {files}")
    with open(os.path.join(folder, "Octets.exe"), "rb") as file:
        check(file.read()[:2] == b"MZ", f"{when}, the installed Octets.exe is no program")
    links = shortcuts(drive_c)
    check(len(links) == 1 and os.path.basename(links[0]) == "Octets.lnk"
          and os.path.basename(os.path.dirname(links[0])) == "Octets",
          f"{when}, the Start-menu shortcuts are {links}")
    with open(links[0], "rb") as file:
        link = file.read()
    check("Octets.exe".encode("utf-16-le") in link or b"Octets.exe" in link,
          f"{when}, the shortcut does not start Octets.exe")
    # Beside it, the uninstaller's, named in French as the rest.
    menu = sorted(os.listdir(os.path.dirname(links[0])))
    check(menu == ["Désinstaller Octets.lnk", "Octets.lnk"],
          f"{when}, the Start-menu folder Octets holds {menu}")

    entry = registry_values(session, UNINSTALL_KEY)
    check(entry is not None, f"{when}, there is no uninstall entry {UNINSTALL_KEY}")
    expected = {"DisplayName": "Octets", "DisplayVersion": version,
                "Publisher": "The Octets developers"}
    for name, data in expected.items():
        check(entry.get(name) == data,
              f"{when}, the uninstall entry's {name} is {entry.get(name)!r}")
    check(entry.get("DisplayIcon", "").lower().endswith(r"\program files\octets\octets.exe"),
          f"{when}, the uninstall entry's icon is {entry.get('DisplayIcon')!r}")
    check("uninstall.exe" in entry.get("UninstallString", "").lower(),
          f"{when}, the uninstall entry runs {entry.get('UninstallString')!r}")
    return links[0], files


def window_holding(session, caption, text):
    """The top-level window `caption` that shows `text` in one of its controls, with the
    texts of all its controls; None while there is none."""
    windows = session.windows()
    for window in top_level(windows, caption):
        texts = [child["text"] for child in descendants(windows, window)]
        if text in texts:
            return window, texts
    return None


def press_in(session, caption, text, key):
    """Presses `key` in the window `caption` that shows `text`, once it is active and holds
    the X server's input focus: a key pressed before would go to another window."""
    def ready():
        found = window_holding(session, caption, text)
        return (found is not None and found[0]["active"]
                and session.xdotool("getwindowfocus", "getwindowname") == caption)
    wait_for(f"{text!r} in the active window {caption!r}", ready, 30)
    session.xdotool("key", "--clearmodifiers", key)


def wait_for_end(what, process, seconds=60):
    wait_for(f"{what} to end", lambda: process.poll() is not None, seconds)
    return process.returncode


def check_french_first_page(session, installer, folder):
    """The installer speaks French from its first page on; cancelled there, it installs
    nothing."""
    process = session.start_windows_program(installer)

    def first_page():
        """The installer's window once its Next button has its text, whatever its
        language."""
        check(process.poll() is None, f"the installer ended with {process.poll()} "
              "before showing its first page")
        windows = session.windows()
        for window in top_level(windows):
            controls = descendants(windows, window)
            if any(control["class"] == "Button" and control["id"] == IDOK and control["text"]
                   for control in controls):
                return window, [control["text"] for control in controls]
        return None
    window, texts = wait_for("the installer's first page", first_page, 60)
    check(window["text"] == INSTALLER_CAPTION,
          f"the installer's first page is captioned {window['text']!r}")
    for text in FIRST_PAGE_TEXTS:
        check(text in texts, f"the installer's first page lacks {text!r}: it shows {texts}")
    # Escape is the page's Annuler; the question whether to leave defaults to Oui.
    press_in(session, INSTALLER_CAPTION, FIRST_PAGE_TEXTS[0], "Escape")
    press_in(session, INSTALLER_CAPTION, LEAVE_QUESTION, "Return")
    wait_for_end("the cancelled installer", process)
    check(not os.path.exists(folder), "the cancelled installer left its folder")
    print(f"ok: the installer's first page shows {', '.join(map(repr, FIRST_PAGE_TEXTS))} "
          "and cancels in French")


def batch(session, scratch, name, line):
    """The command that runs the command line `line` as it is written, and gives its exit
    code. NSIS reads the folder after _?= or /D= unquoted to the end of the command line,
    which Wine would quote for its space: a batch file gives the line as it is."""
    path = os.path.join(scratch, name)
    with open(path, "w", newline="\r\n") as file:
        file.write(f"@{line}\n@exit /b %errorlevel%\n")
    return ["cmd", "/c", session.windows_path(path)]


def uninstaller_in_place(session, scratch, *switches):
    """The command that runs the installed uninstaller in place (_?=), so that its exit
    code is its own: started plainly, it copies itself away and the copy goes on after
    the original has ended with 0."""
    return batch(session, scratch, "uninstall-in-place.bat",
                 f'"{INSTALL_FOLDER}\\Uninstall.exe" {" ".join(switches)} _?={INSTALL_FOLDER}')


def install_over_other_folder(session, installer, drive_c, folder, version):
    """Installs silently over an Octets installed in another folder, as the installer of
    the other kind leaves it (the 32-bit one's, in Program Files (x86) on 64-bit Windows,
    under the same uninstall entry): the installed programs keep one Octets, the
    installer's own, and the other folder goes whole. Gives check_installation's answer."""
    other = os.path.join(drive_c, "Program Files (x86)", "Octets")
    with tempfile.TemporaryDirectory() as scratch:
        placed = run_to_end(session, f"the silent installer into {OTHER_FOLDER}",
                            *batch(session, scratch, "install-elsewhere.bat",
                                   f'"{session.windows_path(installer)}" /S /D={OTHER_FOLDER}'))
    check(placed.returncode == 0, f"the installer into {OTHER_FOLDER} ended with {placed.returncode}")
    entry = registry_values(session, UNINSTALL_KEY) or {}
    check(os.path.isfile(os.path.join(other, "Octets.exe"))
          and OTHER_FOLDER.lower() in entry.get("UninstallString", "").lower(),
          f"installed into {OTHER_FOLDER}, the uninstall entry runs "
          f"{entry.get('UninstallString')!r}")

    installed = run_to_end(session, "the silent installer", installer, "/S")
    check(installed.returncode == 0, f"the installer ended with {installed.returncode}")
    check(not os.path.exists(other), f"installing again left {OTHER_FOLDER}, holding "
          f"{sorted(os.listdir(other)) if os.path.isdir(other) else 'a file'}")
    print(f"ok: the silent installer replaces the Octets installed in {OTHER_FOLDER}, "
          "which goes whole")
    return check_installation(session, drive_c, folder, version,
                              f"after the silent install over {OTHER_FOLDER}")


def check_refused_while_running(session, installer, drive_c, folder, version, scratch):
    """While Octets runs, installing again or uninstalling must give up before touching
    anything: silently with an exit code that says so, interactively after asking in
    French to close Octets and being answered Cancel (the message box's buttons are
    the system's)."""
    silent = [("the silent installer", [installer, "/S"]),
              ("the silent uninstaller", uninstaller_in_place(session, scratch, "/S"))]
    for who, command in silent:
        ended = run_to_end(session, who, *command)
        check(ended.returncode == GAVE_UP,
              f"{who}, run while Octets was running, ended with {ended.returncode}")
        check_installation(session, drive_c, folder, version, f"after {who} while Octets ran")
        print(f"ok: {who} gives up with {GAVE_UP} while Octets runs, and the installation "
              "stays whole")
    interactive = [("the installer", INSTALLER_CAPTION, [installer]),
                   ("the uninstaller", UNINSTALLER_CAPTION, uninstaller_in_place(session, scratch))]
    for who, caption, command in interactive:
        process = session.start_windows_program(*command)
        # Escape is the message box's Cancel.
        press_in(session, caption, RUNNING_MESSAGE, "Escape")
        ended = wait_for_end(who, process)
        check(ended == GAVE_UP, f"{who}, cancelled while Octets was running, ended with {ended}")
        check_installation(session, drive_c, folder, version,
                           f"after {who} was cancelled while Octets ran")
        print(f"ok: {who} asks {RUNNING_MESSAGE!r} while Octets runs, and on Cancel "
              "changes nothing")


def start_through_shortcut(session, link):
    """Starts what the shortcut `link` (a path on this side) points to, as a click on it
    in the Start menu would. Wine's `start` hands a shortcut to the shell, which gives
    back no process to wait for: `start` may end at once, with 0, while the program runs."""
    return session.start_windows_program("start", "/unix", link)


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

        check_french_first_page(session, installer, folder)

        link, files = install_over_other_folder(session, installer, drive_c, folder, version)
        print(f"ok: silent install put {', '.join(files)} in C:\\Program Files\\Octets, "
              f"the shortcut {os.path.relpath(link, drive_c)} and the uninstall entry "
              f"of Octets {version}, its publisher and its icon")

        # The command answers from where it was installed.
        answered = session.run(r"C:\Program Files\Octets\octets-convert.exe", "--version",
                               timeout=60)
        check(answered.returncode == 0
              and answered.stdout.startswith(f"octets-convert (Octets) {version}".encode()),
              f"the installed octets-convert.exe --version gave {answered.returncode}: "
              f"{answered.stdout[:100]!r}")
        print("ok: the installed octets-convert.exe gives its version")

        running = start_through_shortcut(session, link)

        def started_form():
            check(running.poll() in (None, 0),
                  f"the shortcut could not be started: `start` ended with {running.poll()}")
            return top_level(session.windows(), "Form1")
        form = wait_for("Form1 of the program started through the shortcut", started_form, 30)[0]
        check(form["rect"] == FRAME, f"the installed program's Form1 at {form['rect']}")

        with tempfile.TemporaryDirectory() as scratch:
            check_refused_while_running(session, installer, drive_c, folder, version, scratch)
        check(top_level(session.windows(), "Form1"),
              "Form1 has gone while installing and uninstalling were refused")
        bring_form1_forward(session)
        # Its exit code is the end-to-end test's to check; here it must end.
        end_with_alt_f4(session, "the installed program")
        print("ok: the shortcut starts the installed program, which shows Form1 and ends on Alt+F4")

        # The uninstaller copies itself away and the copy goes on in the background,
        # removing the installation folder, then the shortcut, then the Start menu's
        # folder and the keys: it is done when nothing of Octets is left. Checked as soon
        # as the folder had gone, the Start menu's folder was once still there.
        uninstalled = session.run(os.path.join(folder, "Uninstall.exe"), "/S", timeout=120)
        check(uninstalled.returncode == 0, f"the uninstaller ended with {uninstalled.returncode}")

        def left_of_octets():
            left = glob.glob(os.path.join(drive_c, "**", "*ctets*"), recursive=True)
            left += [key for key in (UNINSTALL_KEY, VENDOR_KEY)
                     if registry_values(session, key) is not None]
            return left
        wait_for("the uninstaller to leave no file, shortcut, uninstall entry or key of Octets",
                 lambda: not left_of_octets(), 60, seen=left_of_octets)
        print("ok: silent uninstall leaves no file, shortcut, uninstall entry or registry key")
    finally:
        session.close()
    return 0


if __name__ == "__main__":
    sys.exit(exit_code(main))
