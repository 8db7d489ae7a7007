"""Wine as every Python test here runs it: the loader and kind of prefix the build
folder was configured with (OCTETS_WINE, OCTETS_WINEARCH), the settings of
scripts/wine-settings.env, one Wine server per prefix, and the prefix's own processes
kept up for the whole test.

The processes Wine starts inherit their caller's pipes. Started by a test program, they
would keep that program's output open long after it ended, and a test reading it to
its end would wait for them: so the server is started first, and the prefix's own
processes by wineboot, both with their output sent away. Wine ends those processes
(services.exe, the desktop's explorer.exe, ...) a few seconds after the last Windows
program of the prefix ended, and the next program to start starts them again, with
its own pipes: a keeper, a program that waits for input it never gets, holds them up.
"""

import os
import shutil
import subprocess
import tempfile
import time

SETTINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                        "wine-settings.env")


def wine_loader():
    """The loader the tests run under; Wine's own helpers use it too, through WINELOADER
    (Debian's `wine` script would pick the 32-bit one whenever it is installed)."""
    wine = os.environ.get("OCTETS_WINE", "wine")
    return shutil.which(wine) or wine


def wine_environment(prefix):
    """The variables that make a Wine process one of this prefix's."""
    environment = {"WINEPREFIX": prefix, "WINEARCH": os.environ.get("OCTETS_WINEARCH", "win32"),
                   "WINELOADER": wine_loader()}
    with open(SETTINGS) as settings:
        for line in settings:
            if line.strip() and not line.startswith("#"):
                name, value = line.rstrip("\n").split("=", 1)
                environment[name] = value
    return environment


# How long a prefix may take to start; far longer where Wine itself is emulated
# (scripts/test.sh's windows32 stage sets it).
START_SECONDS = int(os.environ.get("OCTETS_WINE_START_SECONDS", "300"))


# Written into a prefix once wineboot has made it whole.
MADE_MARK = "octets-prefix-made"


def wine_server(env):
    return os.path.join(os.path.dirname(env["WINELOADER"]), "wineserver")


def _quietly(command, env, timeout):
    return subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout)


def start_wine(env):
    """Starts the prefix's persistent server, makes the prefix (once) or brings it up, and
    starts the keeper; gives the keeper, for stop_wine, once it runs.
    Until the keeper runs, nothing holds the prefix's own processes up: where Wine is slow
    to start a program (emulated, it takes minutes), they end meanwhile, and the test's
    first program would start them again with its own pipes, whose ends they would then
    keep open. So the keeper is asked to write a file, and waited for."""
    prefix = env["WINEPREFIX"]
    made_mark = os.path.join(prefix, MADE_MARK)
    made = os.path.exists(made_mark)
    if not made:
        # A making cut short (a full disk, a test stopped) leaves a prefix that Wine takes
        # for made and that never starts a program again: it is made anew.
        shutil.rmtree(prefix, ignore_errors=True)
    _quietly([wine_server(env), "-p"], env, 60)
    booted = _quietly([env["WINELOADER"], "wineboot", "-u" if made else "-i"], env, START_SECONDS)
    if not made:
        if booted.returncode != 0:
            shutil.rmtree(prefix, ignore_errors=True)
            raise RuntimeError(f"Wine could not make the prefix {prefix} (wineboot -i ended "
                               f"with {booted.returncode}; is the disk full?)")
        with open(made_mark, "w"):
            pass
    answer = os.path.join(env["WINEPREFIX"], "keeper-runs")
    if os.path.exists(answer):
        os.remove(answer)
    keeper = subprocess.Popen([env["WINELOADER"], "cmd.exe"], env=env, stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        seen_by_wine = "Z:" + answer.replace("/", "\\")
        keeper.stdin.write(f'echo runs> "{seen_by_wine}"\r\n'.encode())
        keeper.stdin.flush()
        deadline = time.monotonic() + START_SECONDS
        while not os.path.exists(answer):
            if keeper.poll() is not None:
                why = f"it ended with {keeper.returncode}"
            elif time.monotonic() > deadline:
                why = f"no answer within {START_SECONDS} s"
            else:
                time.sleep(0.05)
                continue
            raise RuntimeError(f"Wine's keeper (cmd.exe) did not start in {env['WINEPREFIX']}: {why}")
        os.remove(answer)
    except BaseException:
        stop_wine(env, keeper)
        raise
    return keeper


def stop_wine(env, keeper):
    """Stops the prefix's server and every Windows process of the prefix, the keeper
    among them, and waits for them."""
    _quietly([wine_server(env), "-k"], env, 60)
    _quietly([wine_server(env), "-w"], env, 60)
    keeper.stdin.close()
    try:
        keeper.wait(10)
    except subprocess.TimeoutExpired:
        keeper.kill()
        keeper.wait(10)


def run_wine_program(env, command, timeout):
    """Runs a Windows program to its end and gives what it wrote. Its output goes to
    files, read once the program itself has ended: a process it started may still hold
    them open."""
    with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
        process = subprocess.Popen([env["WINELOADER"], *command], env=env,
                                   stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise
        stdout.seek(0)
        stderr.seek(0)
        return subprocess.CompletedProcess(process.args, process.returncode, stdout.read(),
                                           stderr.read())
