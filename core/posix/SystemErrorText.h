#pragma once

#include <string>

// The reason behind a failed system call, in plain French, for the end of a message
// such as "Impossible d'ouvrir ... : le fichier n'existe pas".
std::string SystemErrorText(int error);

// Throws EFileError: `path` cannot be written, for the reason `error` (an errno).
[[noreturn]] void FailWriting(const std::string& path, int error);
