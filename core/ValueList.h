#pragma once

#include "core/ValueBuffer.h"

#include <filesystem>

// Reads the value list at `path` (a regular file, opened for reading only) into
// `buffer`, which starts empty: one value per token, where control bytes 0 to 29 end a
// token and are dropped, and a space ends a token too. Each token trimmed of the bytes
// 32 and below is a decimal integer (optional sign, -2147483647 to 2147483647) or "$"
// and hexadecimal digits (up to FFFFFFFF); its low 8 bits are stored and then passed to
// `sink`. A token that trims to nothing (a space after another separator) is
// malformed. A last token without a separator after it counts; an empty file gives no
// values. Memory use does not grow with the file.
//
// Throws EConvertError for a malformed token, its bytes shown visibly in the message
// (the values before it stay in `buffer`); ETooManyValues when a value would be stored
// beyond MaxValues; EFileError when the file cannot be opened or is not a regular file
// (the sink is then never called) or cannot be read. The file is closed on every path.
void ReadValueList(const std::filesystem::path& path, TValueBuffer& buffer, const TValueSink& sink);
