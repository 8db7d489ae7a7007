#pragma once

#include <filesystem>
#include <span>

// Runs octets-convert with `arguments` (the program's name left out) and gives its exit
// status (ExitStatus.h): converts the value list into the byte image, or with --to-list
// the byte image back into a value list, silently, or writes what went wrong to standard
// error; or answers --help and --version on standard output.
int RunConvertCommand(std::span<const std::filesystem::path> arguments);
