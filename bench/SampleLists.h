#pragma once

#include <cstddef>
#include <string>

// Value lists to time the reader on, both holding MaxValues values.

// One value per line, as a person would write them.
std::string PlainList();

// The same values spread over `totalBytes` by runs of tabs and line breaks between them.
std::string PaddedList(std::size_t totalBytes);
