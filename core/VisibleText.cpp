#include "core/VisibleText.h"

#include <array>
#include <cstdint>

namespace {

struct TCodePointRange {
    char32_t first;
    char32_t last;
};

// Characters that draw nothing, or only blank space a reader cannot tell from a
// plain space or from nothing at all.
constexpr std::array InvisibleCharacters{
        TCodePointRange{0x0080, 0x00A0}, // C1 controls, no-break space
        TCodePointRange{0x00AD, 0x00AD}, // soft hyphen
        TCodePointRange{0x034F, 0x034F}, // combining grapheme joiner
        TCodePointRange{0x061C, 0x061C}, // Arabic letter mark
        TCodePointRange{0x115F, 0x1160}, // Hangul fillers
        TCodePointRange{0x17B4, 0x17B5}, // Khmer inherent vowels
        TCodePointRange{0x180B, 0x180F}, // Mongolian variation selectors and vowel separator
        TCodePointRange{0x2000,
                        0x200F}, // typographic spaces, zero-width characters, direction marks
        TCodePointRange{0x2028,
                        0x202F}, // line and paragraph separators, embeddings, narrow no-break space
        TCodePointRange{0x205F, 0x206F},   // math space, word joiner, invisible operators, isolates
        TCodePointRange{0x2800, 0x2800},   // blank Braille pattern
        TCodePointRange{0x3000, 0x3000},   // ideographic space
        TCodePointRange{0x3164, 0x3164},   // Hangul filler
        TCodePointRange{0xFDD0, 0xFDEF},   // noncharacters
        TCodePointRange{0xFE00, 0xFE0F},   // variation selectors
        TCodePointRange{0xFEFF, 0xFEFF},   // byte-order mark, zero-width no-break space
        TCodePointRange{0xFFA0, 0xFFA0},   // half-width Hangul filler
        TCodePointRange{0xFFF0, 0xFFFB},   // unassigned specials, interlinear annotation
        TCodePointRange{0x1BCA0, 0x1BCA3}, // shorthand format controls
        TCodePointRange{0x1D173, 0x1D17A}, // musical format controls
        TCodePointRange{0xE0000, 0xE0FFF}, // tags, variation selectors supplement
};

bool IsInvisible(char32_t codePoint)
{
    if ((codePoint & 0xFFFEU) == 0xFFFEU) { // the two noncharacters at the end of every plane
        return true;
    }
    for (const auto& range : InvisibleCharacters) {
        if (codePoint >= range.first && codePoint <= range.last) {
            return true;
        }
    }
    return false;
}

struct TUtf8Character {
    std::size_t length = 0; // 0: the bytes do not start a well-formed character
    char32_t codePoint = 0;
};

bool IsContinuation(std::uint8_t byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
TUtf8Character DecodeUtf8(std::string_view bytes)
{
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    std::size_t length = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0FU;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07U;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (bytes.size() < length) {
        return {};
    }
    const auto second = static_cast<std::uint8_t>(bytes[1]);
    if (second < secondLow || second > secondHigh) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (!IsContinuation(byte)) {
            return {};
        }
        codePoint = (codePoint << 6U) | (byte & 0x3FU);
    }
    return {length, codePoint};
}

void AppendEscaped(std::string& text, std::uint8_t byte)
{
    constexpr std::string_view Hex = "0123456789ABCDEF";
    text += "\\x";
    text += Hex[byte >> 4U];
    text += Hex[byte & 0x0FU];
}

} // namespace

std::string VisibleText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<std::uint8_t>(bytes[0]);
        if (byte >= 0x20 && byte <= 0x7E) {
            text += bytes[0];
            bytes.remove_prefix(1);
            continue;
        }
        const TUtf8Character character = byte >= 0x80 ? DecodeUtf8(bytes) : TUtf8Character{};
        if (character.length == 0) {
            AppendEscaped(text, byte);
            bytes.remove_prefix(1);
            continue;
        }
        const auto sequence = bytes.substr(0, character.length);
        if (IsInvisible(character.codePoint)) {
            for (const char c : sequence) {
                AppendEscaped(text, static_cast<std::uint8_t>(c));
            }
        } else {
            text += sequence;
        }
        bytes.remove_prefix(character.length);
    }
    return text;
}
