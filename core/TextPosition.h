#pragma once

#include <cstdint>

// Where a byte of a value list stands, as editors and compilers name it: its line and
// its column, both from 1, the column counting bytes. A line ends at LF, at CR, or at
// CR LF, which ends one line only.
struct TTextPosition {
    std::uint64_t line = 1;
    std::uint64_t column = 1;

    friend bool operator==(const TTextPosition&, const TTextPosition&) = default;
};

// The position of the byte after those counted so far, the bytes given in pieces as
// they are read: a CR LF cut between two pieces still ends one line.
class TTextPositionCounter {
public:
    // Counts the bytes [begin, end), which follow those counted before.
    void Count(const std::uint8_t* begin, const std::uint8_t* end);

    const TTextPosition& Next() const { return next_; }

private:
    TTextPosition next_;
    bool afterCarriageReturn_ = false;
};
