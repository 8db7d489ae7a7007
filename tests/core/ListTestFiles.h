#pragma once

#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the reader's tests share.

// Reads the list at `path`, which cannot be opened: the error names it as `shown` and
// gives `reason`, and no value reaches the sink or the buffer. A read that blocks ends
// the test program after 10 seconds.
inline void ExpectListNotOpened(const std::filesystem::path& path, const std::string& shown,
                                const std::string& reason)
{
    TValueBuffer buffer;
    int sinkCalls = 0;
    const TTimeBound bound(10);
    try {
        ReadValueList(path, buffer, [&](std::uint8_t) { ++sinkCalls; });
        ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'ouvrir la liste de valeurs « " + shown + " » : " + reason);
    }
    EXPECT_EQ(sinkCalls, 0);
    EXPECT_EQ(buffer.count, 0);
}

// How the writer at the other end of standard input's pipe hands the list over: in
// pieces smaller than one read of the reader, which then cut tokens anywhere, or larger
// than a read and than the pipe's buffer, which the reader must take in several reads.
// The small pieces are not smaller still because under Wine each costs a round trip to
// its server, and the longest rows would then take seconds.
struct TPieces {
    const char* name;
    std::size_t size;
};

inline const TPieces Pieces[] = {
        {"InSmallPieces", 61},
        {"InLargePieces", 100 * 1024},
};

// A list of `count` values, one a line: 0, 1, ... 255, 0, 1, ...
inline std::string ValueLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += std::to_string(i % 256) + "\n";
    }
    return lines;
}

// The values of ValueLines(count).
inline std::vector<int> ValuesOfLines(int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(i % 256);
    }
    return values;
}
