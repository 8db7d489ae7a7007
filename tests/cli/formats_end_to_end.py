#!/usr/bin/env python3
"""Runs octets-convert --format=bin|c|ihex|srec over one table of lists and has a real
reader of each format read every file back:
    formats_end_to_end.py <octets-convert> linux <c++ compiler> [<MinGW-w64 c++ compiler>]
    formats_end_to_end.py <octets-convert.exe> wine <MinGW-w64 c++ compiler>
Debian's srecord (srec_cat) turns the Intel HEX and the S-records back into the image,
byte for byte; the C source is compiled as its own translation unit as C and as C++,
each linked with a program of the other language that prints the array. On Linux the
program runs and MinGW-w64, when given, compiles the source too; under Wine the source
the Windows command wrote (CR LF lines) is built with MinGW-w64 and the program runs
under Wine. Every record's structure is checked as well: sizes, 64 KiB boundaries,
checksums, one kind of S-record, line ends.
"""

import dataclasses
import os
import shutil
import subprocess
import sys
import tempfile

from tests.cli.convert_end_to_end import PROGRAM_TIMEOUT, TRunner

WARNINGS = ["-Wall", "-Wextra", "-pedantic", "-Werror"]


@dataclasses.dataclass
class TList:
    name: str
    values: list
    address: int = 0

    @property
    def image(self):
        return bytes(value & 0xFF for value in self.values)

    @property
    def text(self):
        return "".join(f"{value}\n" for value in self.values).encode()


LISTS = [
    TList("empty", []),
    TList("one value", [300]),
    TList("16 values", list(range(16))),
    TList("17 values", [-value for value in range(17)]),
    TList("5000 values", [value * 7 for value in range(5000)]),
    TList("17 values across 64 KiB", list(range(17)), 0xFFF8),
    TList("a record ending at 64 KiB", list(range(16)), 0xFFF0),
    TList("17 values across 16 MiB", list(range(17)), 0xFFFFF8),
    TList("the last 16 bytes of 4 GiB", list(range(16)), 0xFFFFFFF0),
    TList("5000 values across 16 MiB", list(range(5000)), 0xFFF000),
]

EXTENSIONS = {"bin": "bin", "c": "c", "ihex": "hex", "srec": "s19"}


def hex_fields(line, start):
    """The bytes of one record after its start, checked to be pairs of hex digits."""
    digits = line[len(start):]
    if len(digits) % 2 or not all(c in "0123456789ABCDEF" for c in digits):
        raise ValueError(f"not capital hexadecimal: {line!r}")
    return bytes.fromhex(digits)


def text_lines(text, line_end):
    """The lines of `text`, each checked to end with `line_end` and nothing else."""
    if text and not text.endswith(line_end):
        raise ValueError("the last line has no line end")
    lines = text.split(line_end)[:-1] if text else []
    for line in lines:
        if b"\r" in line or b"\n" in line:
            raise ValueError(f"a stray line end in {line!r}")
    return [line.decode("ascii") for line in lines]


def check_intel(text, row, line_end):
    """Intel HEX as the command promises it; gives what is wrong, or None."""
    segment = 0
    expected = row.address
    records = text_lines(text, line_end)
    for number, line in enumerate(records):
        if not line.startswith(":"):
            return f"record {number} {line!r} does not start with ':'"
        fields = hex_fields(line, ":")
        count, offset, kind, data = fields[0], int.from_bytes(fields[1:3], "big"), fields[3], fields[4:-1]
        if len(data) != count or sum(fields) % 256:
            return f"record {number} {line!r}: wrong count or checksum"
        if kind == 4:
            segment = int.from_bytes(data, "big")
            continue
        if kind == 1:
            if number != len(records) - 1 or line != ":00000001FF":
                return f"the end record {line!r} is not the last, or not the plain one"
            break
        if kind != 0:
            return f"record {number} {line!r} has type {kind}"
        at = segment << 16 | offset
        if at != expected:
            return f"record {number} at {at:#x}, expected {expected:#x}"
        ends = offset + count
        full = min(16, len(row.image) - (at - row.address))
        if count != full and ends != 0x10000:
            return f"record {number} {line!r} holds {count} bytes where {full} fit"
        if ends > 0x10000:
            return f"record {number} {line!r} crosses a 64 KiB boundary"
        expected += count
    else:
        return "no end record"
    return None


