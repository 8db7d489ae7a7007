#include "core/posix/TemporaryFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

// Leaves room for a prefix, a suffix and the random letters within the 255 bytes a
// name may have.
constexpr std::size_t KeptNameLength = 200;

// An unnamed file is given a name through /proc; without it, only a process that may
// read any file could do so.
bool CanNameUnnamedFiles()
{
    struct stat status { };
    return ::stat("/proc/self/fd", &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string TemporaryName(const std::string& prefix, const std::string& name,
                          const std::string& suffix)
{
    static constexpr char Letters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Only uniqueness matters here, and O_EXCL or EEXIST checks it.
        const auto seed = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::clock());
        for (std::size_t i = 0; i < sizeof random; ++i) {
            random[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
    }
    std::string result = prefix + name.substr(0, KeptNameLength) + suffix;
    for (const unsigned char byte : random) {
        result += Letters[byte % (sizeof Letters - 1)];
    }
    return result;
}

TTemporaryFile::TTemporaryFile(int folder, std::string name, mode_t mode,
                               THeldSignals* heldWhileNamed)
    : folder_(folder)
    , name_(std::move(name))
{
    if (CanNameUnnamedFiles()) {
        file_ = TFileDescriptor(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        if (file_.IsOpen()) {
            return;
        }
        // Only file systems without unnamed files are worked around; any other
        // failure (no right to write in the folder, no room) would hit a named file too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            creationError_ = errno;
            return;
        }
    }
    creationError_ = CreateNamed(mode, heldWhileNamed);
}

TTemporaryFile::~TTemporaryFile()
{
    RemoveTemporaryName();
}

int TTemporaryFile::CreateNamed(mode_t mode, THeldSignals* heldWhileNamed)
{
    if (heldWhileNamed != nullptr) {
        heldWhileNamed->Hold();
    }
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        // Hidden, and named after the target, so that a leftover tells what it was.
        std::string candidate = TemporaryName(".", name_, ".");
        file_ = TFileDescriptor(::openat(folder_, candidate.c_str(),
                                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (file_.IsOpen()) {
            temporaryName_ = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

int TTemporaryFile::LinkUnnamed(const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    return errno;
}

int TTemporaryFile::Replace()
{
    if (temporaryName_.empty()) {
        // A rename is the only atomic replacement, and it needs a name to rename from:
        // the file gets one for the moment between the link and the rename.
        for (int attempt = 0; attempt < NameAttempts && temporaryName_.empty(); ++attempt) {
            std::string candidate = TemporaryName(".", name_, ".");
            const int error = LinkUnnamed(candidate);
            if (error == 0) {
                temporaryName_ = std::move(candidate);
            } else if (error != EEXIST) {
                return error;
            }
        }
        if (temporaryName_.empty()) {
            return EEXIST;
        }
    }
    if (::renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) != 0) {
        const int error = errno;
        RemoveTemporaryName();
        return error;
    }
    temporaryName_.clear();
    return 0;
}

int TTemporaryFile::Add()
{
    if (temporaryName_.empty()) {
        return LinkUnnamed(name_);
    }
    if (::renameat2(folder_, temporaryName_.c_str(), folder_, name_.c_str(), RENAME_NOREPLACE)
        == 0) {
        temporaryName_.clear();
        return 0;
    }
    if (errno != EINVAL) {
        return errno;
    }
    // A file system that cannot refuse to replace: a link fails on an existing name.
    if (::linkat(folder_, temporaryName_.c_str(), folder_, name_.c_str(), 0) != 0) {
        return errno;
    }
    RemoveTemporaryName();
    return 0;
}

void TTemporaryFile::RemoveTemporaryName()
{
    if (!temporaryName_.empty()) {
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
        temporaryName_.clear();
    }
}
