#include "ValueListInput.h"

#include "ControlBytes.h"
#include "ConvertErrors.h"
#include "Messages.h"
#include "SystemErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

TValueListInput::TValueListInput(std::filesystem::path path)
    : path_(std::move(path))
    , file_(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
{
    if (!file_.IsOpen()) {
        throw EFileError(CannotOpenListMessage(path_, SystemErrorText(errno)));
    }
    // The opened descriptor is checked, not the path, so nothing can be swapped in
    // between; O_NONBLOCK kept a FIFO from holding the open until a writer came.
    struct stat status { };
    if (::fstat(file_.Get(), &status) != 0) {
        throw EFileError(CannotOpenListMessage(path_, SystemErrorText(errno)));
    }
    if (S_ISDIR(status.st_mode)) {
        throw EFileError(CannotOpenListMessage(path_, Reason::IsAFolder));
    }
    if (!S_ISREG(status.st_mode)) {
        throw EFileError(CannotOpenListMessage(path_, Reason::NotARegularFile));
    }
    size_ = status.st_size;
    chunk_ = std::make_unique_for_overwrite<std::uint8_t[]>(ChunkSize);
    next_ = end_ = chunk_.get();
}

bool TValueListInput::AtEnd()
{
    if (position_ < size_) {
        return false;
    }
    struct stat status { };
    if (::fstat(file_.Get(), &status) != 0) {
        FailReading(errno);
    }
    size_ = status.st_size;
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
    for (;;) {
        const ssize_t count = ::read(file_.Get(), chunk_.get(), ChunkSize);
        if (count > 0) {
            next_ = chunk_.get();
            end_ = next_ + count;
            return true;
        }
        if (count == 0) {
            return false;
        }
        if (errno != EINTR) {
            FailReading(errno);
        }
    }
}

void TValueListInput::FailReading(int error) const
{
    throw EFileError(CannotReadListMessage(path_, SystemErrorText(error)));
}
