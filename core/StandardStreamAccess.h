#pragma once

#include "ImageFile.h"
#include "Messages.h"

#include <cstdint>
#include <filesystem>
#include <span>

// This platform's reading of standard input and writing of standard output, under
// posix/ or windows/. Messages call the stream `name`.

// Reads the next bytes of standard input into `into`, at most its size; 0 at its end.
// Throws EFileError (`cannotRead`, the value list's message unless told) on a read error.
std::size_t ReadStandardInput(std::span<std::uint8_t> into, const std::filesystem::path& name,
                              TFileMessage cannotRead = CannotReadListMessage);

// Writes all of `bytes` to standard output. Throws EFileError (cannot write).
void WriteStandardOutput(TImageBytes bytes, const std::filesystem::path& name);
