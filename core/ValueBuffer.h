#pragma once

#include <array>
#include <cstdint>
#include <functional>

// The most values one conversion holds; a value list with more is refused.
inline constexpr int MaxValues = 5000;

// The converted values of one conversion, in the order they stand in the value list.
// Created empty for each conversion; values are only ever appended.
struct TValueBuffer {
    std::array<std::uint8_t, MaxValues> values{};
    std::int32_t count = 0; // slots filled, 0 to MaxValues; the rest are meaningless
};

// Receives each value as the core handles it, synchronously. It may capture state
// (the window's sink writes into the window).
using TValueSink = std::function<void(std::uint8_t value)>;
