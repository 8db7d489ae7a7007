#include "ValueListInput.h"

#include "ControlBytes.h"

#include <utility>

TValueListInput::TValueListInput(std::filesystem::path path)
    : path_(std::move(path))
    , file_(path_)
    , size_(file_.Size())
    , chunk_(std::make_unique_for_overwrite<std::uint8_t[]>(ChunkSize))
{
    next_ = end_ = chunk_.get();
}

bool TValueListInput::AtEnd()
{
    if (position_ < size_) {
        return false;
    }
    size_ = file_.Size();
    return position_ >= size_;
}

bool TValueListInput::NextByte(std::uint8_t& byte)
{
    if (next_ == end_ && !Refill()) {
        return false;
    }
    byte = *next_++;
    ++position_;
    return true;
}

void TValueListInput::SkipBufferedControlSeparators()
{
    const std::uint8_t* const tokenStart = SkipControlSeparators(next_, end_);
    position_ += tokenStart - next_;
    next_ = tokenStart;
}

bool TValueListInput::Refill()
{
    const std::size_t count = file_.Read({chunk_.get(), ChunkSize});
    if (count == 0) {
        return false;
    }
    next_ = chunk_.get();
    end_ = next_ + count;
    return true;
}
