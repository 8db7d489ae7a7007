#include "core/ControlBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The byte that ends a run of control separators, at every offset of a word and past
// the word-at-a-time part, behind separators of every value.
class TControlSeparatorRun : public testing::TestWithParam<int> { };

TEST_P(TControlSeparatorRun, StopsAtFirstTokenByte)
{
    const auto tokenByte = static_cast<std::uint8_t>(GetParam());
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t stop = 0; stop <= length; ++stop) {
            std::vector<std::uint8_t> bytes(length);
            for (std::size_t i = 0; i < length; ++i) {
                bytes[i] = static_cast<std::uint8_t>(i % FirstTokenByte);
            }
            if (stop < length) {
                bytes[stop] = tokenByte;
            }
            const auto* found = SkipControlSeparators(bytes.data(), bytes.data() + length);
            EXPECT_EQ(found - bytes.data(), static_cast<std::ptrdiff_t>(stop))
                    << "length " << length << ", token byte at " << stop;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TokenBytes, TControlSeparatorRun,
                         testing::Values(30, 31, 32, 48, 127, 128, 200, 255));

} // namespace
