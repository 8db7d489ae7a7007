#!/usr/bin/env python3
"""What procedure_conventions.py finds, row by row, on small sources of its own."""

import tempfile
import unittest
from pathlib import Path

from tests.ui_windows.procedure_conventions import TSources

PROCEDURE = "LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);\n"
CDECL_PROCEDURE = "LRESULT Procedure(HWND, UINT, WPARAM, LPARAM);\n"

# name, source, the words each finding holds (one string a finding; none for a clean source)
ROWS = [
    ("window class, CALLBACK", PROCEDURE + "void F() { c.lpfnWndProc = Procedure; }", []),
    ("window class, no convention", CDECL_PROCEDURE + "void F() { c.lpfnWndProc = Procedure; }",
     ["declared without CALLBACK"]),
    ("window class, C cast", PROCEDURE + "void F() { c.lpfnWndProc = (WNDPROC)Procedure; }",
     ["in a cast", "not a procedure's name"]),
    ("dialog hook, reinterpret_cast",
     PROCEDURE + "void F() { d.lpfnHook = reinterpret_cast<LPOFNHOOKPROC>(Procedure); }",
     ["in a cast", "not a procedure's name"]),
    ("subclass, member with WINAPI",
     "struct T { static LRESULT WINAPI Procedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR); };\n"
     "void F(HWND w) { if (!::SetWindowSubclass(w, &T::Procedure, 1, 0)) {} }", []),
    ("subclass, definition without convention",
     "struct T { static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM); };\n"
     "LRESULT T::Procedure(HWND, UINT, WPARAM, LPARAM) { return 0; }\n"
     "void F(HWND w) { SetWindowSubclass(w, T::Procedure, 1, 0); }",
     ["declared without CALLBACK"]),
    ("enumeration, called again by name",
     "BOOL CALLBACK Each(HWND, LPARAM) { return TRUE; }\n"
     "void F() { EnumWindows(Each, 0); if (Each(nullptr, 0)) {} }", []),
    ("thread, no convention",
     "DWORD Run(LPVOID) { return 0; }\nvoid F() { CreateThread(nullptr, 0, Run, nullptr, 0, nullptr); }",
     ["declared without CALLBACK"]),
    ("dialog, wide name, lambda",
     "void F() { DialogBoxParamW(i, t, w, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0); }",
     ["not a procedure's name"]),
    ("procedure installed through an integer",
     PROCEDURE + "void F(HWND w) { SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)); }",
     ["through an integer"]),
    ("own function taking a WNDPROC, handed a cdecl one",
     CDECL_PROCEDURE + "void Register(const wchar_t* name, WNDPROC procedure) { c.lpfnWndProc = procedure; }\n"
     "void F() { Register(L\"x\", Procedure); }",
     ["declared without CALLBACK"]),
    ("a name declared nowhere", "void F() { c.lpfnWndProc = Elsewhere; }", ["declared nowhere"]),
    ("comments and strings are not code",
     "// c.lpfnWndProc = (WNDPROC)Procedure;\nconst char* s = \"GWLP_WNDPROC\";", []),
]


class TProcedureConventionsTest(unittest.TestCase):
    def test_rows(self):
        for name, source, expected in ROWS:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = Path(folder) / "Source.cpp"
                path.write_text(source, encoding="utf-8")
                findings = TSources([path]).check()
                self.assertEqual(len(findings), len(expected), "\n".join(findings))
                for finding, words in zip(findings, expected):
                    self.assertIn(words, finding)


if __name__ == "__main__":
    unittest.main()
