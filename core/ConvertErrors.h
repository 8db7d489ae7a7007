#pragma once

#include "core/TextPosition.h"

#include <optional>
#include <stdexcept>
#include <string>

// Every failure of the core carries a French, UTF-8 message meant for the user as it
// stands; the window shows it followed by a period.

// A failure of the value list itself, which may say where in the list it stands: the
// position of the token's first byte, for a command to name as compilers do.
class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EListError(const std::string& message, TTextPosition position)
        : std::runtime_error(message)
        , position_(position)
    {
    }

    // Where the token stands in the list; nullopt where the failure has no place in a
    // list (an image read back that is too large).
    const std::optional<TTextPosition>& Position() const { return position_; }

private:
    std::optional<TTextPosition> position_;
};

// A token of the value list that is not an integer in the accepted syntax or range.
// Message: "'<token>' n'est pas une valeur entière correcte".
class EConvertError : public EListError {
public:
    using EListError::EListError;
};

// A value list with more values than a TValueBuffer holds; its position is that of the
// first value too many.
class ETooManyValues : public EListError {
public:
    using EListError::EListError;
};

// A file that could not be opened, read, created or written; the message names the
// file and the reason.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
