#include "core/ValueListFile.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/posix/FileDescriptor.h"
#include "core/posix/SystemErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

struct TValueListFile::TNative {
    TFileDescriptor file;
};

TValueListFile::TValueListFile(std::filesystem::path path, TReadFileMessages messages)
    : path_(std::move(path))
    , messages_(messages)
    , native_(std::make_unique<TNative>())
{
    TFileDescriptor& file = native_->file;
    file = TFileDescriptor(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen()) {
        // ENXIO here means a socket, or a device whose hardware is missing: neither is a
        // list, whatever the code says of the writing side.
        throw EFileError(messages_.cannotOpen(path_,
                                              errno == ENXIO ? std::string(Reason::NotARegularFile)
                                                             : SystemErrorText(errno)));
    }
    // The opened descriptor is checked, not the path, so nothing can be swapped in
    // between; O_NONBLOCK kept a FIFO from holding the open until a writer came.
    struct stat status { };
    if (::fstat(file.Get(), &status) != 0) {
        throw EFileError(messages_.cannotOpen(path_, SystemErrorText(errno)));
    }
    if (S_ISDIR(status.st_mode)) {
        throw EFileError(messages_.cannotOpen(path_, Reason::IsAFolder));
    }
    if (!S_ISREG(status.st_mode)) {
        throw EFileError(messages_.cannotOpen(path_, Reason::NotARegularFile));
    }
}

TValueListFile::~TValueListFile() = default;

std::int64_t TValueListFile::Size()
{
    struct stat status { };
    if (::fstat(native_->file.Get(), &status) != 0) {
        throw EFileError(messages_.cannotRead(path_, SystemErrorText(errno)));
    }
    return status.st_size;
}

std::size_t TValueListFile::Read(std::span<std::uint8_t> into)
{
    for (;;) {
        const ssize_t count = ::read(native_->file.Get(), into.data(), into.size());
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw EFileError(messages_.cannotRead(path_, SystemErrorText(errno)));
        }
    }
}
