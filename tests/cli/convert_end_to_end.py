#!/usr/bin/env python3
"""Runs octets-convert as a whole process through one table of cases: what it writes,
what it leaves, what it says on standard error and the exit status it gives.
    convert_end_to_end.py <octets-convert> linux <version>      the Linux build
    convert_end_to_end.py <octets-convert.exe> wine <version>   the Windows build, under Wine
Under Wine the table is the same; rows that only Linux can set up say why they are
skipped. Each row runs in a folder of its own, made and removed by the test, with an
environment of the test's own.
"""

import array
import dataclasses
import fcntl
import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

from tests.support.wine_environment import start_wine, stop_wine, wine_environment

# Every case of the table starts from this value list, unless it brings its own.
LIST = b"10 20 30\n300 -1\r\n$ff\t$1FF\n"
IMAGE = bytes([10, 20, 30, 44, 255, 255, 255])
OLD_IMAGE = b"old content, kept"
TOO_MANY = b"1\n" * 5001
FULL_IMAGE = bytes(index * 7 % 256 for index in range(5000))
OLD_LIST = b"1\n2\n"
FULL_LIST = b"".join(b"%d\n" % value for value in FULL_IMAGE)

# How many random images go to a list and back, and the seed they come from.
ROUND_TRIPS = 300
ROUND_TRIP_SEED = 27

# Windows starts a program without a stream with no handle for it; Wine gives a
# descriptor closed by its caller a handle on a folder, whose reads fail.
WINE_CLOSED = "Wine gives a closed descriptor a handle on a folder"

# The line ending of the platform's text files, which --to-list writes.
LINE_ENDS = {"linux": b"\n", "wine": b"\r\n"}

# Windows cannot make a folder a program's standard input; Wine hands a Linux one over
# as a handle whose reads fail with ERROR_INVALID_FUNCTION, which says nothing of folders.
WINE_FOLDER = "Wine's handle for a folder fails with a code that names no folder"

# Wine makes a file's Unix mode from the DACL it is created with, and its DACL has no
# entry for the group: a replacement gives the group what it gives everybody, never what
# the old file gave its group, which in a set-group-ID folder is the folder's group.
WINE_NO_GROUP = "Wine's DACL cannot tell the group's rights"
# The DACL that Wine reports for a file has the right to run it wherever it may be read,
# so that no execute bit can be told from none: the replacement takes none.
WINE_NO_EXECUTE = "Wine's DACL cannot tell an execute bit"

# Names of the program's own descriptors are Linux's.
NO_DESCRIPTOR_NAMES = "Windows has no /dev/stdout nor /proc/self/fd"

# A group that the test's user is not in, given to a set-group-ID folder: "users".
OTHER_GROUP = 100

# Wine lets the kernel end a program whose write passes the file size limit (SIGXFSZ)
# instead of failing the write.
WINE_SIZE_LIMIT = "under Wine SIGXFSZ ends the program instead"

TOO_LARGE_TAIL = " octets : une liste de valeurs en contient au plus 5000"

HELP_START = ("Utilisation : octets-convert [--format=FORMAT] LISTE IMAGE\n"
              "        ou : octets-convert --to-list IMAGE [LISTE]\n")

# How long one start of the program may take: far longer where Wine itself is emulated
# (tests/windows32).
PROGRAM_TIMEOUT = 120

USAGE_TAIL = "Saisissez « octets-convert --help » pour plus d'informations.\n"


def error(message):
    return f"octets-convert: {message}\n"


@dataclasses.dataclass(frozen=True)
class TListText:
    """The value list that --to-list writes for `image`: one decimal value per line, with
    the line ending of the platform's text files."""
    image: bytes

    def __repr__(self):
        return f"the list of an image of {len(self.image)} bytes"

    def bytes(self, line_end):
        return b"".join(b"%d" % value + line_end for value in self.image)


@dataclasses.dataclass(frozen=True)
class TCSource:
    """The C source that --format=c writes for `image`, its array named `name`, with the
    line ending of the platform's text files."""
    name: str
    image: bytes

    def __repr__(self):
        return f"the C source {self.name} of an image of {len(self.image)} bytes"

    def bytes(self, line_end):
        values = [f"0x{value:02x}" for value in self.image]
        rows = [", ".join(values[first:first + 12]) for first in range(0, len(values), 12)]
        lines = ([f"/* octets-convert --format=c : {len(self.image)} octets */",
                  "#ifdef __cplusplus", 'extern "C" {', "#endif",
                  f"extern const unsigned char {self.name}[];",
                  f"extern const unsigned int {self.name}_len;",
                  "#ifdef __cplusplus", "}", "#endif", "",
                  f"const unsigned char {self.name}[{len(self.image)}] = {{"]
                 + [f"  {row}," for row in rows[:-1]] + [f"  {rows[-1]}", "};",
                                                         f"const unsigned int {self.name}_len = "
                                                         f"{len(self.image)};"])
        return b"".join(line.encode() + line_end for line in lines)


