#pragma once

#include "core/ValueBuffer.h"

#include <filesystem>

// The conversion over the program's standard input and output, which the caller has
// already checked are open. Messages call them `name`, as the user named them.

// Reads a value list from standard input, whatever it is (a pipe, a file, a terminal),
// to its end, as ReadValueList (ValueList.h) reads a file, with the same rules and the
// same errors; waits as long as the writer at the other end takes. Throws EFileError
// (cannot read, naming `name`) on a read error.
void ReadValueListFromStandardInput(const std::filesystem::path& name, TValueBuffer& buffer,
                                    const TValueSink& sink);

// Writes the byte image of `buffer` to standard output, whatever it is: every byte, in
// order, waiting as long as the reader takes. Nothing is replaced: what stands there is
// the caller's. Throws EFileError (cannot write, naming `name`) when a byte cannot be
// written.
void WriteByteImageToStandardOutput(const std::filesystem::path& name, const TValueBuffer& buffer);
