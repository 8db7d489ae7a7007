#include "TemporaryFile.h"

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>

namespace {

// Leaves room for the dot and the random suffix within the 255 bytes a name may have.
constexpr std::size_t KeptNameLength = 200;

} // namespace

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

TTemporaryFile::TTemporaryFile(const std::string& target)
    : target_(target)
{
    const auto slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Hidden, and named after the target, so that a leftover after a crash tells what it was.
    name_ = FolderOf(target) + "/." + name.substr(0, KeptNameLength) + ".XXXXXX";
    file_ = TFileDescriptor(::mkostemp(name_.data(), O_CLOEXEC));
    if (!file_.IsOpen()) {
        creationError_ = errno;
    }
}

TTemporaryFile::~TTemporaryFile()
{
    if (creationError_ == 0 && !replaced_) {
        ::unlink(name_.c_str());
    }
}

int TTemporaryFile::ReplaceTarget()
{
    if (std::rename(name_.c_str(), target_.c_str()) != 0) {
        return errno;
    }
    replaced_ = true;
    return 0;
}