@dataclasses.dataclass
class TRow:
    name: str
    arguments: list
    files: dict = dataclasses.field(default_factory=dict)   # name -> bytes, made before
    stdin: object = b""          # bytes, "closed", "write only" (the row's "in.txt"), or
                                 # "folder" (the row's folder)
    stdout: str = "pipe"         # "pipe", "closed", "terminal", "reader gone", "read only",
                                 # a file name, or "append:" and a file name (as >>)
    file_size_limit: int = None  # bytes, as prlimit --fsize sets it
    status: int = 0
    stderr: str = ""             # exactly
    stdout_bytes: bytes = b""    # what standard output got, when it is a pipe
    after: dict = dataclasses.field(default_factory=dict)  # name -> bytes, or None for absent
    stdout_starts: str = None    # instead of stdout_bytes, for --help and --version
    linux_only: str = None       # why Wine cannot run the row
    wine_only: str = None        # why Linux cannot run the row
    wine_message: str = None     # why Wine's message differs: only the status and the
                                 # start of the message are checked there
    modes: dict = dataclasses.field(default_factory=dict)  # name -> the Unix mode given
                                 # before and expected after
    wine_modes: dict = dataclasses.field(default_factory=dict)  # name -> (mode, why), where
                                 # Wine's differs
    round_trips: int = 0         # random images to a list and back, instead of the above
    groups: dict = dataclasses.field(default_factory=dict)  # name -> the group id given
    links: dict = dataclasses.field(default_factory=dict)   # name -> what the symbolic
                                 # link made there names; checked to stay a link
    descriptor_limits: range = None  # runs once under each limit (prlimit --nofile):
                                 # the new image or the old one whole, nothing left
    writers: int = 1             # programs started at once, every one to succeed
    removed_as_it_ends: bool = False  # what the program leaves is removed as it ends,
                                 # which Wine's server does once it has seen it end
    immutable: list = dataclasses.field(default_factory=list)  # folders made immutable
                                 # (chattr +i): no name may be made or removed there


