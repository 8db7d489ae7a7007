#include "OldContentCopy.h"

#include "Messages.h"
#include "TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;
constexpr int NameAttempts = 100;

// 0, or the errno of the failure: copies `size` bytes from `from` to `to`, both from
// their start.
int CopyBytes(int from, int to, off_t size)
{
    const auto chunk = std::make_unique_for_overwrite<char[]>(ChunkSize);
    off_t done = 0;
    while (done < size) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(size - done, ChunkSize));
        const ssize_t got = ::pread(from, chunk.get(), wanted, done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            return EIO; // shorter than it was a moment ago
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t written = ::pwrite(to, chunk.get() + put,
                                             static_cast<std::size_t>(got - put), done + put);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            put += written;
        }
        done += got;
    }
    return 0;
}

} // namespace

TOldContentCopy::~TOldContentCopy()
{
    if (!kept_ && folder_.IsOpen()) {
        ::unlinkat(folder_.Get(), name_.c_str(), 0);
    }
}

int TOldContentCopy::Create(int folder, const std::string& name)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = TemporaryName("", name, std::string(OldContentNameSuffix));
        file_ = TFileDescriptor(::openat(folder, candidate.c_str(),
                                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file_.IsOpen()) {
            folder_ = TFileDescriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
            if (!folder_.IsOpen()) {
                const int error = errno;
                ::unlinkat(folder, candidate.c_str(), 0);
                return error;
            }
            name_ = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

int TOldContentCopy::Make(int folder, const std::string& folderShown, const std::string& name,
                          int source, off_t size)
{
    int error = Create(folder, name);
    shown_ = folderShown.ends_with('/') ? folderShown + name_ : folderShown + "/" + name_;
    if (error == EACCES || error == EPERM || error == EROFS) {
        // The file's folder is closed to the user: the copy goes where every user may
        // write, private to them.
        std::error_code ignored;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(ignored);
        const TFileDescriptor elsewhere(
                ::open(temporary.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!elsewhere.IsOpen()) {
            return error;
        }
        error = Create(elsewhere.Get(), name);
        shown_ = (temporary / name_).string();
    }
    if (error == 0) {
        error = CopyBytes(source, file_.Get(), size);
    }
    if (error == 0 && ::fsync(file_.Get()) != 0) {
        error = errno;
    }
    if (error != 0 && folder_.IsOpen()) {
        ::unlinkat(folder_.Get(), name_.c_str(), 0);
        folder_ = TFileDescriptor();
    }
    return error;
}

int TOldContentCopy::PutBack(int target, off_t size)
{
    if (size > 0) {
        if (!file_.IsOpen()) {
            return EBADF;
        }
        if (const int error = CopyBytes(file_.Get(), target, size)) {
            return error;
        }
    }
    if (::ftruncate(target, size) != 0 || ::fsync(target) != 0) {
        return errno;
    }
    return 0;
}
