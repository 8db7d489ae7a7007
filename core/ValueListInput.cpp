#include "core/ValueListInput.h"

#include "core/ControlBytes.h"

#include <algorithm>
#include <utility>

TValueListInput::TValueListInput(std::filesystem::path path)
    : file_(std::move(path))
    , size_(file_.Size())
    , chunk_(std::make_unique_for_overwrite<std::uint8_t[]>(ChunkSize))
{
    next_ = end_ = counted_ = chunk_.get();
}

bool TValueListInput::AtEnd()
{
    return next_ == end_ && !Refill();
}

bool TValueListInput::NextByte(std::uint8_t& byte)
{
    if (AtEnd()) {
        return false;
    }
    byte = *next_++;
    return true;
}

void TValueListInput::SkipBufferedControlSeparators()
{
    next_ = SkipControlSeparators(next_, end_);
}

TTextPosition TValueListInput::NextPosition()
{
    position_.Count(counted_, next_);
    counted_ = next_;
    return position_.Next();
}

std::int64_t TValueListInput::LeftBeforeSize()
{
    if (readCount_ >= size_ && !sizeAskedAgain_) {
        sizeAskedAgain_ = true;
        size_ = file_.Size();
    }
    return size_ - readCount_;
}

bool TValueListInput::Refill()
{
    position_.Count(counted_, end_);
    counted_ = end_;
    std::size_t wanted = ChunkSize;
    // A size of 0 may only mean that the file system does not know the length, as /proc
    // does: the first read tells.
    const bool mayBeSizeless = readCount_ == 0 && size_ == 0;
    if (!sizeless_ && !mayBeSizeless) {
        const std::int64_t left = LeftBeforeSize();
        if (left <= 0) {
            return false;
        }
        wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, ChunkSize));
    }
    const std::size_t count = file_.Read({chunk_.get(), wanted});
    if (count == 0) {
        return false;
    }
    readCount_ += static_cast<std::int64_t>(count);
    if (mayBeSizeless) {
        // A file that was empty and has been written since says so in its size; that
        // look counts as the one more look at the size.
        size_ = file_.Size();
        sizeAskedAgain_ = true;
        sizeless_ = size_ == 0;
    }
    next_ = counted_ = chunk_.get();
    end_ = next_ + count;
    return true;
}
