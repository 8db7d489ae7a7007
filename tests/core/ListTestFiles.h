#pragma once

#include "ConvertErrors.h"
#include "TestFiles.h"
#include "ValueList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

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
