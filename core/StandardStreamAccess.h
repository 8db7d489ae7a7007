#pragma once

#include "core/ImageFile.h"
#include "core/Messages.h"

#include <cstdint>
#include <filesystem>
#include <span>

// This platform's reading of standard input and writing of standard output, under
// posix/ or windows/. Messages call the stream `name`.

// Reads the next bytes of standard input into `into`, at most its size; 0 at its end.
// Throws EFileError, with `messages`, on a read error, or where the stream turns out not
// to be open for reading.
std::size_t ReadStandardInput(std::span<std::uint8_t> into, const std::filesystem::path& name,
                              TReadFileMessages messages = {});

// Writes all of `bytes` to standard output. Throws EFileError (cannot write).
void WriteStandardOutput(TImageBytes bytes, const std::filesystem::path& name);
