#include "core/posix/OldContentCopy.h"

#include "core/Messages.h"
#include "core/posix/StreamWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// 0, or the errno of the failure: copies `size` bytes from `from` to `to`, both from
// their start, or fewer where `from` ends before; `copied` tells how many.
int CopyBytes(int from, int to, off_t size, off_t& copied)
{
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(ChunkSize);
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
            // Shorter than its size says, as the files of some FUSE mounts are: the old
            // content is what it gives.
            break;
        }
        if (const int error =
                    WriteAll(to, TImageBytes(chunk.get(), static_cast<std::size_t>(got)), done)) {
            return error;
        }
        done += got;
    }
    copied = done;
    return 0;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

} // namespace

TOldContentCopy::~TOldContentCopy()
{
    if (named_ && !kept_) {
        ::unlinkat(folder_.Get(), name_.c_str(), 0);
    }
}

std::unique_ptr<TTemporaryFile> TOldContentCopy::CreateIn(int folder,
                                                          const std::string& folderShown,
                                                          THeldSignals& held, int& error)
{
    folder_ = TFileDescriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!folder_.IsOpen()) {
        error = errno;
        return nullptr;
    }
    folderShown_ = folderShown;
    shown_ = Joined(folderShown, name_);
    auto file = std::make_unique<TTemporaryFile>(folder_.Get(), name_, 0600, &held);
    error = file->CreationError();
    return error == 0 ? std::move(file) : nullptr;
}

int TOldContentCopy::Make(int folder, const std::string& folderShown, const std::string& name,
                          int source, off_t size, bool besideTheFile, THeldSignals& held)
{
    fileName_ = name;
    name_ = TemporaryName("", name, std::string(OldContentNameSuffix));
    int error = EPERM;
    std::unique_ptr<TTemporaryFile> file;
    if (besideTheFile) {
        file = CreateIn(folder, folderShown, held, error);
    }
    if (error == EACCES || error == EPERM || error == EROFS) {
        // The file's folder is closed to the user, or would keep the copy's name for
        // good: the copy goes where every user may write, private to them.
        std::error_code ignored;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(ignored);
        const TFileDescriptor opened(::open(temporary.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!opened.IsOpen()) {
            return errno; // its own reason, not the one that sent the copy here
        }
        file = CreateIn(opened.Get(), temporary.string(), held, error);
    }
    if (error == 0) {
        error = CopyBytes(source, file->File().Get(), size, size_);
    }
    if (error == 0 && ::fsync(file->File().Get()) != 0) {
        error = errno;
    }
    if (error == 0) {
        file_ = std::move(file);
    }
    return error;
}

int TOldContentCopy::Name()
{
    // The drawn name may stand already, by chance or put there by someone who guessed
    // it: another is drawn, as for a temporary file.
    for (int attempt = 1;; ++attempt) {
        const int error = file_->Add();
        if (error == 0) {
            break;
        }
        if (error != EEXIST || attempt == NameAttempts) {
            return error;
        }
        name_ = TemporaryName("", fileName_, std::string(OldContentNameSuffix));
        shown_ = Joined(folderShown_, name_);
        file_->Retarget(name_);
    }
    named_ = true;
    return 0;
}

int TOldContentCopy::Remove()
{
    if (named_ && ::unlinkat(folder_.Get(), name_.c_str(), 0) != 0) {
        return errno;
    }
    named_ = false;
    return 0;
}

int TOldContentCopy::PutBack(int target)
{
    const off_t size = file_ ? size_ : 0;
    off_t copied = 0;
    if (size > 0) {
        if (const int error = CopyBytes(file_->File().Get(), target, size, copied)) {
            return error;
        }
        if (copied != size) {
            return EIO; // the copy lost bytes that it had
        }
    }
    if (::ftruncate(target, size) != 0 || ::fsync(target) != 0) {
        return errno;
    }
    return 0;
}
