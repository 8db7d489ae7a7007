#pragma once

#include <string>
#include <string_view>

// Shows arbitrary bytes (a token of the value list, a file name) as UTF-8 text in
// which every byte can be seen: printable ASCII and well-formed UTF-8 characters that
// draw something stand as themselves; every other byte (control bytes, malformed
// UTF-8, and invisible characters such as a byte-order mark, a no-break space or a
// zero-width space) is written as \xHH. "\xEF\xBB\xBF1" is how a byte-order mark in
// front of 1 shows.
std::string VisibleText(std::string_view bytes);