ROWS = [
    TRow("valid list", ["list.txt", "image.bin"], {"list.txt": LIST},
         after={"image.bin": IMAGE}),
    TRow("an existing image is replaced", ["list.txt", "image.bin"],
         {"list.txt": LIST, "image.bin": OLD_IMAGE}, after={"image.bin": IMAGE}),
    *[TRow(f"a replaced image keeps its mode {mode:04o}", ["list.txt", "image.bin"],
           {"list.txt": LIST, "image.bin": OLD_IMAGE}, modes={"image.bin": mode},
           wine_modes=wine_modes, after={"image.bin": IMAGE})
      for mode, wine_modes in [(0o600, {}), (0o640, {"image.bin": (0o600, WINE_NO_GROUP)}),
                               (0o644, {}), (0o755, {"image.bin": (0o644, WINE_NO_EXECUTE)})]],
    # The folder's group, which a new file takes there, gets nothing the old file's did not.
    TRow("a 0600 image replaced in a set-group-ID folder", ["list.txt", "shared/image.bin"],
         {"list.txt": LIST, "shared/": None, "shared/image.bin": OLD_IMAGE},
         groups={"shared": OTHER_GROUP}, modes={"shared": 0o2775, "shared/image.bin": 0o600},
         after={"shared/image.bin": IMAGE}),
    # Through a symbolic link the file it names is replaced, and the link stays.
    TRow("an image through a symbolic link", ["list.txt", "link.bin"],
         {"list.txt": LIST, "real/": None, "real/image.bin": OLD_IMAGE},
         links={"link.bin": "real/image.bin"}, after={"real/image.bin": IMAGE}),
    TRow("an image through a symbolic link to a missing file", ["list.txt", "link.bin"],
         {"list.txt": LIST}, links={"link.bin": "image.bin"}, after={"image.bin": IMAGE}),
    # However few descriptors Wine is left, the image is replaced or left as it was.
    TRow("few descriptors never lose the old image", ["list.txt", "image.bin"],
         {"list.txt": LIST, "image.bin": OLD_IMAGE}, descriptor_limits=range(10, 21),
         wine_only="Linux's descriptor limits are tested in tests/core/posix"),
    # The copy of the old content goes to the temporary folder.
    TRow("a folder that takes no new name", ["list.txt", "sealed/image.bin"],
         {"list.txt": LIST, "sealed/": None, "sealed/image.bin": OLD_IMAGE},
         immutable=["sealed"], after={"sealed/image.bin": IMAGE}),
    TRow("ten writers of one image at once", ["list.txt", "image.bin"],
         {"list.txt": LIST, "image.bin": OLD_IMAGE}, writers=10, after={"image.bin": IMAGE}),
    # Wine hands every byte of a name that is not UTF-8 over as U+FFFD: "caf\xe9.bin" and
    # "caf\xe8.bin" would be one file.
    TRow("a name that is not UTF-8 under Wine", ["list.txt", b"caf\xe9.bin"], {"list.txt": LIST},
         status=2, stderr=error("Impossible d'écrire le fichier « caf\ufffd.bin » : "
                                "le nom contient un caractère illisible (U+FFFD)"),
         after={b"caf\xe9.bin": None, "caf\ufffd.bin": None},
         wine_only="Linux names are bytes, written as they are"),
    TRow("the image over its own list", ["list.txt", "list.txt"], {"list.txt": LIST},
         after={"list.txt": IMAGE}),
    TRow("an empty list gives an empty image", ["list.txt", "image.bin"], {"list.txt": b""},
         after={"image.bin": b""}),
    TRow("a malformed value", ["list.txt", "image.bin"],
         {"list.txt": b"1 2 3x 4\n", "image.bin": OLD_IMAGE}, status=1,
         stderr=error("list.txt:1:5: '3x' n'est pas une valeur entière correcte"),
         after={"image.bin": OLD_IMAGE}),
    TRow("two spaces make an empty value", ["list.txt", "image.bin"],
         {"list.txt": b"1  2\n"}, status=1,
         stderr=error("list.txt:1:3: '' n'est pas une valeur entière correcte"),
         after={"image.bin": None}),
    TRow("too many values", ["list.txt", "image.bin"], {"list.txt": TOO_MANY}, status=1,
         stderr=error("list.txt:5001:1: la liste contient plus de 5000 valeurs"),
         after={"image.bin": None}),
    TRow("the list does not exist", ["missing.txt", "image.bin"], status=2,
         stderr=error("Impossible d'ouvrir la liste de valeurs « missing.txt » : "
                      "le fichier n'existe pas"),
         after={"image.bin": None}),
    TRow("the list is a folder", ["folder", "image.bin"], {"folder/": None}, status=2,
         stderr=error("Impossible d'ouvrir la liste de valeurs « folder » : c'est un dossier"),
         after={"image.bin": None}),
    TRow("the image is a folder", ["list.txt", "folder"], {"list.txt": LIST, "folder/": None},
         status=2, stderr=error("Impossible d'écrire le fichier « folder » : c'est un dossier")),
    TRow("standard input as the list", ["-", "image.bin"], stdin=LIST,
         after={"image.bin": IMAGE}),
    TRow("standard output as the image", ["list.txt", "-"], {"list.txt": LIST},
         stdout_bytes=IMAGE),
    TRow("standard input to standard output", ["-", "-"], stdin=LIST, stdout_bytes=IMAGE),
    TRow("a malformed value on standard input writes nothing", ["-", "-"], stdin=b"1 $x\n",
         status=1, stderr=error("-:1:3: '$x' n'est pas une valeur entière correcte")),
    TRow("too many values on standard input", ["-", "image.bin"], stdin=TOO_MANY, status=1,
         stderr=error("-:5001:1: la liste contient plus de 5000 valeurs"),
         after={"image.bin": None}),
    TRow("standard input closed", ["-", "image.bin"], stdin="closed", status=2,
         stderr=error("Impossible d'ouvrir la liste de valeurs « - » : "
                      "l'entrée standard n'est pas ouverte en lecture"),
         after={"image.bin": None}, wine_message=WINE_CLOSED),
    TRow("standard input open for writing only", ["-", "image.bin"], {"in.txt": b""},
         stdin="write only",
         status=2, stderr=error("Impossible d'ouvrir la liste de valeurs « - » : "
                                "l'entrée standard n'est pas ouverte en lecture"),
         after={"image.bin": None}),
    TRow("standard input a folder", ["-", "image.bin"], stdin="folder", status=2,
         stderr=error("Impossible de lire la liste de valeurs « - » : c'est un dossier"),
         after={"image.bin": None}),
    TRow("standard output closed", ["list.txt", "-"], {"list.txt": LIST}, stdout="closed",
         status=2, stderr=error("Impossible d'écrire le fichier « - » : "
                                "la sortie standard n'est pas ouverte en écriture")),
    TRow("standard output open for reading only", ["list.txt", "-"], {"list.txt": LIST},
         stdout="read only", status=2,
         stderr=error("Impossible d'écrire le fichier « - » : "
                      "la sortie standard n'est pas ouverte en écriture")),
    TRow("standard output a terminal", ["list.txt", "-"], {"list.txt": LIST},
         stdout="terminal", status=2,
         stderr=error("Impossible d'écrire le fichier « - » : la sortie standard est un "
                      "terminal, redirigez-la vers un fichier ou un programme")),
    TRow("standard output a pipe nobody reads", ["list.txt", "-"], {"list.txt": LIST},
         stdout="reader gone", status=2,
         stderr=error("Impossible d'écrire le fichier « - » : le lecteur a cessé de lire")),
    TRow("standard output a file", ["list.txt", "-"], {"list.txt": LIST}, stdout="out.bin",
         after={"out.bin": IMAGE}),
    *[TRow(f"{name} as the image", ["list.txt", name], {"list.txt": LIST},
           stdout_bytes=IMAGE, linux_only=NO_DESCRIPTOR_NAMES)
      for name in ["/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"]],
    TRow("/dev/stdout appended to", ["list.txt", "/dev/stdout"],
         {"list.txt": LIST, "out.bin": OLD_IMAGE}, stdout="append:out.bin",
         after={"out.bin": OLD_IMAGE + IMAGE}, linux_only=NO_DESCRIPTOR_NAMES),
    TRow("/dev/stdout a terminal", ["list.txt", "/dev/stdout"], {"list.txt": LIST},
         stdout="terminal", status=2,
         stderr=error("Impossible d'écrire le fichier « /dev/stdout » : la sortie standard est "
                      "un terminal, redirigez-la vers un fichier ou un programme"),
         linux_only=NO_DESCRIPTOR_NAMES),
    TRow("/dev/stdout closed", ["list.txt", "/dev/stdout"], {"list.txt": LIST},
         stdout="closed", status=2,
         stderr=error("Impossible d'écrire le fichier « /dev/stdout » : "
                      "la sortie standard n'est pas ouverte en écriture"),
         linux_only=NO_DESCRIPTOR_NAMES),
    TRow("the list to /dev/stdout", ["-r", "image.bin", "/dev/stdout"], {"image.bin": IMAGE},
         stdout_bytes=TListText(IMAGE), linux_only=NO_DESCRIPTOR_NAMES),
    TRow("a full disk keeps the old image", ["list.txt", "image.bin"],
         {"list.txt": LIST, "image.bin": OLD_IMAGE[:3]}, file_size_limit=4, status=2,
         stderr=error("Impossible d'écrire le fichier « image.bin » : fichier trop grand"),
         after={"image.bin": OLD_IMAGE[:3]},
         linux_only=WINE_SIZE_LIMIT),
    # Wine lets the kernel end the program with SIGXFSZ instead of failing the write; the
    # server removes the new image, marked for deletion, as it ends.
    TRow("a size limit under Wine ends the program, the old image kept",
         ["list.txt", "image.bin"], {"list.txt": LIST, "image.bin": OLD_IMAGE[:3]},
         file_size_limit=5, status=-signal.SIGXFSZ, after={"image.bin": OLD_IMAGE[:3]},
         removed_as_it_ends=True, wine_only="Linux fails the write: the row above"),
    TRow("a full disk on standard output", ["list.txt", "-"], {"list.txt": LIST},
         stdout="out.bin", file_size_limit=4, status=2,
         stderr=error("Impossible d'écrire le fichier « - » : fichier trop grand"),
         after={"out.bin": IMAGE[:4]},
         linux_only=WINE_SIZE_LIMIT),
    TRow("names outside the ANSI code page", ["été 日本.txt", "образ ☃.bin"],
         {"été 日本.txt": LIST}, after={"образ ☃.bin": IMAGE}),
    TRow("a name outside the ANSI code page in a message", ["日本 ☃.txt", "image.bin"],
         status=2, stderr=error("Impossible d'ouvrir la liste de valeurs « 日本 ☃.txt » : "
                                "le fichier n'existe pas")),
    TRow("names that are not UTF-8", [b"list\xff.txt", b"image\xe9.bin"],
         {b"list\xff.txt": LIST}, after={b"image\xe9.bin": IMAGE},
         linux_only="Windows names are UTF-16, never bytes"),
    TRow("a name that is not UTF-8 in a message", [b"list\xff.txt", "image.bin"], status=2,
         stderr=error("Impossible d'ouvrir la liste de valeurs « list\\xFF.txt » : "
                      "le fichier n'existe pas"),
         linux_only="Windows names are UTF-16, never bytes"),
    TRow("a list named like an option, after --", ["--", "-x.txt", "image.bin"],
         {"-x.txt": LIST}, after={"image.bin": IMAGE}),
    TRow("no operand", [], status=64, stderr=error("il manque la LISTE et l'IMAGE") + USAGE_TAIL),
    TRow("one operand", ["list.txt"], {"list.txt": LIST}, status=64,
         stderr=error("il manque l'IMAGE après « list.txt »") + USAGE_TAIL),
    TRow("three operands", ["list.txt", "image.bin", "more"], {"list.txt": LIST}, status=64,
         stderr=error("opérande en trop « more »") + USAGE_TAIL, after={"image.bin": None}),
    TRow("an unknown option", ["--force", "list.txt", "image.bin"], {"list.txt": LIST},
         status=64, stderr=error("option inconnue « --force »") + USAGE_TAIL,
         after={"image.bin": None}),
    TRow("a short option", ["-f", "list.txt", "image.bin"], {"list.txt": LIST}, status=64,
         stderr=error("option inconnue « -f »") + USAGE_TAIL),
    TRow("an image back to a list", ["-r", "image.bin", "list.txt"], {"image.bin": IMAGE},
         after={"list.txt": TListText(IMAGE)}),
    TRow("an existing list is replaced", ["--to-list", "image.bin", "list.txt"],
         {"image.bin": IMAGE, "list.txt": OLD_LIST}, after={"list.txt": TListText(IMAGE)}),
    TRow("the list on standard output when left out", ["--to-list", "image.bin"],
         {"image.bin": IMAGE}, stdout_bytes=TListText(IMAGE)),
    TRow("the list over its own image", ["-r", "image.bin", "image.bin"], {"image.bin": IMAGE},
         after={"image.bin": TListText(IMAGE)}),
    TRow("an empty image gives an empty list", ["-r", "image.bin", "list.txt"],
         {"image.bin": b""}, after={"list.txt": b""}),
    TRow("an image of 5000 bytes", ["-r", "image.bin", "list.txt"], {"image.bin": FULL_IMAGE},
         after={"list.txt": TListText(FULL_IMAGE)}),
    TRow("an image of 5001 bytes is refused", ["-r", "image.bin", "list.txt"],
         {"image.bin": FULL_IMAGE + b"\0", "list.txt": OLD_LIST}, status=1,
         stderr=error("L'image « image.bin » fait 5001" + TOO_LARGE_TAIL),
         after={"list.txt": OLD_LIST}),
    TRow("an image much larger is refused by its size", ["-r", "image.bin"],
         {"image.bin": FULL_IMAGE * 40}, status=1,
         stderr=error("L'image « image.bin » fait 200000" + TOO_LARGE_TAIL)),
    TRow("standard input to a list on standard output", ["-r", "-", "-"], stdin=IMAGE,
         stdout_bytes=TListText(IMAGE)),
    TRow("an image of 5000 bytes on standard input", ["-r", "-", "list.txt"], stdin=FULL_IMAGE,
         after={"list.txt": TListText(FULL_IMAGE)}),
    TRow("an image of 5001 bytes on standard input", ["-r", "-", "list.txt"],
         {"list.txt": OLD_LIST}, stdin=FULL_IMAGE * 2, status=1,
         stderr=error("L'image « - » fait plus de 5000" + TOO_LARGE_TAIL),
         after={"list.txt": OLD_LIST}),
    TRow("the image does not exist", ["-r", "missing.bin", "list.txt"], status=2,
         stderr=error("Impossible d'ouvrir l'image « missing.bin » : le fichier n'existe pas"),
         after={"list.txt": None}),
    TRow("the image is a folder", ["-r", "folder", "list.txt"], {"folder/": None}, status=2,
         stderr=error("Impossible d'ouvrir l'image « folder » : c'est un dossier"),
         after={"list.txt": None}),
    TRow("standard input a folder for the image", ["-r", "-", "list.txt"], stdin="folder",
         status=2, stderr=error("Impossible de lire l'image « - » : c'est un dossier"),
         after={"list.txt": None}, wine_message=WINE_FOLDER),
    TRow("standard input closed for the image", ["-r", "-", "list.txt"], stdin="closed",
         status=2, stderr=error("Impossible d'ouvrir l'image « - » : "
                                "l'entrée standard n'est pas ouverte en lecture"),
         after={"list.txt": None}, wine_message=WINE_CLOSED),
    TRow("standard output closed for the list", ["-r", "image.bin"], {"image.bin": IMAGE},
         stdout="closed", status=2,
         stderr=error("Impossible d'écrire le fichier « - » : "
                      "la sortie standard n'est pas ouverte en écriture"),
         wine_message=WINE_CLOSED),
    TRow("the list to a terminal", ["-r", "image.bin"], {"image.bin": IMAGE},
         stdout="terminal"),
    TRow("a list that cannot be written keeps its old content", ["-r", "image.bin", "list.txt"],
         {"image.bin": IMAGE, "list.txt": OLD_LIST}, file_size_limit=len(OLD_LIST) + 1,
         status=2, stderr=error("Impossible d'écrire le fichier « list.txt » : fichier trop grand"),
         after={"list.txt": OLD_LIST}, linux_only=WINE_SIZE_LIMIT),
    TRow("a write-protected list keeps its old content", ["-r", "image.bin", "list.txt"],
         {"image.bin": IMAGE, "list.txt": OLD_LIST}, modes={"list.txt": 0o444}, status=2,
         stderr=error("Impossible d'écrire le fichier « list.txt » : "
                      "le fichier est en lecture seule"),
         after={"list.txt": OLD_LIST},
         wine_only="the tests run as root on Linux, who may write any file"),
    TRow("--to-list without an image", ["--to-list"], status=64,
         stderr=error("il manque l'IMAGE à relire") + USAGE_TAIL),
    TRow("--to-list with three operands", ["-r", "image.bin", "list.txt", "more"],
         {"image.bin": IMAGE}, status=64, stderr=error("opérande en trop « more »") + USAGE_TAIL,
         after={"list.txt": None}),
    TRow("--to-list abbreviated, after the operands", ["image.bin", "list.txt", "--to"],
         {"image.bin": IMAGE}, after={"list.txt": TListText(IMAGE)}),
    TRow("the C array named after its file, the value as the next argument",
         ["--f", "c", "list.txt", "eeprom-table.c"], {"list.txt": LIST},
         after={"eeprom-table.c": TCSource("eeprom_table", IMAGE)}),
    TRow("the C array named by --name", ["--format=c", "--name=table", "list.txt", "out.c"],
         {"list.txt": LIST}, after={"out.c": TCSource("table", IMAGE)}),
    TRow("the C source on standard output", ["--format=c", "-", "-"], stdin=FULL_LIST,
         stdout_bytes=TCSource("octets_image", FULL_IMAGE)),
    TRow("a text format to a terminal", ["--format=ihex", "list.txt", "-"], {"list.txt": LIST},
         stdout="terminal"),
    TRow("an image past 4 GiB is refused and the old file kept",
         ["--format=ihex", "--address=$FFFFFFFA", "list.txt", "image.hex"],
         {"list.txt": LIST, "image.hex": OLD_IMAGE}, status=64,
         stderr=error("l'image de 7 octets à l'adresse $FFFFFFFA dépasse 4 Gio, la fin des "
                      "adresses"), after={"image.hex": OLD_IMAGE}),
    TRow("--format with --to-list", ["-r", "--format=c", "image.bin"], {"image.bin": IMAGE},
         status=64, stderr=error("l'option « --format » ne va pas avec « --to-list »")
         + USAGE_TAIL),
    TRow("an unknown format", ["--format=hex", "list.txt", "image.hex"], {"list.txt": LIST},
         status=64, stderr=error("format inconnu « hex » : bin, c, ihex ou srec") + USAGE_TAIL,
         after={"image.hex": None}),
    TRow("--format without its value", ["list.txt", "image.bin", "--format"],
         {"list.txt": LIST}, status=64,
         stderr=error("il manque la valeur de l'option « --format »") + USAGE_TAIL),
    TRow("--name without the format c", ["--name=table", "list.txt", "image.bin"],
         {"list.txt": LIST}, status=64,
         stderr=error("l'option « --name » ne va qu'avec « --format=c »") + USAGE_TAIL),
    TRow("--address with the format c", ["--format=c", "--address=16", "list.txt", "out.c"],
         {"list.txt": LIST}, status=64,
         stderr=error("l'option « --address » ne va qu'avec « --format=ihex » ou "
                      "« --format=srec »") + USAGE_TAIL),
    TRow("a --name that is no C identifier", ["--format=c", "--name=3d", "list.txt", "out.c"],
         {"list.txt": LIST}, status=64,
         stderr=error("« 3d » n'est pas un identificateur C : des lettres sans accent, des "
                      "chiffres et « _ », sans chiffre en tête") + USAGE_TAIL),
    TRow("a --name that is a keyword", ["--format=c", "--name=class", "list.txt", "out.c"],
         {"list.txt": LIST}, status=64,
         stderr=error("« class » est un mot réservé du C ou du C++") + USAGE_TAIL),
    TRow("a negative --address", ["--format=srec", "--address=-16", "list.txt", "out.s19"],
         {"list.txt": LIST}, status=64,
         stderr=error("adresse incorrecte « -16 » : un entier de 0 à 2147483647, ou de $0 à "
                      "$FFFFFFFF") + USAGE_TAIL),
    TRow(f"{ROUND_TRIPS} random images to a list and back", [], round_trips=ROUND_TRIPS),
    TRow("--help", ["--help"], stdout_starts=HELP_START),
    TRow("--help among operands", ["list.txt", "--help", "image.bin"], {"list.txt": LIST},
         stdout_starts=HELP_START, after={"image.bin": None}),
    TRow("--version", ["--version"], stdout_starts="octets-convert (Octets) {version}\n"),
    TRow("--version abbreviated", ["--vers"],
         stdout_starts="octets-convert (Octets) {version}\n"),
]


