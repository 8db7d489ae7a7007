#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// The texts that both front ends show, made the same way on every platform.

// The text of the error box for `failure`: its message followed by a period, added even
// when the message already ends with one, with the spaces inside « » made non-breaking.
// A failure without a message of its own (not a std::exception) and running out of
// memory get generic French messages. UTF-8.
std::string ErrorBoxText(const std::exception_ptr& failure);

// `text` (UTF-8) with the space after each « and before each » made a non-breaking
// space, as French typography has it: a line never starts with » nor ends with «.
std::string WithNonBreakingGuillemetSpaces(std::string text);

// The generic messages of ErrorBoxText, before the period.
inline constexpr std::string_view UnexpectedFailureMessage = "Une erreur inattendue s'est produite";
inline constexpr std::string_view OutOfMemoryMessage = "Mémoire insuffisante";

// ErrorBoxText for running out of memory, at hand where no text can be made any more.
inline constexpr std::string_view OutOfMemoryBoxText = "Mémoire insuffisante.";

// The names screen readers announce for the three text boxes. UTF-8.
inline constexpr std::string_view Memo1AccessibleName = "Valeurs lues puis octets écrits";
inline constexpr std::string_view Memo2AccessibleName = "Notes, à gauche";
inline constexpr std::string_view Memo3AccessibleName = "Notes, à droite";

// How a platform puts UTF-16 text in lower case (its own case rules, so that the title
// reads as the system reads the program's name).
using TLowerCase = std::function<std::u16string(std::u16string_view)>;

// The application's title made from the program file's path: the file name without
// its folder (either separator counts), cut at its first period, every letter after
// the first in lower case ("C:\Tools\CONVERT.EXE" gives "Convert", "my.app.bin" gives
// "my"). The first letter stays whole even when it takes two UTF-16 units.
std::u16string ApplicationTitleFrom(std::u16string_view programPath, const TLowerCase& lowerCase);

// Memo1's lines for the values handed over by a conversion: decimal, no sign and no
// leading zeros.
class TListingText {
public:
    void Add(std::uint8_t value);

    // The lines gathered so far, separated by '\n', with no line break after the last.
    const std::string& Lines() const { return lines_; }
    bool Empty() const { return lines_.empty(); }
    void Clear() { lines_.clear(); }

private:
    std::string lines_;
};
