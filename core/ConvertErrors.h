#pragma once

#include <stdexcept>

// Every failure of the core carries a French, UTF-8 message meant for the user as it
// stands; the window shows it followed by a period.

// A token of the value list that is not an integer in the accepted syntax or range.
// Message: "'<token>' n'est pas une valeur entière correcte".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value list with more values than a TValueBuffer holds.
class ETooManyValues : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that could not be opened, read, created or written; the message names the
// file and the reason.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
