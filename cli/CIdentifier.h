#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The names a C source made of an image gives its array: C identifiers that C and C++
// both take.

// Whether `text` is a C identifier: ASCII letters, digits and "_", not starting with a
// digit. (Other characters would need a compiler's extension or a universal character
// name.)
bool IsCIdentifier(std::string_view text);

// Whether `text` is a keyword of C or C++, or an alternative operator name of C++
// ("and", "bitor"), none of which can name an array in both.
bool IsReservedWord(std::string_view text);

// The identifier made of the file name of `output`, without its last extension: every
// run of characters an identifier cannot hold becomes one "_", and "octets_" goes in
// front where the result would start with a digit or be a keyword. "octets_image" for
// "-" and for a name with nothing usable.
std::string IdentifierForOutput(const std::filesystem::path& output);
