#pragma once

#include "core/ImageFile.h"

#include <filesystem>
#include <string>

// Writes `bytes` to the pipe or device `name` (a name for the file functions, see
// Win32Name()), opened here for writing. A reader that takes nothing for five seconds
// ends the write rather than holding the caller for ever. Throws EFileError naming
// `path` and the reason.
void WriteStream(const std::filesystem::path& path, const std::wstring& name, TImageBytes bytes);
