#include "ValueList.h"

#include "ControlBytes.h"
#include "ConvertErrors.h"
#include "Messages.h"
#include "NumberSyntax.h"
#include "Token.h"
#include "ValueListInput.h"

namespace {

constexpr std::uint8_t Space = 32;

// Reads one token into `token`: a control separator ends it and is dropped, a space is
// kept and ends it. Returns false when the file ended first.
bool ReadToken(TValueListInput& input, TToken& token)
{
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

void Store(const TToken& token, const std::filesystem::path& path, TValueBuffer& buffer,
           const TValueSink& sink)
{
    const auto number = token.Number();
    if (!number) {
        throw EConvertError(NotAnIntegerMessage(token.Shown()));
    }
    if (buffer.count >= MaxValues) {
        throw ETooManyValues(TooManyValuesMessage(path));
    }
    const std::uint8_t value = LowByte(*number);
    buffer.values[static_cast<std::size_t>(buffer.count)] = value;
    ++buffer.count;
    if (sink) {
        sink(value);
    }
}

} // namespace

void ReadValueList(const std::filesystem::path& path, TValueBuffer& buffer, const TValueSink& sink)
{
    TValueListInput input(path);
    buffer.count = 0;
    TToken token;
    for (;;) {
        input.SkipBufferedControlSeparators();
        if (input.AtEnd()) {
            return;
        }
        token.Clear();
        const bool separatorFollows = ReadToken(input, token);
        if (!token.IsEmpty()) {
            Store(token, path, buffer, sink);
        }
        if (!separatorFollows) {
            return;
        }
    }
}