def check_motorola(text, row, line_end, header):
    """S-records as the command promises them; gives what is wrong, or None."""
    last = row.address + max(len(row.image), 1) - 1
    kind = 1 if last <= 0xFFFF else 2 if last <= 0xFFFFFF else 3
    address_size = kind + 1
    records = text_lines(text, line_end)
    if len(records) < 2:
        return f"{len(records)} records"
    expected = row.address
    for number, line in enumerate(records):
        fields = hex_fields(line, line[:2])
        if fields[0] != len(fields) - 1 or (sum(fields) + 1) % 256:
            return f"record {number} {line!r}: wrong count or checksum"
        data = fields[1 + address_size:-1]
        if number == 0:
            if line[:2] != "S0" or fields[1:-1] != b"\0\0" + header:
                return f"the header {line!r} does not hold {header!r}"
        elif number == len(records) - 1:
            if line[:2] != f"S{10 - kind}":
                return f"the end record {line!r}, expected S{10 - kind}"
        else:
            address = int.from_bytes(fields[1:1 + address_size], "big")
            if line[:2] != f"S{kind}" or address != expected or len(data) > 16:
                return f"record {number} {line!r}, expected S{kind} at {expected:#x}"
            expected += len(data)
    if expected != row.address + len(row.image):
        return f"the records hold {expected - row.address} bytes"
    return None


def read_back(path, reader, address):
    """What srec_cat makes of the file: the bytes from `address` on."""
    done = subprocess.run(["srec_cat", path, reader, "-offset", f"-{address:#x}", "-o", "-",
                           "-Binary"], capture_output=True, timeout=60)
    if done.returncode != 0 and b"file contains no data" in done.stderr:
        # srec_cat refuses a file of no data record, which is all an empty image has.
        return b""
    if done.returncode != 0:
        return f"srec_cat failed: {done.stderr.decode(errors='replace')}"
    return done.stdout


MAIN_C = """#include <stdio.h>
extern const unsigned char NAME[];
extern const unsigned int NAME_len;
int main(void)
{
    unsigned int index;
    for (index = 0; index < NAME_len; ++index) {
        printf("%02x", NAME[index]);
    }
    printf("|%u\\n", NAME_len);
    return 0;
}
"""

MAIN_CXX = """#include <cstdio>
extern "C" const unsigned char NAME[];
extern "C" const unsigned int NAME_len;
int main()
{
    for (unsigned int index = 0; index < NAME_len; ++index) {
        std::printf("%02x", NAME[index]);
    }
    std::printf("|%u\\n", NAME_len);
}
"""


