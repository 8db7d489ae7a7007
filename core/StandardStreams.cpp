#include "core/StandardStreams.h"

#include "core/StandardStreamAccess.h"
#include "core/TextPosition.h"
#include "core/ValueListReading.h"

#include <memory>

namespace {

// Standard input as the reading loop takes it: through a buffer, one byte at a time. A
// stream has no size to compare the position with: its end is a read that gives nothing.
class TStandardInput {
public:
    explicit TStandardInput(const std::filesystem::path& name)
        : name_(name)
        , chunk_(std::make_unique_for_overwrite<std::uint8_t[]>(ChunkSize))
    {
        next_ = end_ = counted_ = chunk_.get();
    }

    bool AtEnd() { return next_ == end_ && !Refill(); }

    bool NextByte(std::uint8_t& byte)
    {
        if (next_ == end_ && !Refill()) {
            return false;
        }
        byte = *next_++;
        return true;
    }

    void SkipBufferedControlSeparators() { next_ = SkipControlSeparators(next_, end_); }

    TTextPosition NextPosition()
    {
        position_.Count(counted_, next_);
        counted_ = next_;
        return position_.Next();
    }

private:
    bool Refill()
    {
        position_.Count(counted_, end_);
        const std::size_t count = ReadStandardInput({chunk_.get(), ChunkSize}, name_);
        next_ = counted_ = chunk_.get();
        end_ = next_ + count;
        return count != 0;
    }

    static constexpr std::size_t ChunkSize = 64 * 1024;

    const std::filesystem::path& name_;
    std::unique_ptr<std::uint8_t[]> chunk_;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    // Bytes before counted_ in the buffer, and all before the buffer, are counted.
    TTextPositionCounter position_;
    const std::uint8_t* counted_ = nullptr;
};

} // namespace

void ReadValueListFromStandardInput(const std::filesystem::path& name, TValueBuffer& buffer,
                                    const TValueSink& sink)
{
    TStandardInput input(name);
    ReadValues(input, name, buffer, sink);
}

void WriteByteImageToStandardOutput(const std::filesystem::path& name, const TValueBuffer& buffer)
{
    WriteStandardOutput({buffer.values.data(), static_cast<std::size_t>(buffer.count)}, name);
}
