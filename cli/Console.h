#pragma once

#include <string_view>

// The program's three standard streams as this platform has them; each platform has its
// own, under posix/ or windows/.
enum class TStandardStream { Input, Output, Error };

// Whether `stream` is there to be used the way the program uses it: standard input to be
// read, standard output and standard error to be written.
bool IsStreamOpen(TStandardStream stream);

// Whether `stream` is a terminal (a console, on Windows), where bytes are no use.
bool IsTerminal(TStandardStream stream);

// Writes `text`, UTF-8, to standard output or standard error, as a terminal there shows
// it; false when it could not be written.
bool WriteText(TStandardStream stream, std::string_view text);

// The line ending of this platform's text files: LF, or CR LF on Windows.
std::string_view TextLineEnd();
