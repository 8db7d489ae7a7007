#include "cli/Console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int Descriptor(TStandardStream stream)
{
    switch (stream) {
    case TStandardStream::Input:
        return STDIN_FILENO;
    case TStandardStream::Output:
        return STDOUT_FILENO;
    case TStandardStream::Error:
        break;
    }
    return STDERR_FILENO;
}

} // namespace

bool IsStreamOpen(TStandardStream stream)
{
    const int flags = ::fcntl(Descriptor(stream), F_GETFL);
    if (flags < 0) {
        return false;
    }
    // The access mode is one value under a mask, not a bit per direction; a descriptor open for
    // both passes either test.
    const int access = flags & O_ACCMODE;
    return stream == TStandardStream::Input ? access != O_WRONLY : access != O_RDONLY;
}

bool IsTerminal(TStandardStream stream)
{
    return ::isatty(Descriptor(stream)) != 0;
}

bool WriteText(TStandardStream stream, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t count = ::write(Descriptor(stream), text.data(), text.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A pipe may take less than asked: when 4 of 10 bytes go, the loop continues with the last
        // 6.
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

std::string_view TextLineEnd()
{
    return "\n";
}