class TRunner:
    """Starts the program directly on Linux, or through Wine."""

    def __init__(self, program, wine):
        self.program = os.path.abspath(program)
        self.wine = wine
        self.line_end = LINE_ENDS["wine" if wine else "linux"]
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }
        self.home = None
        if wine:
            # Wine links the prefix's user folders into HOME: a home of the test's own.
            self.home = tempfile.mkdtemp(prefix="octets-convert-home-")
            self.env.update(wine_environment(os.environ["OCTETS_WINEPREFIX"]), HOME=self.home)
            self.wine_program = self.env["WINELOADER"]
            self.wine_keeper = start_wine(self.env)

    def close(self):
        if self.wine:
            stop_wine(self.env, self.wine_keeper)
            shutil.rmtree(self.home, ignore_errors=True)

    def command(self, arguments, file_size_limit, descriptor_limit=None):
        command = [self.wine_program, self.program] if self.wine else [self.program]
        command += [os.fsencode(argument) for argument in arguments]
        if file_size_limit is not None:
            command = ["prlimit", f"--fsize={file_size_limit}", "--"] + command
        if descriptor_limit is not None:
            command = ["prlimit", f"--nofile={descriptor_limit}", "--"] + command
        return command


def make_files(folder, files, modes={}, groups={}, links={}):
    for name, content in files.items():
        path = os.path.join(os.fsencode(folder), os.fsencode(name))
        if path.endswith(b"/"):
            os.mkdir(path)
        else:
            with open(path, "wb") as file:
                file.write(content)
    for name, target in links.items():
        os.symlink(target, os.path.join(folder, name))
    for name, group in groups.items():
        os.chown(os.path.join(os.fsencode(folder), os.fsencode(name)), -1, group)
    for name, mode in modes.items():
        os.chmod(os.path.join(os.fsencode(folder), os.fsencode(name)), mode)


