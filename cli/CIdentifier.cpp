/*
 * Checks names for a C array and derives one from an output path. IsCIdentifier looks at the
 * characters alone, so "while" passes it, and a caller that needs a usable name has to ask
 * IsReservedWord as well. IdentifierForOutput returns a name that passes both, by replacing
 * characters, adding a prefix or falling back to a fixed name. Letters and digits are compared as
 * ASCII ranges, so the locale has no influence.
 */
#include "cli/CIdentifier.h"

#include <algorithm>
#include <iterator>

namespace {

// The keywords of C23 and C++23, with C's older spellings of them and the alternative
// operator names of C++.
constexpr std::string_view ReservedWords[] = {
        "_Alignas",
        "_Alignof",
        "_Atomic",
        "_BitInt",
        "_Bool",
        "_Complex",
        "_Decimal128",
        "_Decimal32",
        "_Decimal64",
        "_Generic",
        "_Imaginary",
        "_Noreturn",
        "_Static_assert",
        "_Thread_local",
        "alignas",
        "alignof",
        "and",
        "and_eq",
        "asm",
        "auto",
        "bitand",
        "bitor",
        "bool",
        "break",
        "case",
        "catch",
        "char",
        "char16_t",
        "char32_t",
        "char8_t",
        "class",
        "co_await",
        "co_return",
        "co_yield",
        "compl",
        "concept",
        "const",
        "const_cast",
        "consteval",
        "constexpr",
        "constinit",
        "continue",
        "decltype",
        "default",
        "delete",
        "do",
        "double",
        "dynamic_cast",
        "else",
        "enum",
        "explicit",
        "export",
        "extern",
        "false",
        "float",
        "for",
        "friend",
        "goto",
        "if",
        "inline",
        "int",
        "long",
        "mutable",
        "namespace",
        "new",
        "noexcept",
        "not",
        "not_eq",
        "nullptr",
        "operator",
        "or",
        "or_eq",
        "private",
        "protected",
        "public",
        "register",
        "reinterpret_cast",
        "requires",
        "restrict",
        "return",
        "short",
        "signed",
        "sizeof",
        "static",
        "static_assert",
        "static_cast",
        "struct",
        "switch",
        "template",
        "this",
        "thread_local",
        "throw",
        "true",
        "try",
        "typedef",
        "typeid",
        "typename",
        "typeof",
        "typeof_unqual",
        "union",
        "unsigned",
        "using",
        "virtual",
        "void",
        "volatile",
        "wchar_t",
        "while",
        "xor",
        "xor_eq",
};

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool IsCIdentifier(std::string_view text)
{
    // The empty test has to come first, since front() on an empty view is undefined.
    return !text.empty() && IsLetter(text.front())
            && std::all_of(text.begin(), text.end(),
                           [](char c) { return IsLetter(c) || IsDigit(c); });
}

bool IsReservedWord(std::string_view text)
{
    // The match is exact and case-sensitive: "int" is found, "Int" is not.
    return std::find(std::begin(ReservedWords), std::end(ReservedWords), text)
            != std::end(ReservedWords);
}

std::string IdentifierForOutput(const std::filesystem::path& output)
{
    constexpr std::string_view Fallback = "octets_image";
    if (output == "-") {
        return std::string(Fallback);
    }
    // Only the last extension goes, so "a.tar.gz" leaves "a.tar", which becomes "a_tar". Taking
    // UTF-8 gives the same bytes to work on whatever the platform's native path encoding is.
    const std::u8string stem = output.filename().stem().u8string();
    std::string identifier;
    // True while the last character added stands for replaced bytes, so a run adds a single "_":
    // "my - file" becomes "my_file", and the several bytes of one non-ASCII letter also give one.
    // An underscore in the name itself counts as a letter and ends the run, so "a_-b" becomes
    // "a__b".
    bool replacing = false;
    for (const char8_t unit : stem) {
        const char c = static_cast<char>(unit);
        if (IsLetter(c) || IsDigit(c)) {
            identifier += c;
            replacing = false;
        } else if (!replacing) {
            identifier += '_';
            replacing = true;
        }
    }
    // A path ending in a separator has no file name and leaves this empty; a name of only unusable
    // characters leaves "_".
    if (identifier.empty() || identifier == "_") {
        return std::string(Fallback);
    }
    // "3d.bin" becomes "octets_3d" and "int.bin" becomes "octets_int".
    if (IsDigit(identifier.front()) || IsReservedWord(identifier)) {
        return "octets_" + identifier;
    }
    return identifier;
}
