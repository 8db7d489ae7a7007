#!/usr/bin/env python3
"""Completes octets-convert's command line in bash, zsh and fish as a person does: in
each shell, started in a terminal of tmux and finding the completion files where a
staged install put them (the package's places), it types the start of a command line,
presses Tab, and reads the line the shell completed.
    completions.py BUILD_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

PROMPT = "ready> "

# Typed, then Tab, and the command line the shell then shows. An option that takes a
# value gets a row completing one of its values.
ROWS = [
    ("an option", "octets-convert --to", "octets-convert --to-list"),
    ("a file name after an option", "octets-convert --to-list ima",
     "octets-convert --to-list image.bin"),
    ("a file name after --", "octets-convert -- --ch", "octets-convert -- --chose.txt"),
    ("a format", "octets-convert --format=ih", "octets-convert --format=ihex"),
]
# Files of the folder the shells start in.
FILES = ["image.bin", "liste.txt", "--chose.txt"]


def shell_commands(root, home):
    """Each shell as an interactive one, with the command and its completion found
    under root (fish completes only a command that it finds)."""
    share = os.path.join(root, "usr", "share")
    path = f"PATH={os.path.join(root, 'usr', 'bin')}:{os.environ['PATH']}"
    data_dirs = f"{share}:/usr/share"
    bash_rc = os.path.join(home, "bashrc")
    with open(bash_rc, "w", encoding="utf-8") as rc:
        rc.write(f"source /usr/share/bash-completion/bash_completion\nPS1='{PROMPT}'\n")
    zsh_dir = os.path.join(home, "zsh")
    os.mkdir(zsh_dir)
    with open(os.path.join(zsh_dir, ".zshrc"), "w", encoding="utf-8") as rc:
        rc.write(f"fpath=({share}/zsh/vendor-completions $fpath)\n"
                 "autoload -Uz compinit\ncompinit -u -D\n"
                 f"PS1='{PROMPT}'\n")
    fish_init = f"set -g fish_greeting; function fish_prompt; echo -n '{PROMPT}'; end"
    return {
        "bash": ["env", path, f"XDG_DATA_DIRS={data_dirs}", "bash", "--noprofile", "--rcfile", bash_rc,
                 "-i"],
        "zsh": ["env", path, f"ZDOTDIR={zsh_dir}", "zsh", "-i"],
        "fish": ["env", path, f"XDG_DATA_DIRS={data_dirs}", "fish", "-i", "-C", fish_init],
    }


class Terminal:
    """One tmux server of this test's own, with one terminal running one shell."""

    def __init__(self, socket, folder, command):
        self.socket = socket
        subprocess.run(self.tmux("new-session", "-d", "-x", "160", "-y", "30", "-c", folder,
                                 subprocess.list2cmdline(command)), check=True)

    def tmux(self, *arguments):
        return ["tmux", "-S", self.socket, "-f", "/dev/null", *arguments]

    def screen(self):
        return subprocess.run(self.tmux("capture-pane", "-p"), check=True,
                              capture_output=True, text=True).stdout

    def prompt_line(self):
        lines = [line.rstrip() for line in self.screen().splitlines() if line.strip()]
        return lines[-1] if lines else ""

    def wait_for(self, wanted, seconds=30):
        """Waits until the last line of the screen satisfies wanted; gives up, saying
        so, after seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if wanted(self.prompt_line()):
                return True
            time.sleep(0.05)
        return wanted(self.prompt_line())

    def type(self, text):
        subprocess.run(self.tmux("send-keys", "-l", text), check=True)

    def press(self, key):
        subprocess.run(self.tmux("send-keys", key), check=True)

    def close(self):
        subprocess.run(self.tmux("kill-server"), capture_output=True)


def main():
    build_dir = sys.argv[1]
    work = tempfile.mkdtemp(prefix="octets-completions.")
    failures = 0
    try:
        root = os.path.join(work, "root")
        installed = subprocess.run(["cmake", "--install", build_dir, "--prefix",
                                    os.path.join(root, "usr"), "--component", "octets"],
                                   capture_output=True, text=True)
        if installed.returncode != 0:
            print(installed.stdout, installed.stderr)
            print("FAIL: cmake --install failed")
            return 1
        folder = os.path.join(work, "folder")
        os.mkdir(folder)
        for name in FILES:
            open(os.path.join(folder, name), "w", encoding="utf-8").close()
        commands = shell_commands(root, work)
        for shell, command in commands.items():
            for number, (row, typed, expected) in enumerate(ROWS):
                # A server of its own each: one being stopped still holds its socket.
                terminal = Terminal(os.path.join(work, f"tmux-{shell}-{number}"), folder, command)
                try:
                    if not terminal.wait_for(lambda line: line == PROMPT.rstrip()):
                        print(f"FAIL: {shell} showed no prompt; the screen:\n{terminal.screen()}")
                        failures += 1
                        continue
                    terminal.type(typed)
                    terminal.press("Tab")
                    if terminal.wait_for(lambda line: line == PROMPT + expected):
                        print(f"ok: {shell} completes {row}: '{typed}' Tab gives '{expected}'")
                    else:
                        print(f"FAIL: {shell} completes {row}: '{typed}' Tab should give '{expected}';"
                              f" the screen:\n{terminal.screen()}")
                        failures += 1
                finally:
                    terminal.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    total = len(commands) * len(ROWS)
    print(f"{total - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
