"""Checks of the end-to-end test that look at Octets.exe as its users meet it on their
desktop: a path too long for the file dialog, screens of finer resolution, and a
Windows task bar (Wine's own, in a desktop window of its own). Each takes the running
test or the session, and says what it saw when it fails.
"""

import os

from tests.ui_windows.form1 import (LAYOUT, MEMO2, NAME_FIELD, SCREEN, WS_HSCROLL, WS_VSCROLL,
                                    bring_form1_forward, end_with_alt_f4)
from tests.ui_windows.wine_session import check, descendants, top_level, wait_for

LONGEST_DIALOG_PATH = 259


def name_field(parts):
    fields = [part for part in parts if part["id"] == NAME_FIELD and part["class"].lower() == "edit"]
    check(fields, "the file dialog has no name field")
    return fields[0]


def message_over(test, dialog):
    """A message box the file dialog `dialog` owns, with its parts; None while none is open."""
    windows = test.session.windows()
    boxes = [window for window in top_level(windows, class_name="#32770")
             if window["owner"] == dialog["hwnd"]]
    return (boxes[0], descendants(windows, boxes[0])) if boxes else None


def check_long_path(test):
    """A name that makes a path longer than the dialog takes is answered in French over
    the dialog, which stays open; the name field takes no more than 259 characters; the
    program lives on with the notes typed into Memo2."""
    notes = test.memo_text(MEMO2)
    folder_length = 245
    base = test.session.windows_path(test.folder)
    inner = os.path.join(test.folder, "d" * (folder_length - len(base) - 1))
    os.mkdir(inner)
    name = "n" * 29
    too_long = folder_length + 1 + len(name)

    test.click_button1()
    dialog, parts = wait_for("the file dialog", test.file_dialog, 15)
    test.wait_for_dialog_focus(dialog)
    test.click_at(name_field(parts)["rect"])
    test.key("ctrl+a")
    test.type(test.session.windows_path(inner))
    test.key("Return")
    # The dialog's windows are read afresh at each look: between two, it may be changing
    # folders, and for a moment be missing from the reader's list.
    wait_for("the dialog to open the long folder", lambda: test.name_field_text() == "", 10)
    test.type(name)
    test.key("Return")

    def message():
        check(test.process.poll() is None, "the program ended on a long path")
        return message_over(test, dialog)
    box, box_parts = wait_for("a message on the path's length", message, 15)
    texts = [part["text"] for part in box_parts if part["class"].lower() == "static" and part["text"]]
    expected = (f"Ce chemin a {too_long} caractères : la boîte de choix de fichier en accepte "
                f"{LONGEST_DIALOG_PATH} au plus.")
    check(texts == [expected], f"the message over the dialog says {texts}")
    check(box["text"] == "Octets", f"the message's caption is {box['text']!r}")
    test.wait_for_dialog_focus(box)
    test.key("Return")
    wait_for("the message to close", lambda: not message_over(test, dialog), 10)
    check(test.file_dialog(), "the file dialog closed with the message")
    print(f"ok: a {len(name)}-character name in a {folder_length}-character folder is answered "
          f"with {expected!r}, the dialog open")

    test.wait_for_dialog_focus(dialog)
    test.key("ctrl+a")
    typed = "Z:\\" + "p" * 310
    test.type(typed)

    def field_filled():
        text = test.name_field_text() or ""
        return text if len(text) >= LONGEST_DIALOG_PATH else None
    field = wait_for("the name field to stop at 259 characters", field_filled, 10)
    check(field == typed[:LONGEST_DIALOG_PATH],
          f"the name field took {len(field)} of {len(typed)} characters typed")
    test.key("Escape")
    wait_for("the file dialog to close", lambda: not test.file_dialog(), 10)
    check(test.process.poll() is None, "the program ended")
    check(test.memo_text(MEMO2) == notes, f"Memo2 holds {test.memo_text(MEMO2)!r}, not {notes!r}")
    print(f"ok: the name field takes {LONGEST_DIALOG_PATH} of {len(typed)} characters typed; "
          "cancelled, the program goes on with Memo2's notes")


def scaled(pixels, dpi):
    """`pixels` at 96 dots per inch at `dpi`, rounded as MulDiv rounds."""
    return (pixels * dpi + 48) // 96


def set_dpi(session, dpi):
    changed = session.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                          "/t", "REG_DWORD", "/d", str(dpi), "/f", timeout=60)
    check(changed.returncode == 0, f"the resolution could not be set to {dpi}: {changed.stderr!r}")


def undo_desktop_settings(session):
    """Takes out of the prefix what check_dpi_scaling and check_task_bar set there: a
    test ended from outside meanwhile (out of time) leaves them, and every later run would
    start its programs at another resolution or in Wine's desktop window. Gives whether
    Wine's desktop was set: the session's Wine, started with it, has it open."""
    set_dpi(session, 96)
    deleted = [session.run("reg", "delete", key, "/v", name, "/f", timeout=60).returncode == 0
               for key, name in ((r"HKCU\Software\Wine\Explorer", "Desktop"),
                                 (r"HKCU\Software\Wine\Explorer\Desktops", "shell"))]
    return deleted[0]


# Form1's outer rectangle at each resolution on the session's 1280 x 1024 screen, which
# no task bar shares: the design scaled by dpi/96 where that fits, and moved back inside
# the screen where it would reach past it (572, 654, 870 x 600 at 192).
SCALED_FRAMES = {120: [358, 409, 544, 375], 144: [429, 491, 653, 450], 192: [410, 424, 870, 600]}