# The ioctl requests of a file's flags (chattr), and the flag of an immutable file.
FS_IOC_GETFLAGS, FS_IOC_SETFLAGS, FS_IMMUTABLE_FL = 0x80086601, 0x40086602, 0x10


def set_immutable(path, immutable):
    descriptor = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    try:
        flags = array.array("i", [0])
        fcntl.ioctl(descriptor, FS_IOC_GETFLAGS, flags, True)
        flags[0] = flags[0] | FS_IMMUTABLE_FL if immutable else flags[0] & ~FS_IMMUTABLE_FL
        fcntl.ioctl(descriptor, FS_IOC_SETFLAGS, flags)
    finally:
        os.close(descriptor)


def expected_bytes(runner, want):
    """A row's bytes as this platform's program writes them."""
    return want.bytes(runner.line_end) if isinstance(want, (TListText, TCSource)) else want


def file_identity(path):
    """What tells one file at `path` from the next: a replaced file is a new one."""
    try:
        status = os.stat(path)
    except FileNotFoundError:
        return None
    return status.st_ino, status.st_mtime_ns, status.st_size


def wine_says(runner, arguments, folder):
    """The same command again with Wine's own error messages on, which the tests keep off:
    a Windows program that failed without a word may not have started at all. It only
    describes the failure; the row has failed already."""
    env = dict(runner.env, WINEDEBUG="err+all,fixme-all")
    again = subprocess.run(runner.command(arguments, None), cwd=folder, env=env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=PROGRAM_TIMEOUT)
    return (f"run again with Wine's errors shown: status {again.returncode}, standard error "
            f"{again.stderr[-2000:]!r}")


