#pragma once

#include "ValueBuffer.h"

#include <string>

// Reads the value list at `path` (a regular file, opened for reading only) into the
// empty `buffer`: one value per token, where control bytes 0 to 29 end a token and a
// space ends it too. Each trimmed token is a decimal integer (optional sign,
// -2147483647 to 2147483647) or "$" and hexadecimal digits (up to FFFFFFFF); its low
// 8 bits are stored and then passed to `sink`. A last token without a separator after
// it counts; an empty file gives no values.
//
// Throws EConvertError for a malformed token (the values before it stay in `buffer`),
// ETooManyValues for more than MaxValues values, and EFileError when the file cannot
// be opened or read or is not a regular file (the sink is then never called). The
// file is closed on every path.
void ReadValueList(const std::string& path, TValueBuffer& buffer, const TValueSink& sink);