def check_dpi_scaling(session, program):
    """At 120, 144 and 192 dots per inch the window is Form1's design scaled by dpi/96,
    whole on the screen, moved where it would not be: no scroll bar. (At 96 the main
    test sees the exact pixels.)"""
    try:
        for dpi, expected in SCALED_FRAMES.items():
            set_dpi(session, dpi)
            process = session.start_windows_program(program)

            def form_now():
                check(process.poll() is None, f"the program ended at {dpi} dpi")
                forms = top_level(session.windows(), "Form1")
                return forms[0] if forms else None
            wait_for(f"Form1 at {dpi} dpi", form_now, 30)
            windows = session.windows()
            form = top_level(windows, "Form1")[0]
            parts = {window["id"]: window for window in descendants(windows, form)}
            left, top, width, height = form["rect"]
            check(left >= 0 and top >= 0 and left + width <= SCREEN[0]
                  and top + height <= SCREEN[1],
                  f"at {dpi} dpi Form1's outer rectangle {form['rect']} leaves the "
                  f"{SCREEN[0]} x {SCREEN[1]} screen")
            check(form["rect"] == expected,
                  f"at {dpi} dpi Form1's outer rectangle is {form['rect']}, expected {expected}")
            check(not form["style"] & (WS_HSCROLL | WS_VSCROLL),
                  f"at {dpi} dpi Form1 shows scroll bars: its client area {form['client']} is cut")
            for ident, design in LAYOUT.items():
                part = parts[ident]
                actual = [part["rect"][0] - form["client"][0], part["rect"][1] - form["client"][1],
                          part["rect"][2], part["rect"][3]]
                wanted = [scaled(value, dpi) for value in design]
                check(actual == wanted, f"at {dpi} dpi component {ident} stands at {actual}, "
                      f"expected {wanted}")
            bring_form1_forward(session)
            end_with_alt_f4(session, f"the program at {dpi} dpi", process)
            print(f"ok: at {dpi} dpi Form1 is {form['rect']}, its components scaled by "
                  f"{dpi}/96, no scroll bar")
    finally:
        set_dpi(session, 96)


def check_task_bar(session, program):
    """In a desktop with Wine's task bar, the program has one entry, the window "Octets"
    that owns Form1, and Form1 none of its own. (That minimising Form1 hides it in the
    entry and restoring the entry brings it back is FormTest's.)"""
    # Every program of the session, the window reader's included, goes to Wine's desktop
    # window "shell", which has a task bar: the setting winecfg makes for a virtual desktop.
    for key, name, data in ((r"HKCU\Software\Wine\Explorer\Desktops", "shell", "1280x1024"),
                            (r"HKCU\Software\Wine\Explorer", "Desktop", "shell")):
        added = session.run("reg", "add", key, "/v", name, "/d", data, "/f", timeout=60)
        check(added.returncode == 0, f"Wine's desktop could not be set: {added.stderr!r}")
    try:
        # Made first, with its output sent away: started by a program it would inherit
        # that program's pipes, and the window reader's output would never end.
        session.start_windows_program("explorer", "/desktop=shell,1280x1024")
        wait_for("Wine's desktop window", lambda: session.x(
            "xdotool", "search", "--onlyvisible", "--name", "Wine desktop").stdout.split(), 30)
        check_entry(session, session.start_windows_program(program))
    finally:
        undo_desktop_settings(session)


def check_entry(session, process):
    def state():
        check(process.poll() is None, "the program in Wine's desktop ended")
        windows = session.windows()
        forms = top_level(windows, "Form1")
        trays = top_level(windows, class_name="Shell_TrayWnd")
        if not forms or not trays:
            return None
        buttons = [window for window in descendants(windows, trays[0])
                   if window["class"].lower() == "button" and window["visible"]]
        return windows, forms[0], buttons
    windows, form, buttons = wait_for("Form1 and the task bar", state, 30)
    entries = {int(window["hwnd"], 16): window for window in windows}
    # Wine's task bar gives each entry the id of the window it stands for.
    shown = [entries[button["id"]]["text"] for button in buttons if button["id"] in entries]
    check(form["owner"] != "0" * len(form["owner"])
          and entries.get(int(form["owner"], 16), {}).get("text") == "Octets",
          "Form1 is not owned by the window \"Octets\"")
    check(shown == ["Octets"], f"the task bar's entries stand for {shown}")
    print(f"ok: Wine's task bar shows {shown}: the program's entry, none for Form1")

    # Closed as a user would: a click on Form1's caption, which Wine draws inside its
    # desktop window; openbox gives that window the keyboard and passes the click on.
    wine_desktop = wait_for("Wine's desktop window",
                            lambda: session.visible_windows("Wine desktop"), 15)[0]
    geometry = session.x("xwininfo", "-id", wine_desktop).stdout.decode()
    origin = [int(line.split(":")[1]) for line in geometry.splitlines()
              if "Absolute upper-left" in line]
    left, top, width, _ = form["rect"]
    session.xdotool("mousemove", str(origin[0] + left + width // 3),
                    str(origin[1] + (top + form["client"][1]) // 2), "click", "1")
    wait_for("the input focus on Wine's desktop window",
             lambda: session.focused_window() == wine_desktop, 10)
    wait_for("Form1 active", lambda: top_level(session.windows(), "Form1")[0]["active"], 10)
    end_with_alt_f4(session, "the program in Wine's desktop", process, seconds=30)
