#pragma once

#include "core/ControlBytes.h"
#include "core/TextPosition.h"
#include "core/Token.h"
#include "core/ValueBuffer.h"

#include <filesystem>

// The reading of a value list, whatever it is read from: a file opened by name
// (ValueList.cpp) or a stream already open (StandardStreams.cpp). `TInput` hands out
// bytes as TValueListInput does: AtEnd(), NextByte(), SkipBufferedControlSeparators()
// and NextPosition().

// Reads one token into `token`: a control separator ends it and is dropped, a space is
// kept and ends it. Returns false when the input ended first.
template <typename TInput>
bool ReadToken(TInput& input, TToken& token)
{
    constexpr std::uint8_t Space = 32;
    std::uint8_t byte = 0;
    while (input.NextByte(byte)) {
        if (IsControlSeparator(byte)) {
            return true;
        }
        token.Append(byte);
        if (byte == Space) {
            return true;
        }
    }
    return false;
}

// Reads every value of `input` into `buffer`, from its first byte to its end; messages
// call the list `name`. What ReadValueList (ValueList.h) promises and throws.
template <typename TInput>
void ReadValues(TInput& input, const std::filesystem::path& name, TValueBuffer& buffer,
                const TValueSink& sink)
{
    buffer.count = 0;
    TToken token;
    for (;;) {
        input.SkipBufferedControlSeparators();
        if (input.AtEnd()) {
            return;
        }
        token.Clear();
        // A token that is not empty starts with the next byte.
        const TTextPosition start = input.NextPosition();
        const bool separatorFollows = ReadToken(input, token);
        if (!token.IsEmpty()) {
            StoreToken(token, start, name, buffer, sink);
        }
        if (!separatorFollows) {
            return;
        }
    }
}
