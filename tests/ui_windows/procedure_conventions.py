#!/usr/bin/env python3
"""Checks that every procedure the sources hand to Windows is declared with Windows'
calling convention and handed over without a cast.

    procedure_conventions.py <folder or file>...

A window, dialog, hook, enumeration or thread procedure is called by Windows with
stdcall on 32-bit Windows. Declared without CALLBACK (or WINAPI, APIENTRY), it is a
cdecl function: the compiler refuses to hand it over as a WNDPROC, unless a cast
silences it, and then the stack is left wrong after every call. On 64-bit Windows
both conventions are one, so the tests, which run a 64-bit build, cannot see it.

Finds, in every .cpp and .h file:
- a procedure type (WNDPROC, DLGPROC, SUBCLASSPROC, ...) in a cast;
- GWLP_WNDPROC, DWLP_DLGPROC, GCLP_WNDPROC, which install a procedure through an
  integer, and so through a cast (subclassing goes through SetWindowSubclass);
- a procedure handed to a Windows function, a structure's lpfn field, or a function of
  the sources that takes a procedure type, as anything but the plain name of a
  function declared with the convention, or of a variable of a procedure type.
Prints each finding with its file and line, and exits with 1 when there is one.
"""

import re
import sys
from pathlib import Path

CONVENTIONS = {"CALLBACK", "WINAPI", "APIENTRY", "PASCAL", "__stdcall"}

# The types of procedures that Windows calls.
PROCEDURE_TYPE = (r"(?:WNDPROC|DLGPROC|HOOKPROC|SUBCLASSPROC|TIMERPROC|WNDENUMPROC"
                  r"|MONITORENUMPROC|WINEVENTPROC|SENDASYNCPROC|PROPENUMPROC[AW]?"
                  r"|LP(?:OFN|CC|CF|FR|PRINT|SETUP)HOOKPROC|L?PTHREAD_START_ROUTINE"
                  r"|PFTASKDIALOGCALLBACK)")

# Windows functions that take a procedure: the position of the procedure among their
# arguments, from 0.
WINDOWS_FUNCTIONS = {
    "SetWindowSubclass": 1, "RemoveWindowSubclass": 1, "GetWindowSubclass": 1,
    "EnumWindows": 0, "EnumThreadWindows": 1, "EnumChildWindows": 1,
    "EnumDesktopWindows": 1, "EnumDisplayMonitors": 2, "EnumProps": 1, "EnumPropsEx": 1,
    "SetWindowsHookEx": 1, "SetWinEventHook": 3, "SetTimer": 3,
    "CreateThread": 2, "_beginthreadex": 2, "CallWindowProc": 0,
    "DialogBoxParam": 3, "DialogBoxIndirectParam": 3,
    "CreateDialogParam": 3, "CreateDialogIndirectParam": 3,
    "DialogBox": 3, "CreateDialog": 3, "SendMessageCallback": 4,
}

# Words that may stand before a function's name in a call, not in a declaration.
NOT_A_TYPE = {"return", "co_return", "throw", "new", "delete", "case", "else", "do",
              "sizeof", "typeid", "decltype", "noexcept", "co_await", "co_yield"}


def without_comments(text):
    """The text with its comments, strings and preprocessor lines blanked, lines kept."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
                         r'|^[ \t]*#[^\n]*', re.S | re.M)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def arguments(text, open_at):
    """The arguments of the call whose '(' is at open_at, with each one's offset."""
    depth, start, found = 0, open_at + 1, []
    for at in range(open_at, len(text)):
        c = text[at]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                found.append((text[start:at], start))
                return found
        elif c == "," and depth == 1:
            found.append((text[start:at], start))
            start = at + 1
    return found