class TCompilers:
    """The C and C++ compilers that build and run the C source's programs, and those that
    only compile it."""

    def __init__(self, runner, cxx, cross_cxx):
        self.runner = runner
        self.cxx = cxx
        # The C compiler beside it: gcc for g++, cc for c++.
        folder, name = os.path.split(cxx)
        self.cc = os.path.join(folder, name.replace("g++", "gcc") if "g++" in name
                               else name.replace("c++", "cc"))
        self.cross = []
        if cross_cxx and shutil.which(cross_cxx):
            self.cross = [cross_cxx.replace("g++", "gcc"), cross_cxx]

    def check(self, folder, source, row):
        """Builds the source in both languages with a main of the other, runs each; gives
        what is wrong, or None."""
        want = f"{row.image.hex()}|{len(row.image)}".encode() + self.runner.line_end
        name = "image"
        for language, source_compiler, main_compiler, main in [
                ("c", self.cc, self.cxx, ("main.cpp", MAIN_CXX)),
                ("c++", self.cxx, self.cc, ("main.c", MAIN_C))]:
            main_path = os.path.join(folder, main[0])
            with open(main_path, "w") as file:
                file.write(main[1].replace("NAME", name))
            program = os.path.join(folder, "program.exe" if self.runner.wine else "program")
            standard = "-std=c99" if language == "c" else "-std=c++11"
            steps = [[source_compiler, "-x", language, standard, *WARNINGS, "-c", source, "-o",
                      os.path.join(folder, "image.o")],
                     [main_compiler, *WARNINGS, "-c", main_path, "-o",
                      os.path.join(folder, "main.o")],
                     [self.cxx, os.path.join(folder, "image.o"), os.path.join(folder, "main.o"),
                      "-o", program] + (["-static"] if self.runner.wine else [])]
            for cross in self.cross:
                steps.append([cross, "-x", language, *WARNINGS, "-c", source, "-o",
                              os.path.join(folder, "cross.o")])
            for step in steps:
                done = subprocess.run(step, capture_output=True, timeout=120)
                if done.returncode != 0:
                    return f"{' '.join(step)} failed: {done.stderr.decode(errors='replace')}"
            command = [self.runner.wine_program, program] if self.runner.wine else [program]
            ran = subprocess.run(command, env=self.runner.env, stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=PROGRAM_TIMEOUT)
            if ran.stdout != want:
                return (f"the program of the source as {language} printed {ran.stdout[:80]!r}, "
                        f"expected {want[:80]!r}")
        return None


def run_case(runner, compilers, row, form, folder):
    """Converts the row's list to `form` and reads the file back; gives what is wrong."""
    with open(os.path.join(folder, "list.txt"), "wb") as file:
        file.write(row.text)
    output = f"image.{EXTENSIONS[form]}"
    arguments = [f"--format={form}", "list.txt", output]
    if form in ("ihex", "srec"):
        arguments[1:1] = [f"--address=${row.address:X}"]
    done = subprocess.run(runner.command(arguments, None), cwd=folder, env=runner.env,
                          stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=PROGRAM_TIMEOUT)
    if done.returncode != 0 or done.stderr:
        return f"{' '.join(arguments)}: status {done.returncode}, standard error {done.stderr!r}"
    path = os.path.join(folder, output)
    with open(path, "rb") as file:
        written = file.read()
    try:
        if form == "bin":
            return None if written == row.image else f"the image holds {written[:32]!r}..."
        if form == "c":
            return compilers.check(folder, path, row)
        if form == "ihex":
            fault = check_intel(written, row, runner.line_end)
            reader = "-Intel"
        else:
            fault = check_motorola(written, row, runner.line_end, output.encode())
            reader = "-Motorola"
    except ValueError as wrong:
        fault = str(wrong)
    if fault:
        return f"{fault}; the file starts {written[:200]!r}"
    back = read_back(path, reader, row.address)
    if back != row.image:
        return f"srec_cat read back {back[:32]!r}..., expected {row.image[:32]!r}..."
    return None


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in ("linux", "wine"):
        print(__doc__, file=sys.stderr)
        return 2
    program, platform, cxx = sys.argv[1:4]
    runner = TRunner(program, platform == "wine")
    compilers = TCompilers(runner, cxx, sys.argv[4] if len(sys.argv) > 4 else None)
    failed = total = 0
    try:
        for row in LISTS:
            for form in EXTENSIONS:
                total += 1
                folder = tempfile.mkdtemp(prefix="octets-formats-")
                try:
                    fault = run_case(runner, compilers, row, form, folder)
                finally:
                    shutil.rmtree(folder)
                if fault:
                    failed += 1
                    print(f"FAIL: {form}, {row.name}\n    {fault}")
                else:
                    print(f"ok: {form}, {row.name}")
                sys.stdout.flush()
    finally:
        runner.close()
    print(f"{total} cases, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
