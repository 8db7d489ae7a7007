#include "ValueList.h"

#include "ConvertErrors.h"
#include "Messages.h"
#include "NumberSyntax.h"
#include "ValueListInput.h"
#include "ValueListReading.h"

void StoreToken(const TToken& token, TTextPosition position, const std::filesystem::path& name,
                TValueBuffer& buffer, const TValueSink& sink)
{
    const auto number = token.Number();
    if (!number) {
        throw EConvertError(NotAnIntegerMessage(token.Shown()), position);
    }
    if (buffer.count >= MaxValues) {
        throw ETooManyValues(TooManyValuesMessage(name), position);
    }
    const std::uint8_t value = LowByte(*number);
    buffer.values[static_cast<std::size_t>(buffer.count)] = value;
    ++buffer.count;
    if (sink) {
        sink(value);
    }
}

void ReadValueList(const std::filesystem::path& path, TValueBuffer& buffer, const TValueSink& sink)
{
    TValueListInput input(path);
    ReadValues(input, path, buffer, sink);
}
