#pragma once

#include "core/TextPosition.h"
#include "core/ValueBuffer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// One token of the value list, fed byte by byte as it is read. It needs the same small
// amount of memory however long the token runs: leading zeros and runs of the bytes 30
// and 31 cannot change what the token means, so they are folded before it is parsed,
// and only the first ShownLimit bytes are kept for the error message.
class TToken {
public:
    static constexpr std::size_t ShownLimit = 256;

    void Clear();
    void Append(std::uint8_t byte);

    // No byte since the last Clear(): such a token is skipped, not converted.
    bool IsEmpty() const { return length_ == 0; }

    // The token's number once trimmed of the bytes 32 and below at both ends; nullopt
    // when that text is not an integer in the accepted syntax and range.
    std::optional<std::int64_t> Number() const;

    // The trimmed token as the error message shows it, every byte visible; a longer
    // token than ShownLimit bytes shows its start and how many bytes follow.
    std::string Shown() const;

private:
    // Large enough for any valid token once folded, which takes at most 15 bytes.
    static constexpr std::size_t FoldedLimit = 32;

    bool IsLeadingZeroRun() const;

    std::uint64_t length_ = 0;
    std::string shown_;          // from the first byte above 32 on, at most ShownLimit bytes
    std::uint64_t notShown_ = 0; // bytes past ShownLimit
    std::uint64_t notShownBlankRun_ =
            0;                    // of those, the blank bytes at the end, which trimming drops
    std::string folded_;          // what is parsed; means what the whole token means
    bool foldedOverflow_ = false; // too long for a valid token
};

// Converts `token`, whose first byte stands at `position`, and stores its low 8 bits in
// `buffer`, then passes them to `sink`. Throws EConvertError for a malformed token,
// ETooManyValues (naming `name`) when the buffer is full, both with `position`.
void StoreToken(const TToken& token, TTextPosition position, const std::filesystem::path& name,
                TValueBuffer& buffer, const TValueSink& sink);