def run_round_trips(runner, row, folder):
    """Random images of 0 to 5000 bytes, the two ends among them, each to a list and back:
    the list is the one --to-list must write, and the image comes back the same."""
    chance = random.Random(ROUND_TRIP_SEED)
    sizes = [0, 5000] + [chance.randint(0, 5000) for _ in range(row.round_trips - 2)]
    image_path, list_path, back_path = (os.path.join(folder, name)
                                        for name in ("image.bin", "list.txt", "back.bin"))
    faults = []
    for number, size in enumerate(sizes):
        image = chance.randbytes(size)
        with open(image_path, "wb") as file:
            file.write(image)
        steps = [(["-r", "image.bin", "list.txt"], list_path, TListText(image)),
                 (["list.txt", "back.bin"], back_path, image)]
        for arguments, written, want in steps:
            before = file_identity(written)
            finished = subprocess.run(runner.command(arguments, None), cwd=folder,
                                      env=runner.env, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=PROGRAM_TIMEOUT)
            got = None
            if os.path.isfile(written):
                with open(written, "rb") as file:
                    got = file.read()
            if finished.returncode != 0 or finished.stderr or got != expected_bytes(runner,
                                                                                      want):
                replaced = "replaced" if file_identity(written) != before else "not replaced"
                faults.append(f"image {number} ({size} bytes), {' '.join(arguments)}: status "
                              f"{finished.returncode}, standard error {finished.stderr!r}, "
                              f"{os.path.basename(written)} ({replaced}) holds "
                              f"{(got or b'')[:32]!r}..., expected "
                              f"{expected_bytes(runner, want)[:32]!r}...")
                if runner.wine and not finished.stderr:
                    faults.append(wine_says(runner, arguments, folder))
                return faults
    left = set(os.listdir(folder)) - {"image.bin", "list.txt", "back.bin"}
    if left:
        faults.append(f"left behind: {sorted(left)}")
    return faults


