#pragma once

#include <string>
#include <string_view>

// Conversions between the program's UTF-8 texts and the UTF-16 of the wide Win32
// functions. Invalid sequences become U+FFFD rather than failing.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