class TSources:
    def __init__(self, files):
        self.files = {path: without_comments(path.read_text(encoding="utf-8"))
                      for path in files}
        self.findings = []
        self.handed = []  # "name (file:line)" of every procedure handed over

    @staticmethod
    def line_of(text, at):
        return text.count("\n", 0, at) + 1

    def report(self, path, text, at, what):
        self.findings.append(f"{path}:{self.line_of(text, at)}: {what}")

    def declarations(self, name):
        """(path, text, offset, convention) of every declaration of the function `name`."""
        pattern = re.compile(r"\b" + re.escape(name) + r"\s*\(")
        for path, text in self.files.items():
            for m in pattern.finditer(text):
                before = self.word_before(text, m.start(), qualified=True)
                if before is None or before in NOT_A_TYPE:
                    continue
                yield path, text, m.start(), before in CONVENTIONS

    def procedure_variable(self, name):
        pattern = re.compile(r"\b" + PROCEDURE_TYPE + r"\s+(?:const\s+)?" + re.escape(name) + r"\b")
        return any(pattern.search(text) for text in self.files.values())

    def own_functions_taking_procedures(self):
        """The functions of the sources with a parameter of a procedure type."""
        taking = {}
        declaration = re.compile(r"\b(\w+)\s*\(([^()]*)\)")
        for text in self.files.values():
            for m in declaration.finditer(text):
                for index, parameter in enumerate(m.group(2).split(",")):
                    if re.search(r"\b" + PROCEDURE_TYPE + r"\s+\w+", parameter):
                        taking[m.group(1)] = index
        return taking

    def check_handed_over(self, path, text, at, argument, where):
        plain = re.fullmatch(r"\s*&?\s*((?:\w+\s*::\s*)*)(\w+)\s*", argument)
        if not plain:
            self.report(path, text, at, f"{where} is handed \"{argument.strip()}\", not a "
                        "procedure's name: a cast or an expression hides its convention")
            return
        name = plain.group(2)
        if name in {"nullptr", "NULL", "0"}:
            return
        self.handed.append(f"{name} ({path}:{self.line_of(text, at)})")
        declarations = list(self.declarations(name))
        if not declarations:
            if not self.procedure_variable(name):
                self.report(path, text, at, f"{where} is handed {name}, declared nowhere in "
                            "these sources as a procedure")
            return
        for declared_in, declared_text, declared_at, conventional in declarations:
            if not conventional:
                self.report(declared_in, declared_text, declared_at,
                            f"{name}, handed to {where}, is declared without CALLBACK")

    def check(self):
        functions = dict(WINDOWS_FUNCTIONS)
        functions.update(self.own_functions_taking_procedures())
        call = re.compile(r"(?<![\w.>:])(?:::\s*)?(\w+?)([AW]?)\s*\(")
        cast = re.compile(r"\b(?:reinterpret|static|const|bit)_cast\s*<\s*" + PROCEDURE_TYPE
                          + r"\s*>|\(\s*" + PROCEDURE_TYPE + r"\s*\)\s*[\w&(]|\b"
                          + PROCEDURE_TYPE + r"\s*\(")
        field = re.compile(r"(?:\.|->)\s*(lpfn\w*|pfn\w*|pfCallback)\s*=(?!=)([^;]*);")
        through_integer = re.compile(r"\b(?:GWLP_WNDPROC|DWLP_DLGPROC|GCLP_WNDPROC"
                                     r"|GWL_WNDPROC|DWL_DLGPROC)\b")
        for path, text in self.files.items():
            for m in cast.finditer(text):
                self.report(path, text, m.start(), f"a procedure type in a cast: {m.group(0)}")
            for m in through_integer.finditer(text):
                self.report(path, text, m.start(), f"{m.group(0)} installs a procedure "
                            "through an integer; use SetWindowSubclass")
            for m in field.finditer(text):
                self.check_handed_over(path, text, m.start(), m.group(2), m.group(1))
            for m in call.finditer(text):
                name = m.group(1) + m.group(2)
                if name not in functions and m.group(1) not in WINDOWS_FUNCTIONS:
                    continue
                index = functions.get(name, WINDOWS_FUNCTIONS.get(m.group(1)))
                handed = arguments(text, m.end() - 1)
                if index < len(handed) and not self.declares(text, m.start()):
                    argument, at = handed[index]
                    self.check_handed_over(path, text, at, argument, name)
        return self.findings

    @staticmethod
    def word_before(text, at, qualified=False):
        """The word, or *, & or >, before the name at `at` (and its Class:: when
        `qualified`), or None: a type, CALLBACK or a keyword."""
        qualifier = r"(?:\w+\s*::\s*)*" if qualified else ""
        before = re.search(r"(\w+|[*&]|(?<!-)>)\s*" + qualifier + r"$", text[max(0, at - 200):at])
        return before.group(1) if before else None

    def declares(self, text, at):
        """Whether the name at `at` is being declared, not called."""
        before = self.word_before(text, at)
        return before is not None and before not in NOT_A_TYPE


def source_files(roots):
    for root in map(Path, roots):
        if root.is_file():
            yield root
        else:
            yield from sorted(p for p in root.rglob("*") if p.suffix in {".cpp", ".h"})


def main(roots):
    sources = TSources(source_files(roots))
    findings = sources.check()
    for finding in findings:
        print(finding)
    print(f"{len(sources.files)} files read; procedures handed to Windows:")
    for handed in sources.handed:
        print(f"  {handed}")
    if findings:
        print(f"{len(findings)} procedure(s) handed to Windows without its calling "
              "convention or through a cast", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