def run_descriptor_limits(runner, row, folder):
    """The row's command once under each of its descriptor limits, the image made again
    each time: it must then hold the new image, or the old one whole after a failure, and
    nothing may be left beside it."""
    faults = []
    for limit in row.descriptor_limits:
        make_files(folder, row.files, row.modes)
        finished = subprocess.run(runner.command(row.arguments, None, limit), cwd=folder,
                                  env=runner.env, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=PROGRAM_TIMEOUT)
        path, got = os.path.join(folder, "image.bin"), None
        if os.path.isfile(path):
            with open(path, "rb") as file:
                got = file.read()
        whole = (finished.returncode == 0 and got == IMAGE) or (finished.returncode != 0
                                                              and got == row.files["image.bin"])
        # Where Wine can still write a message, it says what failed in words: the list
        # is a regular file.
        said = finished.stderr.decode("utf-8", "backslashreplace")
        worded = "erreur système" not in said and "fichier ordinaire" not in said
        left = set(os.listdir(folder)) - set(row.files)
        if not whole or not worded or left:
            faults.append(f"{limit} descriptors: status {finished.returncode}, standard error "
                          f"{finished.stderr!r}, image.bin holds {got!r}, left behind "
                          f"{sorted(left)}")
    return faults


def stderr_fault(row, wine, got):
    """What is wrong with standard error, or None. Under Wine, where the row says the
    message differs, it must still be a message about the stream "-", with its reason in
    words."""
    if wine and row.wine_message:
        if (got.startswith("octets-convert: Impossible ") and "« - » : " in got
                and "erreur système" not in got):
            return None
        return f"standard error {got!r}, expected a message about « - » with words"
    if got != row.stderr:
        return f"standard error {got!r}, expected {row.stderr!r}"
    return None


def run_row(runner, row, folder):
    """Runs one row in `folder`; gives the list of what differed from the row."""
    if row.round_trips:
        return run_round_trips(runner, row, folder)
    if row.descriptor_limits:
        return run_descriptor_limits(runner, row, folder)
    make_files(folder, row.files, row.modes, row.groups, row.links)
    for name in row.immutable:
        set_immutable(os.path.join(folder, name), True)
    try:
        return check_row(runner, row, folder)
    finally:
        for name in row.immutable:
            set_immutable(os.path.join(folder, name), False)


def check_row(runner, row, folder):
    """Runs the row's command in `folder`, made ready; gives the list of what differed."""
    closed = []  # descriptors to close in the child before it starts the program
    given = {"input": row.stdin}
    keep = []  # the test's own ends, closed when the row is over
    if row.stdin == "closed":
        given = {"stdin": subprocess.DEVNULL}
        closed.append(0)
    elif row.stdin == "folder":
        given = {"stdin": os.open(folder, os.O_RDONLY | os.O_DIRECTORY)}
        keep.append(given["stdin"])
    elif row.stdin == "write only":
        given = {"stdin": os.open(os.path.join(folder, "in.txt"), os.O_WRONLY)}
        keep.append(given["stdin"])
    stdout = subprocess.PIPE
    if row.stdout == "closed":
        closed.append(1)
    elif row.stdout == "terminal":
        leader, follower = os.openpty()
        keep += [leader, follower]
        stdout = follower
    elif row.stdout == "reader gone":
        reading, writing = os.pipe()
        os.close(reading)
        keep.append(writing)
        stdout = writing
    elif row.stdout == "read only":
        stdout = os.open(os.devnull, os.O_RDONLY)
        keep.append(stdout)
    elif row.stdout.startswith("append:"):
        stdout = open(os.path.join(folder, row.stdout.removeprefix("append:")), "ab")
        keep.append(stdout)
    elif row.stdout != "pipe":
        stdout = open(os.path.join(folder, row.stdout), "wb")
        keep.append(stdout)

    def close_in_child():
        for descriptor in closed:
            os.close(descriptor)

    faults = []
    try:
        # The other writers, started before any is waited for; each must do as a lone
        # one would.
        started = [subprocess.Popen(runner.command(row.arguments, row.file_size_limit),
                                    cwd=folder, env=runner.env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                   for _ in range(row.writers - 1)]
        finished = subprocess.run(
            runner.command(row.arguments, row.file_size_limit), cwd=folder, env=runner.env,
            stdout=stdout, stderr=subprocess.PIPE, preexec_fn=close_in_child, timeout=PROGRAM_TIMEOUT,
            **given)
        for number, other in enumerate(started):
            _, other_stderr = other.communicate(timeout=PROGRAM_TIMEOUT)
            if other.returncode != row.status or other_stderr.decode() != row.stderr:
                faults.append(f"writer {number + 2} of {row.writers}: status {other.returncode}, "
                              f"standard error {other_stderr!r}")
    finally:
        for item in keep:
            item.close() if hasattr(item, "close") else os.close(item)

    got_stdout = finished.stdout if finished.stdout is not None else b""
    got_stderr = finished.stderr.decode("utf-8", "backslashreplace")
    if finished.returncode != row.status:
        faults.append(f"exit status {finished.returncode}, expected {row.status}")
    fault = stderr_fault(row, runner.wine, got_stderr)
    if fault:
        faults.append(fault)
    if row.stdout_starts is not None:
        want = row.stdout_starts.format(version=VERSION).encode()
        if not got_stdout.startswith(want):
            faults.append(f"standard output {got_stdout[:200]!r}, expected it to start {want!r}")
    elif row.stdout == "pipe" and got_stdout != expected_bytes(runner, row.stdout_bytes):
        faults.append(f"standard output {got_stdout[:64]!r}, expected {row.stdout_bytes!r}")
    for name, want in row.after.items():
        path = os.path.join(os.fsencode(folder), os.fsencode(name))
        if want is None:
            if os.path.lexists(path):
                faults.append(f"{name!r} exists, expected none")
        elif not os.path.isfile(path):
            faults.append(f"{name!r} is missing, expected {want!r}")
        else:
            with open(path, "rb") as file:
                got = file.read()
            if got != expected_bytes(runner, want):
                faults.append(f"{name!r} holds {got[:64]!r}, expected {str(want)[:64]}")
    for name, mode in row.modes.items():
        if runner.wine and name in row.wine_modes:
            mode = row.wine_modes[name][0]
        path = os.path.join(os.fsencode(folder), os.fsencode(name))
        if os.path.lexists(path) and stat.S_IMODE(os.lstat(path).st_mode) != mode:
            faults.append(f"{name!r} has mode {stat.S_IMODE(os.lstat(path).st_mode):04o}, "
                          f"expected {mode:04o}")
    for name in row.links:
        if not os.path.islink(os.path.join(folder, name)):
            faults.append(f"{name!r} is no longer a symbolic link")
    def left_behind():
        return sorted(set(os.listdir(os.fsencode(folder)))
                      - {os.fsencode(name).rstrip(b"/")
                         for name in list(row.files) + list(row.after) + list(row.links)}
                      - ({os.fsencode(row.stdout)} if row.stdout not in
                         ("pipe", "closed", "terminal", "reader gone", "read only") else set()))

    left = left_behind()
    waited = 0
    while left and row.removed_as_it_ends and waited < 100:
        time.sleep(0.1)
        waited += 1
        left = left_behind()
    if left:
        faults.append(f"left behind: {left}")
    return faults


def main():
    global VERSION
    if len(sys.argv) < 3 or sys.argv[2] not in ("linux", "wine"):
        print("usage: convert_end_to_end.py <octets-convert> linux|wine <version>",
              file=sys.stderr)
        return 2
    program, platform = sys.argv[1], sys.argv[2]
    VERSION = sys.argv[3] if len(sys.argv) > 3 else ""
    wine = platform == "wine"
    # The modes of the files that Wine creates depend on it.
    os.umask(0o022)
    # The child's own handling of signals is the program's, not the test's.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    return run_table(TRunner(program, wine), ROWS)


def run_table(runner, rows):
    """Runs `rows` each in a folder of its own, says how each went, and closes `runner`;
    gives the exit code: 1 when a row failed."""
    failed = 0
    try:
        for row in rows:
            if runner.wine and row.linux_only:
                print(f"skip: {row.name} ({row.linux_only})")
                continue
            if not runner.wine and row.wine_only:
                print(f"skip: {row.name} ({row.wine_only})")
                continue
            if runner.wine and row.wine_message:
                print(f"note: {row.name}: the reason is not checked ({row.wine_message})")
            for name, (mode, why) in (row.wine_modes.items() if runner.wine else []):
                print(f"note: {row.name}: {name} is expected {mode:04o} ({why})")
            folder = tempfile.mkdtemp(prefix="octets-convert-")
            try:
                faults = run_row(runner, row, folder)
            finally:
                shutil.rmtree(folder)
            if faults:
                failed += 1
                print(f"FAIL: {row.name}")
                for fault in faults:
                    print(f"    {fault}")
            else:
                print(f"ok: {row.name}")
            sys.stdout.flush()
    finally:
        runner.close()
    print(f"{len(rows)} rows, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
